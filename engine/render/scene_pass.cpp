// The 3D pass: solid shapes, then shadow blobs, see-through shapes, particles and 3D text, all from the
// main camera. Shapes are looked up per object each frame; nothing here keeps a pointer across frames.
#include <algorithm>
#include <cmath>

#include "engine/anim/anim.h"
#include "engine/fx/fx.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/model_registry.h"
#include "engine/physics/physics.h"
#include "engine/render/animated_pose.h"
#include "engine/render/particle_pass.h"
#include "engine/render/renderer_state.h"
#include "engine/render/shaders.h"
#include "engine/render/text_layers.h"
#include "engine/render/text_layout.h"
#include "engine/ui/ui.h"

namespace engine::render {
namespace {

const Vector3 kTowardLight = Vector3{0.35f, 1.0f, -0.55f}.Normalized();

// Normals go through the cofactor matrix of the model's 3x3 part (the inverse transpose up to a scale,
// which the shader's normalize removes). True when the model mirrors (its triangles turn round).
bool NormalMatrix(const Mat4& m, float out[9]) {
    auto a = [&](int r, int c) { return m.At(r, c); };
    float c[3][3];
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) {
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (col + 1) % 3, c2 = (col + 2) % 3;
            c[r][col] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    const float det = a(0, 0) * c[0][0] + a(0, 1) * c[0][1] + a(0, 2) * c[0][2];
    const float sign = det < 0 ? -1.0f : 1.0f;
    for (int col = 0; col < 3; ++col)
        for (int r = 0; r < 3; ++r) out[col * 3 + r] = c[r][col] * sign;
    return det < 0;
}

bool SeeThrough(Color c) { return c.a < 0.999f; }

UnitShape ShapeOf(MeshShape shape) {
    switch (shape) {
        case MeshShape::Sphere: return UnitShape::Sphere;
        case MeshShape::Box: return UnitShape::Box;
        case MeshShape::Cylinder: return UnitShape::Cylinder;
        case MeshShape::Capsule: return UnitShape::Capsule;
        case MeshShape::Ring: return UnitShape::Ring;
        case MeshShape::Plane: return UnitShape::Plane;
    }
    return UnitShape::Box;
}

// Queued for this frame: solid shapes by kind, see-through ones after them.
void Submit(Renderer::State& s, const Mat4& model, UnitShape shape, Color color, SurfaceKind kind, Vector2 offset = {0, 0},
            Vector2 scale = {1, 1}, Color accent = {0, 0, 0, 1}) {
    const bool valid = kind >= 0 && kind < s.surfaceCount;
    if (SeeThrough(color) || !valid)
        s.seeThrough.push_back({model, shape, color, valid ? kind : kPlainSurface, offset, scale, accent});
    else s.solids[kind].push_back({model, shape, color, kind, offset, scale, accent});
}

// Hands each model part to Submit, under the object's pose (none for a model placed in the world).
class SubmitParts final : public PartSink {
public:
    SubmitParts(Renderer::State& s, const Mat4* base) : _s(s), _base(base) {}
    void Add(const ModelPart& part) override {
        Submit(_s, _base ? *_base * part.local : part.local, part.shape, part.color, part.kind, {0, 0}, {1, 1},
               part.accent);
        ++_s.stats.meshes;
    }

private:
    Renderer::State& _s;
    const Mat4* _base;
};

// What a builder reads of the object it draws, as shown this frame.
class ShownInput final : public ModelInput {
public:
    ShownInput(const Renderer::State& s, const MeshRenderer& renderer, const Mat4& shown, Vector3 scale)
        : _s(s), _renderer(renderer), _shown(shown), _scale(scale) {}
    const MeshRenderer& Renderer() const override { return _renderer; }
    const Mat4& Shown() const override { return _shown; }
    Mat4 ShownOf(const Transform& transform) const override { return ShownModel(_s.animated, transform); }
    Vector3 Scale() const override { return _scale; }

private:
    const Renderer::State& _s;
    const MeshRenderer& _renderer;
    const Mat4& _shown;
    Vector3 _scale;
};

// A sized model is built at the shown scale and placed by the shown pose without it; a model shrunk to
// nothing along an axis is not drawn.
void DrawSized(Renderer::State& s, const Mat4& shown, const MeshRenderer& renderer, const ModelDefinition& model) {
    Mat4 base = shown;
    float scale[3];
    for (int c = 0; c < 3; ++c) {
        scale[c] = std::sqrt(shown.At(0, c) * shown.At(0, c) + shown.At(1, c) * shown.At(1, c) + shown.At(2, c) * shown.At(2, c));
        if (scale[c] < 1e-6f) return;
        for (int r = 0; r < 3; ++r) base.At(r, c) /= scale[c];
    }
    SubmitParts sink(s, &base);
    model.build(ShownInput(s, renderer, shown, {scale[0], scale[1], scale[2]}), sink);
}

// How far a unit shape reaches from its origin, for the view test.
float UnitRadius(MeshShape shape) {
    switch (shape) {
        case MeshShape::Sphere:
        case MeshShape::Ring: return 0.51f;
        case MeshShape::Box: return 0.867f;
        case MeshShape::Cylinder: return 1.119f;
        case MeshShape::Capsule: return 1.0f;
        case MeshShape::Plane: return 0.708f;
    }
    return 3.0f;
}

// False when a sphere lies wholly outside the view.
bool InView(const Renderer::State& s, Vector3 centre, float radius) {
    for (const FrustumPlane& p : s.frustum)
        if (Vector3::Dot(p.n, centre) + p.d < -radius) return false;
    return true;
}

// The six planes of a view-projection matrix, normalised so that distances are in world units.
void TakeFrustum(Renderer::State& s, const Mat4& m) {
    for (int i = 0; i < 6; ++i) {
        const int row = i / 2;
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        Vector3 n{m.At(3, 0) + sign * m.At(row, 0), m.At(3, 1) + sign * m.At(row, 1), m.At(3, 2) + sign * m.At(row, 2)};
        float d = m.At(3, 3) + sign * m.At(row, 3);
        const float length = n.Magnitude();
        if (length > 0) {
            n = n * (1 / length);
            d /= length;
        }
        s.frustum[static_cast<std::size_t>(i)] = {n, d};
    }
}

Vector3 Column(const Mat4& m, int c) { return {m.At(0, c), m.At(1, c), m.At(2, c)}; }

// Upright boxes and planes are where shadows land; a caster moves, so it is no ground.
void NoteReceiver(Renderer::State& s, const Mat4& model, MeshShape shape, const MeshRenderer& renderer) {
    if ((shape != MeshShape::Box && shape != MeshShape::Plane) || renderer.CastsShadow() ||
        SeeThrough(renderer.GetMaterial().color))
        return;
    const Vector3 x = Column(model, 0), y = Column(model, 1), z = Column(model, 2);
    const float height = y.Magnitude(), width = x.Magnitude(), depth = z.Magnitude();
    if (height <= 0 || width <= 0 || depth <= 0 || std::fabs(y.y) < 0.999f * height) return;
    const Vector3 centre = Column(model, 3);
    const float top = centre.y + (shape == MeshShape::Box ? height * 0.5f : 0.0f);
    s.shadowReceivers.push_back({centre, x * (1 / width), z * (1 / depth), width * 0.5f, depth * 0.5f, top});
}

void QueueShadow(Renderer::State& s, const Mat4& model, bool standing) {
    const Vector3 position = Column(model, 3);
    // A figure stands on its origin; a shape is centred on it.
    const float bottom = standing ? 0.0f : Column(model, 1).Magnitude() * 0.5f;
    // Wider than the caster: seen from above and behind, the blob shows around it.
    const float size =
        standing ? 1.1f : std::max(Column(model, 0).Magnitude(), Column(model, 2).Magnitude()) * 1.5f;
    s.shadowCasters.push_back({position - Vector3{0, bottom, 0}, size});
}

// Each caster's blob on the highest flat top at or below its lowest point, shrinking and fading with
// the height above it.
void PlaceShadows(Renderer::State& s) {
    for (const ShadowCaster& caster : s.shadowCasters) {
        float ground = -1e30f;
        for (const ShadowReceiver& r : s.shadowReceivers) {
            if (r.top > caster.base.y + 0.05f || r.top <= ground) continue;
            const Vector3 d = caster.base - r.centre;
            if (std::fabs(Vector3::Dot(d, r.axisX)) <= r.halfX && std::fabs(Vector3::Dot(d, r.axisZ)) <= r.halfZ)
                ground = r.top;
        }
        if (ground < -1e29f) continue;
        const float height = std::max(caster.base.y - ground, 0.0f);
        const float near = std::clamp(1.0f - height / 6.0f, 0.0f, 1.0f);
        if (near <= 0) continue;
        const float size = caster.size * (0.6f + 0.4f * near);
        // Nudged away from the key light, so that a blob peeks out from under its caster.
        const Vector3 at{caster.base.x - kTowardLight.x * size * 0.18f, ground + 0.015f,
                         caster.base.z - kTowardLight.z * size * 0.18f};
        if (!InView(s, at, size * 0.5f)) continue;
        s.shadows.push_back({Mat4::Translation(at) * Mat4::Scale({size, 1, size}), UnitShape::Disc,
                             Color{0, 0, 0, 0.5f * near}, kShadowBlobSurface, {0, 0}, {1, 1}, {0, 0, 0, 1}});
    }
}

void DrawMeshRenderer(Renderer::State& s, const MeshRenderer& renderer) {
    const Transform& t = renderer.GetTransform();
    const Mat4 model = ShownModel(s.animated, t);
    const Material& material = renderer.GetMaterial();
    const ModelDefinition* definition = ModelOf(renderer.Shape());
    if (definition && !definition->build) return;  // registered without a builder: nothing to draw
    NoteReceiver(s, model, renderer.Shape(), renderer);
    if (renderer.CastsShadow()) QueueShadow(s, model, definition && definition->standsOnOrigin);
    if (definition && definition->placement == ModelPlacement::Sized) {
        DrawSized(s, model, renderer, *definition);
        return;
    }
    const float reach = std::max({Column(model, 0).Magnitude(), Column(model, 1).Magnitude(), Column(model, 2).Magnitude()});
    const Vector3 middle = model.TransformPoint(definition ? definition->viewCentre : Vector3{0, 0, 0});
    if (!InView(s, middle, (definition ? definition->viewRadius : UnitRadius(renderer.Shape())) * reach)) return;
    if (definition) {
        SubmitParts sink(s, definition->placement == ModelPlacement::World ? nullptr : &model);
        definition->build(ShownInput(s, renderer, model, Vector3::One()), sink);
        return;
    }
    Submit(s, model, ShapeOf(renderer.Shape()), material.color,
           material.striped  ? kStripedSurface
           : material.banded ? kBandedSurface
                             : kPlainSurface,
           material.textureOffset, material.textureScale);
    ++s.stats.meshes;
}

void QueueText3D(Renderer::State& s, const Text3D& text) {
    if (!s.font.Loaded() || text.Value().empty()) return;
    const FontMetrics& font = s.font.Metrics();
    const TextLayers layers = LayersOf(text.Color(), text.Effects(), font.Ascender() - font.Descender());
    for (int i = 0; i < layers.count; ++i)
        LayoutText3D(font, text, [&](const Vector3* corners, const Glyph& g) {
            QueueGlyph(s.sprites, corners, g, layers.layer[i]);
            s.stats.glyphs += i == layers.count - 1 ? 1 : 0;
        });
}

void SetColor(GLint location, Color c) { glUniform3f(location, c.r, c.g, c.b); }

void UseKind(Renderer::State& s, int kind) {
    if (s.meshKindInUse == kind) return;
    glUseProgram(s.meshPrograms[kind].program);
    s.meshKindInUse = kind;
}

// The frame's view and light, into every mesh program.
void SetFrameUniforms(Renderer::State& s, const Mat4& viewProjection, const Environment* environment) {
    for (int kind = 0; kind < s.surfaceCount; ++kind) {
        UseKind(s, kind);
        const MeshUniforms& u = s.meshPrograms[kind].uniforms;
        glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, viewProjection.Data());
        glUniform3f(u.lightDirection, kTowardLight.x, kTowardLight.y, kTowardLight.z);
        if (!environment) {
            // No sky: an even grey ambient and a white key light.
            SetColor(u.lightColor, {0.68f, 0.68f, 0.68f, 1});
            SetColor(u.ambientSky, {0.42f, 0.42f, 0.42f, 1});
            SetColor(u.ambientGround, {0.42f, 0.42f, 0.42f, 1});
            glUniform2f(u.fog, 1e30f, 2e30f);
            continue;
        }
        SetColor(u.lightColor, environment->LightColor());
        SetColor(u.ambientSky, environment->AmbientSky());
        SetColor(u.ambientGround, environment->AmbientGround());
        SetColor(u.skyTop, environment->SkyTop());
        SetColor(u.horizon, environment->Horizon());
        glUniform2f(u.fog, environment->FogStart(), std::max(environment->FogEnd(), environment->FogStart() + 1));
    }
}

// The plane drawn as the whole screen; its normal matrix holds the camera's axes scaled to the view's
// half extents, so each corner carries the world direction it looks along.
void DrawSky(Renderer::State& s, Vector3 right, Vector3 up, Vector3 forward, float fieldOfView, float aspect) {
    const float tanY = std::tan(fieldOfView * kDeg2Rad * 0.5f), tanX = tanY * aspect;
    const Vector3 columns[3] = {right * tanX, up * tanY, forward};
    float rays[9];
    for (int c = 0; c < 3; ++c) {
        rays[c * 3 + 0] = columns[c].x;
        rays[c * 3 + 1] = columns[c].y;
        rays[c * 3 + 2] = columns[c].z;
    }
    UseKind(s, kSkySurface);
    glDepthMask(GL_FALSE);
    glUniformMatrix3fv(s.meshPrograms[kSkySurface].uniforms.normalMatrix, 1, GL_FALSE, rays);
    const MeshRange& range = s.shapes.Range(UnitShape::Plane);
    s.stats.triangles += static_cast<int>(range.indexCount / 3);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::size_t>(range.firstIndex) * sizeof(std::uint32_t)));
    glDepthMask(GL_TRUE);
}

