#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/render/particle_pass.h"
#include "engine/render/renderer_state.h"
#include "engine/render/shaders.h"

namespace engine {

using namespace render;

namespace {

// Every program is asked for before any is waited on, so the driver can compile them together (and,
// in a browser, while the page does other work until Finish).
// The surface kinds registered by now, each with its program; solids are drawn by the kinds' order.
void TakeSurfaceKinds(Renderer::State& s) {
    s.surfaceCount = SurfaceCount();
    s.solidOrderCount = 0;
    for (SurfaceKind kind = 0; kind < s.surfaceCount; ++kind)
        if (kind != kShadowBlobSurface && kind != kSkySurface) s.solidOrder[s.solidOrderCount++] = kind;
    std::stable_sort(s.solidOrder, s.solidOrder + s.solidOrderCount, [](SurfaceKind a, SurfaceKind b) {
        return SurfaceOf(a)->drawOrder < SurfaceOf(b)->drawOrder;
    });
}

MeshProgram MeshProgramOf(GLuint p) {
    return {p,
            {glGetUniformLocation(p, "uModel"), glGetUniformLocation(p, "uViewProjection"),
             glGetUniformLocation(p, "uNormalMatrix"), glGetUniformLocation(p, "uColor"),
             glGetUniformLocation(p, "uTextureOffset"), glGetUniformLocation(p, "uTextureScale"),
             glGetUniformLocation(p, "uLightDirection"), glGetUniformLocation(p, "uLightColor"),
             glGetUniformLocation(p, "uAmbientSky"), glGetUniformLocation(p, "uAmbientGround"),
             glGetUniformLocation(p, "uSkyTop"), glGetUniformLocation(p, "uHorizon"), glGetUniformLocation(p, "uFog"),
             glGetUniformLocation(p, "uAccent")}};
}

// Kinds registered after the programs were made (a program should register its own first): made now,
// at once, so that their parts are not drawn plain.
void AddLateSurfaces(Renderer::State& s) {
    const int from = s.surfaceCount;
    TakeSurfaceKinds(s);
    for (int kind = from; kind < s.surfaceCount; ++kind) {
        std::string error;
        const GLuint p = BuildProgram(MeshShaders(kind), kBuildDialect, error);
        if (!p) LogError(error);  // its parts then draw nothing
        s.meshPrograms[kind] = p ? MeshProgramOf(p) : MeshProgram{};
    }
    s.meshKindInUse = -1;
}

void StartPrograms(Renderer::State& s) {
    TakeSurfaceKinds(s);
    for (int kind = 0; kind < s.surfaceCount; ++kind) s.pendingPrograms[kind] = StartProgram(MeshShaders(kind), kBuildDialect);
    s.pendingPrograms[s.surfaceCount] = StartProgram(SpriteShaders(), kBuildDialect);
    s.programsPending = true;
}

void DropPendingPrograms(Renderer::State& s, int from) {
    for (int rest = from; rest <= s.surfaceCount; ++rest) {
        glDeleteShader(s.pendingPrograms[rest].vertex);
        glDeleteShader(s.pendingPrograms[rest].fragment);
        glDeleteProgram(s.pendingPrograms[rest].program);
    }
    s.programsPending = false;
}

// The rest of every GPU resource the renderer draws with, made in the current context once StartPrograms
// has run (the font's field from `font` when one was made beforehand); false with the reason.
bool FinishGpuResources(Renderer::State& s, std::string& error, FontField* font = nullptr) {
    PendingProgram* pending = s.pendingPrograms;
    for (int kind = 0; kind < s.surfaceCount; ++kind) {
        const GLuint p = FinishProgram(pending[kind], MeshShaders(kind), error);
        if (!p) {
            DropPendingPrograms(s, kind + 1);
            return false;
        }
        s.meshPrograms[kind] = MeshProgramOf(p);
    }
    s.programsPending = false;
    s.spriteProgram = FinishProgram(pending[s.surfaceCount], SpriteShaders(), error);
    if (!s.spriteProgram) return false;

    if (s.shapes.vertices.empty()) s.shapes = BuildUnitShapes();
    glGenVertexArrays(1, &s.meshVao);
    glGenBuffers(1, &s.meshVbo);
    glGenBuffers(1, &s.meshIbo);
    glBindVertexArray(s.meshVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.meshVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.shapes.vertices.size() * sizeof(MeshVertex)),
                 s.shapes.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.meshIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.shapes.indices.size() * sizeof(std::uint32_t)),
                 s.shapes.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glBindVertexArray(0);

