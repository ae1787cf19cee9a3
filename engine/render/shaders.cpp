#include "engine/render/shaders.h"

#include <array>
#include <string>
#include <vector>

#include "engine/render/font_atlas.h"

namespace engine::render {
namespace {

// Each surface kind is its own program (its text put into the fragment shader's main), so a pixel runs
// only the work of its own kind. The sky (SKY defined ahead of the text) turns the plane's corners into
// the screen's corners at the far plane; its uNormalMatrix carries the camera's axes scaled to the view's
// extent, so each corner gets the world direction it looks along.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
out vec3 vLight;
out vec3 vLocalNormal;
out vec2 vUv;
out float vDepth;
void main() {
    vUv = aUv;
    vLocalNormal = aNormal;
#ifdef SKY
    vec2 corner = aPosition.xz * 2.0;
    vLight = uNormalMatrix * vec3(corner, 1.0);
    vDepth = 0.0;
    gl_Position = vec4(corner, 1.0, 1.0);
#else
    // Lit per vertex: the shapes are smooth and small on screen, and the large ones are flat.
    vec3 n = normalize(uNormalMatrix * aNormal);
    vLight = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) + uLightColor * max(dot(n, uLightDirection), 0.0);
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
    vDepth = gl_Position.w;
#endif
}
)";

// One key light plus a sky-to-ground ambient (from the vertices), faded into the horizon's colour with
// distance. For the sky, vLight is the direction looked along.
constexpr const char* kMeshFragmentHead = R"(
in vec3 vLight;
in vec3 vLocalNormal;
in vec2 vUv;
in float vDepth;
uniform vec4 uColor;
uniform vec4 uAccent;
uniform vec2 uTextureOffset;
uniform vec2 uTextureScale;
uniform vec3 uSkyTop;
uniform vec3 uHorizon;
uniform vec2 uFog;
out vec4 fragColor;

float seam(float distanceToLine, float width) {
    return 1.0 - smoothstep(width * 0.5, width, abs(distanceToLine));
}

void main() {
    vec4 color = uColor;
#if defined(SHADOW)
    // A solid core under the caster, fading out softly over the outer part of the disc.
    float r = length(vUv - vec2(0.5)) * 2.0;
    fragColor = vec4(0.0, 0.0, 0.0, color.a * (1.0 - smoothstep(0.4, 1.0, r)));
#elif defined(SKY)
    float up = normalize(vLight).y;
    fragColor = vec4(mix(uHorizon, uSkyTop, sqrt(clamp(up * 2.5, 0.0, 1.0))), 1.0);
#else
)";

// After the kind's own text: lit, then faded into the horizon with distance.
constexpr const char* kMeshFragmentTail = R"(
    float fog = smoothstep(uFog.x, uFog.y, vDepth);
    fragColor = vec4(mix(color.rgb * vLight, uHorizon, fog), color.a);
#endif
}
)";

constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
layout(location = 4) in vec4 aShape;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out float vKind;
out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vKind = aKind;
    vShape = aShape;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Glyph layers read the atlas's distance field (FIELD_SPREAD atlas pixels each side of the edge); their
// edge, and a rounded box's, is antialiased over one screen pixel whatever the size drawn. Derivatives
// are taken before any branch: neighbouring pixels may belong to quads of other kinds.
constexpr const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vKind;
in vec4 vShape;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    int kind = int(vKind + 0.5);
    float glyph = (texture(uAtlas, vUv).r - 0.5) * (2.0 * FIELD_SPREAD) + vShape.x;
    float glyphPixel = fwidth(glyph);
    vec2 q = abs(vUv) - vShape.xy + vShape.z;
    float box = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    float boxPixel = fwidth(box);
    float alpha = 1.0;
    if (kind == 1) {
        // Where the field is flat (far outside, deep inside) its derivative is 0; smoothstep needs
        // edges apart, or some GPUs give any value at all.
        float blur = max(max(vShape.y, 0.5 * glyphPixel), 0.001);
        alpha = smoothstep(-blur, blur, glyph);
    } else if (kind == 2) {
        alpha = 1.0 - smoothstep(0.3, 1.0, length(vUv - vec2(0.5)) * 2.0);
    } else if (kind == 3) {
        alpha = 1.0 - smoothstep(0.0, 0.14, abs(length(vUv - vec2(0.5)) * 2.0 - 0.82));
    } else if (kind == 4) {
        float blur = max(max(vShape.w, 0.5 * boxPixel), 0.001);
        alpha = 1.0 - smoothstep(-blur, blur, box);
    }
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
    if (fragColor.a < 0.004) discard;
}
)";

