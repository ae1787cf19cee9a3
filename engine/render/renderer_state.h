// What the renderer keeps on the GPU and between frames; shared by its passes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/graphics/meshes.h"
#include "engine/graphics/render_math.h"
#include "engine/graphics/surface_kinds.h"
#include "engine/render/font_atlas.h"
#include "engine/render/gl.h"
#include "engine/render/render.h"
#include "engine/render/shaders.h"
#include "engine/render/sprite_batch.h"

namespace engine {

class AnimatedOffsets;
class MeshRenderer;

namespace render {

// A plane n.p + d = 0 with n pointing into the view.
struct FrustumPlane {
    Vector3 n;
    float d;
};

struct MeshUniforms {
    GLint model = -1, viewProjection = -1, normalMatrix = -1, color = -1, textureOffset = -1, textureScale = -1,
          lightDirection = -1, lightColor = -1, ambientSky = -1, ambientGround = -1, skyTop = -1, horizon = -1,
          fog = -1, accent = -1;
};

// One mesh program per surface kind (shaders.h), with its uniforms.
struct MeshProgram {
    GLuint program = 0;
    MeshUniforms uniforms;
};

// Something that casts a contact shadow: the point under its lowest part and the blob's width.
struct ShadowCaster {
    Vector3 base;
    float size;
};

// A flat top that shadows fall on: an upright box or plane, as seen this frame.
struct ShadowReceiver {
    Vector3 centre;
    Vector3 axisX, axisZ;  // unit directions of its sides
    float halfX, halfZ, top;
};

// A shape to draw later in the frame (see-through ones go after the solid ones).
struct PendingMesh {
    Mat4 model;
    UnitShape shape;
    Color color;
    SurfaceKind kind;
    Vector2 textureOffset, textureScale;
    Color accent;
};

}  // namespace render

struct Renderer::State {
    render::MeshProgram meshPrograms[render::kMaxSurfaceKinds];
    // The surface kinds registered when the programs were asked for, and the order solids are drawn in.
    int surfaceCount = 0;
    render::SurfaceKind solidOrder[render::kMaxSurfaceKinds] = {};
    int solidOrderCount = 0;
    GLuint spriteProgram = 0;
    // Asked for by Begin, waited on by Finish: the mesh kinds', then the sprite program.
    render::PendingProgram pendingPrograms[render::kMaxSurfaceKinds + 1];
    bool programsPending = false;
    bool unfinished = false;  // between Begin and Finish: nothing is drawn
    int meshKindInUse = -1;  // whose program is bound, -1 none
    bool frontFaceMirrored = false;  // the front face is turned round for a mirroring model
    // Solid shapes of this frame by kind, drawn one kind after another (one program switch per kind).
    std::vector<render::PendingMesh> solids[render::kMaxSurfaceKinds];
    GLuint meshVao = 0, meshVbo = 0, meshIbo = 0;
    render::MeshData shapes;
    render::SpriteBatch sprites;
    render::SpriteBatch glowSprites;    // light-adding particles, after the scene's sprites
    render::SpriteBatch overUiSprites;  // particles drawn over the HUD
    render::Mat4 overUiViewProjection;  // the scene camera's, for them
    render::FontAtlas font;
    bool fontMissingLogged = false;
    RenderStats stats;
    std::vector<render::PendingMesh> seeThrough;  // reused every frame
    std::vector<render::PendingMesh> shadows;
    std::vector<render::ShadowCaster> shadowCasters;
    std::vector<render::ShadowReceiver> shadowReceivers;
    std::array<render::FrustumPlane, 6> frustum{};  // this frame's view, for skipping what lies outside it
    const AnimatedOffsets* animated = nullptr;  // this frame's curve offsets (DrawScene sets it)
    std::string overlay;  // drawn over the picture when not empty
    bool contextLost = false;  // between ContextLost and ContextRestored: nothing is drawn
    bool broken = false;       // the last restore could not make everything: nothing is drawn
    int contextRestores = 0;
};

namespace render {

void DrawMesh(Renderer::State& s, const Mat4& model, UnitShape shape, Color color, SurfaceKind kind,
              Vector2 textureOffset = {0, 0}, Vector2 textureScale = {1, 1}, Color accent = {0, 0, 0, 1});
// The 3D scene seen by the main camera; false when there is no camera (only the HUD is drawn then).
bool DrawScene(Renderer::State& s, World& world, int width, int height);
void DrawHud(Renderer::State& s, World& world, int width, int height);
void DrawOverlay(Renderer::State& s, int width, int height);

}  // namespace render
}  // namespace engine
