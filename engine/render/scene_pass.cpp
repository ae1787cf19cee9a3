// The 3D pass: solid shapes, then shadow blobs, see-through shapes, particles and 3D text, all from the
// main camera. Shapes are looked up per object each frame; nothing here keeps a pointer across frames.
#include <algorithm>
#include <cmath>

#include "engine/anim/anim.h"
#include "engine/fx/fx.h"
#include "engine/graphics/graphics.h"
#include "engine/graphics/net_sway.h"
#include "engine/physics/physics.h"
#include "engine/render/animated_pose.h"
#include "engine/render/character_pose.h"
#include "engine/render/figure_model.h"
#include "engine/render/models.h"
#include "engine/render/particle_pass.h"
#include "engine/render/renderer_state.h"
#include "engine/render/shaders.h"
#include "engine/render/text_layout.h"
#include "engine/ui/ui.h"

namespace engine::render {
namespace {

const Vector3 kTowardLight = Vector3{0.35f, 1.0f, -0.55f}.Normalized();
constexpr Color kBasketballOrange{0.93f, 0.42f, 0.12f, 1};

// Normals go through the cofactor matrix of the model's 3x3 part (the inverse transpose up to a scale,
// which the shader's normalize removes).
void NormalMatrix(const Mat4& m, float out[9]) {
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
}

bool SeeThrough(Color c) { return c.a < 0.999f; }

UnitShape ShapeOf(MeshShape shape) {
    switch (shape) {
        case MeshShape::Sphere:
        case MeshShape::Basketball: return UnitShape::Sphere;
        case MeshShape::Box: return UnitShape::Box;
        case MeshShape::Cylinder: return UnitShape::Cylinder;
        case MeshShape::Capsule: return UnitShape::Capsule;
        case MeshShape::Ring: return UnitShape::Ring;
        case MeshShape::Plane: return UnitShape::Plane;
        default: return UnitShape::Box;
    }
    return UnitShape::Box;
}

void Submit(Renderer::State& s, const Mat4& model, UnitShape shape, Color color, int kind, Vector2 offset = {0, 0},
            Vector2 scale = {1, 1}) {
    if (SeeThrough(color)) s.seeThrough.push_back({model, shape, color, kind, offset, scale});
    else DrawMesh(s, model, shape, color, kind, offset, scale);
}

// Hands each model part to Submit, under the object's pose.
class SubmitParts final : public PartSink {
public:
    SubmitParts(Renderer::State& s, const Mat4& base) : _s(s), _base(base) {}
    void Add(const ModelPart& part) override {
        Submit(_s, _base * part.local, part.shape, part.color, part.kind);
        ++_s.stats.meshes;
    }

private:
    Renderer::State& _s;
    const Mat4& _base;
};

void DrawCharacter(Renderer::State& s, const Mat4& base, const MeshRenderer& renderer) {
    SubmitParts sink(s, base);
    BuildFigure(FigureFor(renderer.GetGameObject()), renderer.GetMaterial().color, sink);
}

// The ball in the figure's hands: drawn where the parent figure's pose puts the hands, turned and
// sized by its own transform. Without a figure above it, it is an ordinary basketball.
void DrawHeldBall(Renderer::State& s, const MeshRenderer& renderer, const Mat4& own, Color color) {
    Mat4 model = own;
    const Transform& t = renderer.GetTransform();
    if (const Transform* parent = t.Parent()) {
        const auto* figure = parent->GetGameObject().GetComponent<MeshRenderer>();
        if (figure && figure->Shape() == MeshShape::Character) {
            const Mat4 base = ShownModel(s.animated, *parent);
            model = Mat4::Translation(base.TransformPoint(HeldBallCentre(FigureFor(parent->GetGameObject())))) *
                    Mat4::Rotation(t.Rotation()) * Mat4::Scale(t.LossyScale());
        }
    }
    Submit(s, model, UnitShape::Sphere, color, kBasketball);
}

// A model is built at the shown scale and placed by the shown pose without it; a model shrunk to
// nothing along an axis is not drawn.
void DrawModel(Renderer::State& s, const Mat4& shown, const MeshRenderer& renderer) {
    ModelInput input;
    Mat4 base = shown;
    float scale[3];
    for (int c = 0; c < 3; ++c) {
        scale[c] = std::sqrt(shown.At(0, c) * shown.At(0, c) + shown.At(1, c) * shown.At(1, c) + shown.At(2, c) * shown.At(2, c));
        if (scale[c] < 1e-6f) return;
        for (int r = 0; r < 3; ++r) base.At(r, c) /= scale[c];
    }
    input.scale = {scale[0], scale[1], scale[2]};
    input.color = renderer.GetMaterial().color;
    input.textureOffset = renderer.GetMaterial().textureOffset;
    if (const auto* sway = renderer.GetGameObject().GetComponent<NetSway>()) input.sway = sway->Offset();
    SubmitParts sink(s, base);
    BuildModel(renderer.Shape(), input, sink);
}

// The ground under a caster: the first solid collider straight below its lowest point.
bool GroundBelow(Vector3 from, Vector3& ground) {
    RaycastHit hit;
    for (int tries = 0; tries < 4; ++tries) {
        if (!Physics::Raycast(from, {0, -1, 0}, hit, 40)) return false;
        if (hit.collider && !hit.collider->IsTrigger()) {
            ground = hit.point;
            return true;
        }
        from = hit.point - Vector3{0, 0.01f, 0};
    }
    return false;
}

void QueueShadow(Renderer::State& s, const Transform& t, MeshShape shape) {
    const Vector3 position = t.Position();
    const Vector3 scale = t.LossyScale();
    // A figure stands on its origin, so its ray starts a little above the feet; a shape is centred on it.
    const bool standing = shape == MeshShape::Character;
    const float halfHeight = standing ? -0.05f : std::fabs(scale.y) * 0.5f + 0.02f;
    Vector3 ground;
    if (!GroundBelow(position - Vector3{0, halfHeight, 0}, ground)) return;
    const float height = std::max(position.y - halfHeight - ground.y, 0.0f);
    const float size = (standing ? 0.8f : std::max(std::fabs(scale.x), std::fabs(scale.z)) * 1.1f) *
                       std::clamp(1.0f - height / 8.0f, 0.35f, 1.0f);
    s.shadows.push_back({Mat4::Translation(ground + Vector3{0, 0.015f, 0}) * Mat4::Scale({size, 1, size}), UnitShape::Disc,
                         Color{0, 0, 0, 0.5f}, kShadowBlob, {0, 0}, {1, 1}});
}

void DrawMeshRenderer(Renderer::State& s, const MeshRenderer& renderer) {
    const Transform& t = renderer.GetTransform();
    const Mat4 model = ShownModel(s.animated, t);
    const Material& material = renderer.GetMaterial();
    if (renderer.CastsShadow()) QueueShadow(s, t, renderer.Shape());
    // An untinted ball is a basketball's orange; a tint replaces it.
    const Color white{1, 1, 1, 1};
    const Color ballColor = material.color == white ? kBasketballOrange : material.color;
    if (IsModel(renderer.Shape())) {
        DrawModel(s, model, renderer);
        return;
    }
    switch (renderer.Shape()) {
        case MeshShape::Character: DrawCharacter(s, model, renderer); return;
        case MeshShape::Basketball: Submit(s, model, UnitShape::Sphere, ballColor, kBasketball); break;
        case MeshShape::HeldBall: DrawHeldBall(s, renderer, model, ballColor); break;
        default:
            Submit(s, model, ShapeOf(renderer.Shape()), material.color, material.striped ? kStriped : kPlain,
                   material.textureOffset, material.textureScale);
            break;
    }
    ++s.stats.meshes;
}

void QueueText3D(Renderer::State& s, const Text3D& text) {
    if (!s.font.Loaded() || text.Value().empty()) return;
    LayoutText3D(s.font.Metrics(), text, [&](const Vector3* corners, const Glyph& g) {
        s.sprites.Quad(corners, g.u0, g.v0, g.u1, g.v1, text.Color(), kGlyph);
        ++s.stats.glyphs;
    });
}

}  // namespace

void DrawMesh(Renderer::State& s, const Mat4& model, UnitShape shape, Color color, int kind, Vector2 textureOffset,
              Vector2 textureScale) {
    float normal[9];
    NormalMatrix(model, normal);
    glUniformMatrix4fv(s.mesh.model, 1, GL_FALSE, model.Data());
    glUniformMatrix3fv(s.mesh.normalMatrix, 1, GL_FALSE, normal);
    glUniform4f(s.mesh.color, color.r, color.g, color.b, color.a);
    glUniform1i(s.mesh.kind, kind);
    glUniform2f(s.mesh.textureOffset, textureOffset.x, textureOffset.y);
    glUniform2f(s.mesh.textureScale, textureScale.x, textureScale.y);
    const MeshRange& range = s.shapes.Range(shape);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::size_t>(range.firstIndex) * sizeof(std::uint32_t)));
}

