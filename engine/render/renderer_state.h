// What the renderer keeps on the GPU and between frames; shared by its passes.
#pragma once

#include <string>
#include <vector>

#include "engine/render/font_atlas.h"
#include "engine/render/gl.h"
#include "engine/render/meshes.h"
#include "engine/render/render.h"
#include "engine/render/render_math.h"
#include "engine/render/sprite_batch.h"

namespace engine {

class AnimatedOffsets;
class MeshRenderer;

namespace render {

struct MeshUniforms {
    GLint model = -1, viewProjection = -1, normalMatrix = -1, color = -1, kind = -1, textureOffset = -1,
          textureScale = -1, lightDirection = -1;
};

// A shape to draw later in the frame (see-through ones go after the solid ones).
struct PendingMesh {
    Mat4 model;
    UnitShape shape;
    Color color;
    int kind;
    Vector2 textureOffset, textureScale;
};

}  // namespace render

struct Renderer::State {
    GLuint meshProgram = 0, spriteProgram = 0;
    render::MeshUniforms mesh;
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
    const AnimatedOffsets* animated = nullptr;  // this frame's curve offsets (DrawScene sets it)
    std::string overlay;  // drawn over the picture when not empty
    bool contextLost = false;  // between ContextLost and ContextRestored: nothing is drawn
    bool broken = false;       // the last restore could not make everything: nothing is drawn
    int contextRestores = 0;
};

namespace render {

void DrawMesh(Renderer::State& s, const Mat4& model, UnitShape shape, Color color, int kind,
              Vector2 textureOffset = {0, 0}, Vector2 textureScale = {1, 1});
// The 3D scene seen by the main camera; false when there is no camera (only the HUD is drawn then).
bool DrawScene(Renderer::State& s, World& world, int width, int height);
void DrawHud(Renderer::State& s, World& world, int width, int height);
void DrawOverlay(Renderer::State& s, int width, int height);

}  // namespace render
}  // namespace engine
