// The renderer's shader programs. Each source is written once without a version line; the line is
// chosen at compile time, so the same text serves desktop GL 3.3 core and GLSL ES 3.00 (the browser).
#pragma once

#include <string>
#include <string_view>

#include "engine/render/gl.h"

namespace engine::render {

enum class GlslDialect { Desktop330, Es300 };

// What this build's GL compiles: WebGL 2 takes GLSL ES 3.00.
#if defined(__EMSCRIPTEN__)
inline constexpr GlslDialect kBuildDialect = GlslDialect::Es300;
#else
inline constexpr GlslDialect kBuildDialect = GlslDialect::Desktop330;
#endif

struct ShaderPair {
    const char* name;
    const char* vertex;
    const char* fragment;
};

// Lit meshes: plain colour, basketball, striped road, shadow blob.
const ShaderPair& MeshShaders();
// Coloured quads: flat, font glyphs from the atlas, soft particles, thin rings.
const ShaderPair& SpriteShaders();

std::string WithVersion(std::string_view body, GlslDialect dialect);
// The linked program, or 0 with the compiler's message naming the program and stage.
GLuint BuildProgram(const ShaderPair& shaders, GlslDialect dialect, std::string& error);

// Surface kinds of the mesh shader (uniform uKind).
enum MeshKind : int { kPlain = 0, kBasketball = 1, kStriped = 2, kShadowBlob = 3 };
// Quad kinds of the sprite shader (vertex attribute).
enum SpriteKind : int { kFlat = 0, kGlyph = 1, kSoftDot = 2, kRing = 3 };

}  // namespace engine::render
