#include "engine/render/shaders.h"

#include <vector>

namespace engine::render {
namespace {

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorldNormal;
out vec3 vLocalNormal;
out vec2 vUv;
void main() {
    vLocalNormal = normalize(aNormal);
    vWorldNormal = normalize(uNormalMatrix * aNormal);
    vUv = aUv;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

constexpr const char* kMeshFragment = R"(
in vec3 vWorldNormal;
in vec3 vLocalNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform int uKind;
uniform vec2 uTextureOffset;
uniform vec2 uTextureScale;
uniform vec3 uLightDirection;
out vec4 fragColor;

float seam(float distanceToLine, float width) {
    return 1.0 - smoothstep(width * 0.5, width, abs(distanceToLine));
}

void main() {
    vec4 color = uColor;
    if (uKind == 3) {
        float r = length(vUv - vec2(0.5)) * 2.0;
        fragColor = vec4(0.0, 0.0, 0.0, 0.45 * (1.0 - smoothstep(0.35, 1.0, r)));
        return;
    }
    if (uKind == 1) {
        vec3 n = normalize(vLocalNormal);
        float lines = max(seam(n.x, 0.05), seam(n.y, 0.05));
        lines = max(lines, seam(abs(n.z) - 0.72 - 0.2 * n.y * n.y, 0.06));
        color.rgb = mix(color.rgb, vec3(0.08, 0.04, 0.02), lines);
    } else if (uKind == 2) {
        vec2 uv = vUv * uTextureScale + uTextureOffset;
        float bands = step(0.5, fract(uv.y * 4.0));
        color.rgb *= mix(0.86, 1.0, bands);
        float edge = max(seam(vUv.x - 0.03, 0.02), seam(vUv.x - 0.97, 0.02));
        float dash = step(0.5, fract(uv.y * 8.0)) * max(seam(vUv.x - 0.3333, 0.012), seam(vUv.x - 0.6667, 0.012));
        color.rgb = mix(color.rgb, vec3(0.96, 0.96, 0.9), max(edge, dash));
    }
    float diffuse = max(dot(normalize(vWorldNormal), normalize(uLightDirection)), 0.0);
    fragColor = vec4(color.rgb * (0.42 + 0.68 * diffuse), color.a);
}
)";

constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out float vKind;
void main() {
    vUv = aUv;
    vColor = aColor;
    vKind = aKind;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vKind;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float alpha = 1.0;
    if (vKind > 2.5) {
        alpha = 1.0 - smoothstep(0.0, 0.14, abs(length(vUv - vec2(0.5)) * 2.0 - 0.82));
    } else if (vKind > 1.5) {
        alpha = 1.0 - smoothstep(0.3, 1.0, length(vUv - vec2(0.5)) * 2.0);
    } else if (vKind > 0.5) {
        alpha = texture(uAtlas, vUv).r;
    }
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
    if (fragColor.a < 0.004) discard;
}
)";

GLuint Compile(GLenum stage, const std::string& source, const char* programName, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(programName) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
            " shader does not compile: " + log.data();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

const ShaderPair& MeshShaders() {
    static const ShaderPair pair{"mesh", kMeshVertex, kMeshFragment};
    return pair;
}

const ShaderPair& SpriteShaders() {
    static const ShaderPair pair{"sprite", kSpriteVertex, kSpriteFragment};
    return pair;
}

std::string WithVersion(std::string_view body, GlslDialect dialect) {
    std::string source = dialect == GlslDialect::Es300 ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                                       : "#version 330 core\n";
    source += body;
    return source;
}

GLuint BuildProgram(const ShaderPair& shaders, GlslDialect dialect, std::string& error) {
    GLuint vertex = Compile(GL_VERTEX_SHADER, WithVersion(shaders.vertex, dialect), shaders.name, error);
    if (!vertex) return 0;
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, WithVersion(shaders.fragment, dialect), shaders.name, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string(shaders.name) + " program does not link: " + log;
    glDeleteProgram(program);
    return 0;
}

}  // namespace engine::render
