/*
 * Makes a framebuffer that can be drawn to off screen, and copies a framebuffer's pixels back to
 * memory. Create attaches a colour and a depth renderbuffer, and the target owns all three GL
 * names until its destructor deletes them. ReadPixels works from a bare framebuffer name and
 * returns tightly packed RGBA rows, top row first. Both need a current GL context.
 */
#include <cstring>

#include "engine/render/gl.h"
#include "engine/render/render.h"

namespace engine {

std::unique_ptr<OffscreenTarget> OffscreenTarget::Create(int width, int height, std::string& error) {
    std::unique_ptr<OffscreenTarget> target(new OffscreenTarget());
    target->_width = width;
    target->_height = height;
    glGenFramebuffers(1, &target->_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target->_framebuffer);
    glGenRenderbuffers(1, &target->_color);
    glBindRenderbuffer(GL_RENDERBUFFER, target->_color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target->_color);
    glGenRenderbuffers(1, &target->_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, target->_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target->_depth);
    // The check asks about the bound framebuffer, so it must come before the unbinding.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        error = "cannot make an off-screen framebuffer of " + std::to_string(width) + "x" + std::to_string(height);
        // Returning destroys the target, whose destructor deletes the GL objects made above.
        return nullptr;
    }
    return target;
}

OffscreenTarget::~OffscreenTarget() {
    if (_framebuffer) glDeleteFramebuffers(1, &_framebuffer);
    if (_color) glDeleteRenderbuffers(1, &_color);
    if (_depth) glDeleteRenderbuffers(1, &_depth);
}

void ReadPixels(unsigned framebuffer, int width, int height, std::vector<std::uint8_t>& rgba) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    rgba.resize(row * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // Rows must be packed without padding to match `row`: at width 3 a row is 12 bytes, which an
    // alignment of 8 would stretch to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL counts rows from the bottom.
    std::vector<std::uint8_t> swap(row);
    // With height 5, rows 0 and 4 swap, then 1 and 3; the middle row stays.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
}

}  // namespace engine
