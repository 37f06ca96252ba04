// An off-screen multisampled framebuffer the scene is drawn into and then resolved onto the window,
// so that edges are smoothed where the graphics card does it cheaply, while a software rasteriser
// draws straight into the window at full speed.
#pragma once

#include "frontend/sdl/gl.h"

namespace frontend {

class MultisampleTarget {
  public:
    MultisampleTarget() = default;
    ~MultisampleTarget() { Release(); }
    MultisampleTarget(const MultisampleTarget&) = delete;
    MultisampleTarget& operator=(const MultisampleTarget&) = delete;

    // Makes the target `width` x `height` with `samples` (clamped to what the driver allows); false
    // when the driver refuses, and the caller draws into the window directly.
    bool Ensure(int width, int height, int samples);
    void Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }
    // Copies the smoothed picture into the window's back buffer and binds the window again.
    void ResolveToWindow() const;
    bool valid() const { return framebuffer_ != 0; }
    // Frees the GL objects (while the context is still current).
    void Release();

  private:
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    int maxSamples_ = -1;  // the context's limit, asked once
};

}  // namespace frontend
