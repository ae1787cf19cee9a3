// Quads gathered over a pass and drawn in one call: flat rectangles, rounded boxes, glyph layers and
// soft particle dots. The vertex buffer keeps its capacity between frames.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/graphics/render_math.h"
#include "engine/render/gl.h"

namespace engine::render {

struct SpriteVertex {
    float position[3];
    float uv[2];
    float color[4];
    float kind;
    float shape[4];  // what the kind needs of its shape (shaders.h: SpriteKind)
};

// A quad's shape parameters, by kind: a glyph layer's growth and softness in atlas pixels; a rounded
// box's half width, half height, corner radius and softness in pixels.
struct SpriteShape {
    float a = 0, b = 0, c = 0, d = 0;
};

class SpriteBatch {
public:
    void Create();
    void Destroy();
    // Drops the GPU names without deleting them (their context is gone); Create makes new ones.
    void Forget();
    // Corners in order: bottom-left, bottom-right, top-right, top-left.
    void Quad(const Vector3 corners[4], float u0, float v0, float u1, float v1, Color color, int kind,
              SpriteShape shape = {});
    void Rect(float x0, float y0, float x1, float y1, Color color);
    // A box with rounded corners, its edge blurred over `softness` pixels (0: just antialiased).
    void RoundBox(float x0, float y0, float x1, float y1, float radius, float softness, Color color);
    bool Empty() const { return _vertices.empty(); }
    // Draws what was gathered with `program` (whose uViewProjection is set here) and starts over.
    void Flush(GLuint program, const Mat4& viewProjection, GLuint atlas);

private:
    std::vector<SpriteVertex> _vertices;
    std::vector<GLuint> _indices;
    GLuint _vao = 0, _vbo = 0, _ibo = 0;
    std::size_t _uploadedQuads = 0;
};

}  // namespace engine::render