// Solid shapes are closed, so their far sides are never seen and are not drawn. The view keeps the
// engine's axes (X right, Y up, Z ahead), which turns the shapes' counter-clockwise triangles clockwise
// on the screen.
void DrawSolids(Renderer::State& s) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    s.frontFaceMirrored = false;
    for (int i = 0; i < s.solidOrderCount; ++i) {
        const SurfaceKind kind = s.solidOrder[i];
        for (const PendingMesh& m : s.solids[kind])
            DrawMesh(s, m.model, m.shape, m.color, m.kind, m.textureOffset, m.textureScale, m.accent);
        s.solids[kind].clear();
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    s.frontFaceMirrored = false;
}

}  // namespace

void DrawMesh(Renderer::State& s, const Mat4& model, UnitShape shape, Color color, SurfaceKind kind, Vector2 textureOffset,
              Vector2 textureScale, Color accent) {
    float normal[9];
    const bool mirrored = NormalMatrix(model, normal);
    if (mirrored != s.frontFaceMirrored) {
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        s.frontFaceMirrored = mirrored;
    }
    if (kind < 0 || kind >= s.surfaceCount) kind = kPlainSurface;
    UseKind(s, kind);
    const MeshUniforms& u = s.meshPrograms[kind].uniforms;
    glUniformMatrix4fv(u.model, 1, GL_FALSE, model.Data());
    glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, normal);
    glUniform4f(u.color, color.r, color.g, color.b, color.a);
    if (u.accent >= 0) glUniform4f(u.accent, accent.r, accent.g, accent.b, accent.a);
    glUniform2f(u.textureOffset, textureOffset.x, textureOffset.y);
    glUniform2f(u.textureScale, textureScale.x, textureScale.y);
    const MeshRange& range = s.shapes.Range(shape);
    s.stats.triangles += static_cast<int>(range.indexCount / 3);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::size_t>(range.firstIndex) * sizeof(std::uint32_t)));
}

