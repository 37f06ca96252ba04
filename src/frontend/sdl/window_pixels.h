// What the window shows, read back from OpenGL for a screenshot.
#pragma once

#include "frontend/common/png.h"

namespace frontend {

// The back buffer of `width` x `height` pixels, top row first and fully opaque. Needs a current context.
RgbaImage ReadWindowPixels(int width, int height);

}  // namespace frontend