// Returns the shader without checking it; asking for the compile status here would make the caller
// wait for this stage before starting the next.
GLuint StartStage(GLenum stage, const std::string& source) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    // GL copies the text during this call, so the temporary string from StartProgram may end
    // afterwards. The null length array means the text is read up to its terminating zero.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// Writes `error` only when the stage failed, and leaves it alone on success.
bool Compiled(GLuint shader, GLenum stage, const char* programName, std::string& error) {
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length is 0 when there is no log. At least one zeroed char is kept, so the text
    // appended below is still a terminated string.
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(programName) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
            " shader does not compile: " + log.data();
    return false;
}

}  // namespace

const ShaderPair& MeshShaders(SurfaceKind kind) {
    struct Made {
        std::string name, fragment, prelude;
        ShaderPair pair;
    };
    static std::array<Made, kMaxSurfaceKinds> made;
    const SurfaceDefinition* surface = SurfaceOf(kind);
    if (!surface || kind >= kMaxSurfaceKinds) {
        kind = kPlainSurface;
        surface = SurfaceOf(kind);
    }
    Made& m = made[static_cast<std::size_t>(kind)];
    m.name = "mesh (" + surface->name + ")";
    m.prelude = kind == kShadowBlobSurface ? "#define SHADOW\n" : kind == kSkySurface ? "#define SKY\n" : "";
    m.fragment = std::string(kMeshFragmentHead) + surface->shader + kMeshFragmentTail;
    m.pair = {m.name.c_str(), kMeshVertex, m.fragment.c_str(), m.prelude.c_str()};
    return m.pair;
}

const ShaderPair& SpriteShaders() {
    static_assert(FontAtlas::kFieldSpread == 8, "the sprite shader's FIELD_SPREAD is the atlas's");
    static const ShaderPair pair{"sprite", kSpriteVertex, kSpriteFragment, "#define FIELD_SPREAD 8.0\n"};
    return pair;
}

// The version line must come first in the source. GLSL ES gives fragment shaders no default float
// precision, hence the extra lines there. The prelude precedes the body so that its `#if KIND`
// tests see the definition.
std::string WithVersion(std::string_view body, GlslDialect dialect, std::string_view prelude) {
    std::string source = dialect == GlslDialect::Es300 ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                                       : "#version 330 core\n";
    source += prelude;
    source += body;
    return source;
}

// The link is requested even if a stage turns out not to compile; it then fails too, and
// FinishProgram sorts out which step was at fault. The three GL names stay alive until that call.
PendingProgram StartProgram(const ShaderPair& shaders, GlslDialect dialect) {
    PendingProgram pending;
    pending.vertex = StartStage(GL_VERTEX_SHADER, WithVersion(shaders.vertex, dialect, shaders.prelude));
    pending.fragment = StartStage(GL_FRAGMENT_SHADER, WithVersion(shaders.fragment, dialect, shaders.prelude));
    pending.program = glCreateProgram();
    glAttachShader(pending.program, pending.vertex);
    glAttachShader(pending.program, pending.fragment);
    glLinkProgram(pending.program);
    return pending;
}

GLuint FinishProgram(const PendingProgram& pending, const ShaderPair& shaders, std::string& error) {
    GLint linked = 0;
    glGetProgramiv(pending.program, GL_LINK_STATUS, &linked);
    // A stage that does not compile is named before the link that fails because of it.
    const bool ok = linked || (Compiled(pending.vertex, GL_VERTEX_SHADER, shaders.name, error) &&
                               Compiled(pending.fragment, GL_FRAGMENT_SHADER, shaders.name, error));
    // Reaching this with `ok` set means both stages compiled, so the fault lies in the link
    // itself.
    if (!linked && ok) {
        char log[1024] = {};
        glGetProgramInfoLog(pending.program, sizeof log, nullptr, log);
        error = std::string(shaders.name) + " program does not link: " + log;
    }
    // A shader still attached to a program is only marked for deletion here, and goes when the
    // program does. This makes a PendingProgram good for one FinishProgram call.
    glDeleteShader(pending.vertex);
    glDeleteShader(pending.fragment);
    if (linked) return pending.program;
    glDeleteProgram(pending.program);
    return 0;
}

GLuint BuildProgram(const ShaderPair& shaders, GlslDialect dialect, std::string& error) {
    return FinishProgram(StartProgram(shaders, dialect), shaders, error);
}

}  // namespace engine::render
