// The renderer's shader programs. Each source is written once without a version line; the line is
// chosen at compile time, so the same text serves desktop GL 3.3 core and GLSL ES 3.00 (the browser).
#pragma once

#include <string>
#include <string_view>

#include "engine/graphics/surface_kinds.h"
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
    const char* prelude = "";  // put after the version line in both stages
};

// The lit mesh program of one surface kind (engine/graphics/surface_kinds.h), made from the kind's
// registered text; a kind that names none is drawn plain.
const ShaderPair& MeshShaders(SurfaceKind kind);
// Coloured quads: flat, glyph layers from the atlas, soft particles, thin rings, rounded boxes.
const ShaderPair& SpriteShaders();

std::string WithVersion(std::string_view body, GlslDialect dialect, std::string_view prelude = {});
// A program whose compile and link have been asked for but not yet waited on: a driver may work on
// several at once (a browser's GPU process does), and the first status query waits for the one asked.
struct PendingProgram {
    GLuint program = 0, vertex = 0, fragment = 0;
};
PendingProgram StartProgram(const ShaderPair& shaders, GlslDialect dialect);
// The linked program, or 0 with the compiler's message naming the program and stage.
GLuint FinishProgram(const PendingProgram& pending, const ShaderPair& shaders, std::string& error);
GLuint BuildProgram(const ShaderPair& shaders, GlslDialect dialect, std::string& error);

// Quad kinds of the sprite shader (vertex attribute): a flat colour; a glyph layer (the letter from the
// distance field atlas, grown and blurred by its SpriteShape); a soft particle dot; a thin ring; a
// rounded box (u/v are pixels from its centre; its SpriteShape gives its size, corners and blur).
enum SpriteKind : int { kFlat = 0, kGlyph = 1, kSoftDot = 2, kRing = 3, kRoundBox = 4 };

}  // namespace engine::render