bool DrawScene(Renderer::State& s, World& world, int width, int height) {
    Camera* camera = Camera::Main(world);
    if (!camera) return false;
    const Environment* environment = world.FindObjectOfType<Environment>();
    const Color background = camera->BackgroundColor();
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    s.animated = AnimatedOffsetsOf(world);
    const Transform& eye = camera->GetTransform();
    const Vector3 right = eye.Right(), up = eye.Up(), forward = eye.Forward();
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float fieldOfView = ShownFieldOfView(s.animated, *camera);
    const Mat4 viewProjection =
        Mat4::Perspective(fieldOfView, aspect, camera->NearClipPlane(), camera->FarClipPlane()) *
        Mat4::View(eye.Position() + CameraShake::OffsetOf(*camera), right, up, forward);
    TakeFrustum(s, viewProjection);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    s.meshKindInUse = -1;
    SetFrameUniforms(s, viewProjection, environment);
    glBindVertexArray(s.meshVao);

    s.seeThrough.clear();
    s.shadows.clear();
    s.shadowCasters.clear();
    s.shadowReceivers.clear();
    for (const auto& object : world.Objects()) {
        if (object->IsDestroyed() || !object->ActiveInHierarchy()) continue;
        for (const auto& component : object->Components()) {
            if (!component->IsActiveAndEnabled()) continue;
            if (const auto* renderer = dynamic_cast<const MeshRenderer*>(component.get())) DrawMeshRenderer(s, *renderer);
            else if (const auto* particles = dynamic_cast<const ParticleSystem*>(component.get()))
                QueueParticles(s, *particles, {right, up, forward});
            else if (const auto* text = dynamic_cast<const Text3D*>(component.get())) QueueText3D(s, *text);
        }
    }

    DrawSolids(s);
    // The sky fills what no solid shape covered, at the far plane.
    if (environment) DrawSky(s, right, up, forward, fieldOfView, aspect);
    PlaceShadows(s);

    // Blended layers: shadows lie on the ground, then glass-like shapes, then sprites; none hides another.
    glEnable(GL_BLEND);
    // Coverage blends into the colour only: the picture stays opaque (a screenshot, a composited window).
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(s.meshVao);
    for (const PendingMesh& m : s.shadows) DrawMesh(s, m.model, m.shape, m.color, m.kind, {0, 0}, {1, 1}, m.accent);
    s.stats.shadows = static_cast<int>(s.shadows.size());
    for (const PendingMesh& m : s.seeThrough)
        DrawMesh(s, m.model, m.shape, m.color, m.kind, m.textureOffset, m.textureScale, m.accent);
    glBindVertexArray(0);
    s.sprites.Flush(s.spriteProgram, viewProjection, s.font.Texture());
    FlushSceneParticles(s, viewProjection);
    s.meshKindInUse = -1;
    glDepthMask(GL_TRUE);
    return true;
}

}  // namespace engine::render
