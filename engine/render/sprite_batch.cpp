/*
 * Gathers quads in CPU memory as four vertices each, then draws them all with one indexed call.
 * Rect and RoundBox only work out corners and shape values and hand them to Quad, which touches no
 * GL state. Flush uploads the vertices, extends the index buffer if needed and empties the batch,
 * so Create must have run in the current context before it. Quads are drawn in the order they were
 * queued.
 */
#include "engine/render/sprite_batch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/shaders.h"

namespace engine::render {

void SpriteBatch::Create() {
    _vertices.reserve(4 * 4096);
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // The vertex array records this binding, so Flush can upload indices after binding only _vao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    glEnableVertexAttribArray(0);
    // Attribute numbers and component counts must match the layout locations in the sprite vertex
    // shader.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, kind)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, shape)));
    glBindVertexArray(0);
}

void SpriteBatch::Destroy() {
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_ibo) glDeleteBuffers(1, &_ibo);
    Forget();
}

void SpriteBatch::Forget() {
    _vao = _vbo = _ibo = 0;
    _uploadedQuads = 0;  // a new index buffer starts empty
}

void SpriteBatch::Quad(const Vector3 corners[4], float u0, float v0, float u1, float v1, Color color, int kind,
                       SpriteShape shape) {
    // The bottom corners take v1 and the top ones v0, so v0 belongs to the quad's upper edge.
    const float uv[4][2] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    for (int i = 0; i < 4; ++i)
        _vertices.push_back({{corners[i].x, corners[i].y, corners[i].z},
                             {uv[i][0], uv[i][1]},
                             {color.r, color.g, color.b, color.a},
                             static_cast<float>(kind),
                             {shape.a, shape.b, shape.c, shape.d}});
}

void SpriteBatch::Rect(float x0, float y0, float x1, float y1, Color color) {
    const Vector3 corners[4] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    Quad(corners, 0, 0, 1, 1, color, kFlat);
}

void SpriteBatch::RoundBox(float x0, float y0, float x1, float y1, float radius, float softness, Color color) {
    const Vector2 c{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}, half{std::fabs(x1 - x0) * 0.5f, std::fabs(y1 - y0) * 0.5f};
    // A 40 by 10 box asked for radius 8 gets 5, the most its shorter side allows.
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    // The quad reaches past the box by the blur and a pixel of antialiasing; u/v are pixels from the centre.
    const float reach = softness + 1;
    // With softness 2, a 40 by 10 box has half sizes 20 and 5 and reach 3, so its quad extends 23
    // and 8 from the centre.
    const float x = half.x + reach, y = half.y + reach;
    const Vector3 corners[4] = {{c.x - x, c.y - y, 0}, {c.x + x, c.y - y, 0}, {c.x + x, c.y + y, 0}, {c.x - x, c.y + y, 0}};
    // Passing y as v0 and -y as v1 makes v grow upward, like the corners.
    Quad(corners, -x, y, x, -y, color, kRoundBox, {half.x, half.y, radius, softness});
}

void SpriteBatch::Flush(GLuint program, const Mat4& viewProjection, GLuint atlas) {
    if (_vertices.empty()) return;
    const std::size_t quads = _vertices.size() / 4;
    glBindVertexArray(_vao);
    if (quads > _uploadedQuads) {
        // The index pattern only grows, so it is written when the batch reaches a new size.
        _indices.clear();
        for (std::size_t q = 0; q < quads; ++q) {
            const auto b = static_cast<GLuint>(q * 4);
            // Two triangles share the diagonal from b to b + 2; the second quad gives 4, 5, 6, 4,
            // 6, 7.
            _indices.insert(_indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(GLuint)), _indices.data(),
                     GL_STATIC_DRAW);
        _uploadedQuads = quads;
    }
    // Unlike the index buffer, this binding is not part of the vertex array, so it is set before
    // each upload.
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(SpriteVertex)), _vertices.data(),
                 GL_STREAM_DRAW);
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProjection"), 1, GL_FALSE, viewProjection.Data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glUniform1i(glGetUniformLocation(program, "uAtlas"), 0);
    // The count covers only this batch's quads, though the index buffer may hold more from a
    // larger one.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    _vertices.clear();
}

}  // namespace engine::render
