/*
 * Reads the back buffer in one call, turns its rows over and makes every pixel opaque. It must run
 * after drawing and before the buffers are swapped, since a swap leaves the back buffer's contents
 * undefined.
 */
#include "frontend/sdl/window_pixels.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "frontend/sdl/gl.h"

namespace frontend {

RgbaImage ReadWindowPixels(int width, int height) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL reads bottom-up; pictures go top-down.
    image.pixels.resize(rows.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    // With a height of 3, picture row 0 comes from read row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(&rows[static_cast<size_t>(height - 1 - y) * stride], stride, &image.pixels[y * stride]);
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

}  // namespace frontend