bool DrawScene(Renderer::State& s, World& world, int width, int height) {
    Camera* camera = Camera::Main(world);
    if (!camera) return false;
    const Color background = camera->BackgroundColor();
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    s.animated = AnimatedOffsetsOf(world);
    const Transform& eye = camera->GetTransform();
    const Vector3 right = eye.Right(), up = eye.Up(), forward = eye.Forward();
    const Mat4 viewProjection =
        Mat4::Perspective(ShownFieldOfView(s.animated, *camera), static_cast<float>(width) / static_cast<float>(height),
                          camera->NearClipPlane(), camera->FarClipPlane()) *
        Mat4::View(eye.Position() + CameraShake::OffsetOf(*camera), right, up, forward);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(s.meshProgram);
    glUniformMatrix4fv(s.mesh.viewProjection, 1, GL_FALSE, viewProjection.Data());
    glUniform3f(s.mesh.lightDirection, kTowardLight.x, kTowardLight.y, kTowardLight.z);
    glBindVertexArray(s.meshVao);

    s.seeThrough.clear();
    s.shadows.clear();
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

    // Blended layers: shadows lie on the ground, then glass-like shapes, then sprites; none hides another.
    glEnable(GL_BLEND);
    // Coverage blends into the colour only: the picture stays opaque (a screenshot, a composited window).
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(s.meshVao);
    for (const PendingMesh& m : s.shadows) DrawMesh(s, m.model, m.shape, m.color, m.kind);
    s.stats.shadows = static_cast<int>(s.shadows.size());
    for (const PendingMesh& m : s.seeThrough) DrawMesh(s, m.model, m.shape, m.color, m.kind, m.textureOffset, m.textureScale);
    glBindVertexArray(0);
    s.sprites.Flush(s.spriteProgram, viewProjection, s.font.Texture());
    FlushSceneParticles(s, viewProjection);
    glDepthMask(GL_TRUE);
    return true;
}

}  // namespace engine::render
