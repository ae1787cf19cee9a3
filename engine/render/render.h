// The OpenGL renderer: draws a world's scene as it stands at the end of a frame, and never changes it.
// It needs a current OpenGL 3.3 core context (the SDL platform makes one) or, in the browser, a WebGL 2
// context (the web platform's).
//
//   auto renderer = engine::Renderer::Create(error);     // after the context exists
//   while (runtime.Step()) {                             // every host draws after the frame
//       glBindFramebuffer(GL_FRAMEBUFFER, 0);            // the window, or an OffscreenTarget's framebuffer
//       renderer->Draw(runtime.GetWorld(), width, height);
//       platform.Present();
//   }
//
// What is drawn: every enabled MeshRenderer on an active object as its unit shape scaled by its transform,
// or as the parts its registered model's builder composes (engine/graphics/model_registry.h), unless it
// lies wholly outside the view, lit by one key light and a sky-to-ground ambient; a soft shadow blob under those that cast one, on
// the highest upright box or plane below them; the first active Environment's sky where no shape is (the
// camera's background colour without one); live particles as camera-facing dots, Text3D labels, and then
// every canvas's active elements: images (with their fill), buttons and texts; last, over all of it, the
// overlay message if one is set.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace engine {

namespace render {
struct FontField;
}

struct RenderStats {
    int meshes = 0;     // shapes drawn, character parts included
    int triangles = 0;  // of the 3D shapes, shadows and sky included
    int shadows = 0;
    int particles = 0;
    int glyphs = 0;     // HUD and 3D text
    int hudQuads = 0;   // images and buttons
};

class Renderer {
public:
    // Null with the reason (shaders that do not build). A missing font is not fatal: it is logged once
    // and text is not drawn.
    static std::unique_ptr<Renderer> Create(std::string& error);
    // Create in two steps, for a start that has other work to do meanwhile: Begin asks the driver for
    // the shader programs, Finish waits for them and makes the rest (false with the reason, as Create).
    // Nothing is drawn before Finish.
    static std::unique_ptr<Renderer> Begin();
    bool Finish(std::string& error);
    // Finish with the font's field made beforehand (render::MakeFontField, on another thread).
    bool Finish(std::string& error, render::FontField font);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws into the bound framebuffer, `width` x `height` pixels; nothing while not Drawing().
    void Draw(World& world, int width, int height);

    // The browser may take the GL context away (a WebGL context loss) and later give it back empty.
    // ContextLost forgets every GPU resource without touching GL; ContextRestored makes them all again
    // in the context that is current, false with the reason (and nothing is drawn then).
    void ContextLost();
    bool ContextRestored(std::string& error);
    bool Drawing() const;
    int ContextRestores() const;  // successful ones

    bool HasFont() const;
    // A message drawn over every picture from now on, in a band across the top; empty removes it.
    void Overlay(std::string_view text);
    const RenderStats& LastStats() const;

    struct State;

private:
    Renderer();
    bool Finish(std::string& error, render::FontField* font);
    std::unique_ptr<State> _state;
};

// A colour and depth framebuffer of its own, for pictures taken without showing a window.
class OffscreenTarget {
public:
    static std::unique_ptr<OffscreenTarget> Create(int width, int height, std::string& error);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    unsigned Framebuffer() const { return _framebuffer; }
    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    OffscreenTarget() = default;
    unsigned _framebuffer = 0, _color = 0, _depth = 0;
    int _width = 0, _height = 0;
};

// RGBA rows of the bound framebuffer, top row first (as image files store them).
void ReadPixels(unsigned framebuffer, int width, int height, std::vector<std::uint8_t>& rgba);
// False with a message naming the file.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);

}  // namespace engine