    s.sprites.Create();
    s.glowSprites.Create();
    s.overUiSprites.Create();
    std::string fontError;
    if (!(font ? s.font.Load(std::move(*font), fontError) : s.font.Load(fontError)))
        LogError("text will not be drawn: " + fontError);
    if (glGetError() != GL_NO_ERROR) {
        error = "the renderer's GPU resources could not be made";
        return false;
    }
    return true;
}

bool MakeGpuResources(Renderer::State& s, std::string& error) {
    StartPrograms(s);
    return FinishGpuResources(s, error);
}

// Drops every GPU name without deleting it: the context it belonged to is gone, and a new context
// hands out the same numbers for objects of its own.
void ForgetGpuResources(Renderer::State& s) {
    for (MeshProgram& m : s.meshPrograms) m = {};
    s.spriteProgram = 0;
    // The pending slots keep their old numbers; this flag stops anyone from deleting them.
    s.programsPending = false;
    // No program counts as bound, so the next draw binds its own.
    s.meshKindInUse = -1;
    s.meshVao = s.meshVbo = s.meshIbo = 0;
    s.sprites.Forget();
    s.glowSprites.Forget();
    s.overUiSprites.Forget();
    s.font.Forget();
}

}  // namespace

Renderer::Renderer() : _state(std::make_unique<State>()) {}

Renderer::~Renderer() {
    State& s = *_state;
    if (s.contextLost) return;  // nothing of it is left to delete
    s.sprites.Destroy();
    s.glowSprites.Destroy();
    s.overUiSprites.Destroy();
    if (s.meshVao) glDeleteVertexArrays(1, &s.meshVao);
    if (s.meshVbo) glDeleteBuffers(1, &s.meshVbo);
    if (s.meshIbo) glDeleteBuffers(1, &s.meshIbo);
    for (const MeshProgram& m : s.meshPrograms)
        if (m.program) glDeleteProgram(m.program);
    if (s.spriteProgram) glDeleteProgram(s.spriteProgram);
    // True when Begin ran but its programs were never finished.
    if (s.programsPending) DropPendingPrograms(s, 0);
}

std::unique_ptr<Renderer> Renderer::Create(std::string& error) {
    std::unique_ptr<Renderer> renderer = Begin();
    // The half-made renderer is destroyed on return, and its destructor deletes what had been
    // made.
    if (!renderer->Finish(error)) return nullptr;
    return renderer;
}

std::unique_ptr<Renderer> Renderer::Begin() {
    std::unique_ptr<Renderer> renderer(new Renderer());
    StartPrograms(*renderer->_state);
    renderer->_state->unfinished = true;
    return renderer;
}

bool Renderer::Finish(std::string& error) { return Finish(error, nullptr); }

bool Renderer::Finish(std::string& error, render::FontField font) { return Finish(error, &font); }

bool Renderer::Finish(std::string& error, render::FontField* font) {
    State& s = *_state;
    if (!s.unfinished) return true;
    s.unfinished = false;
    if (!s.programsPending) StartPrograms(s);  // the context was lost since Begin
    if (FinishGpuResources(s, error, font)) return true;
    s.broken = true;
    return false;
}

void Renderer::ContextLost() {
    State& s = *_state;
    ForgetGpuResources(s);
    s.contextLost = true;
    // LastStats must not go on reporting a picture from the lost context.
    s.stats = {};
}

bool Renderer::ContextRestored(std::string& error) {
    State& s = *_state;
    // A lost context reports the loss through glGetError; that is no fault of the new one.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    // Repeated here so that a restore does not depend on ContextLost having run.
    ForgetGpuResources(s);
    if (!MakeGpuResources(s, error)) {
        // Half made: the names are the new context's, so the destructor may delete them.
        s.contextLost = false;
        s.broken = true;
        return false;
    }
    s.contextLost = false;
    s.broken = false;
    // A Finish still to come then returns at once instead of making a second set.
    s.unfinished = false;
    ++s.contextRestores;
    return true;
}

bool Renderer::Drawing() const { return !_state->contextLost && !_state->broken && !_state->unfinished; }
int Renderer::ContextRestores() const { return _state->contextRestores; }

bool Renderer::HasFont() const { return _state->font.Loaded(); }
const RenderStats& Renderer::LastStats() const { return _state->stats; }

void Renderer::Draw(World& world, int width, int height) {
    State& s = *_state;
    s.stats = {};
    if (!Drawing()) return;
    if (SurfaceCount() > s.surfaceCount) AddLateSurfaces(s);
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    if (!DrawScene(s, world, width, height)) {
        glClearColor(0.1f, 0.1f, 0.12f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    DrawHud(s, world, width, height);
    DrawParticlesOverUi(s);
#if !defined(__EMSCRIPTEN__)
    // Only the window's content watcher sets an overlay; the page has none, and leaves its code out.
    DrawOverlay(s, width, height);
#endif
}

// Copied into the state, so the caller's text need not outlive the call.
void Renderer::Overlay(std::string_view text) { _state->overlay = text; }

}  // namespace engine
