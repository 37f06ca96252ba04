// PNG pictures of the game: screenshots written by the desktop window, and read back by tests that
// check what was drawn. Eight-bit RGBA only on the way out; reading takes every colour type and depth.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace frontend {

// Pixels top row first, four bytes (r, g, b, a) each.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    uint32_t At(int x, int y) const;  // 0xRRGGBBAA
};

// The PNG file bytes of an image (deflate-compressed, adaptive row filters); none for an image without
// pixels or whose pixels do not fill it.
std::vector<uint8_t> EncodePng(const RgbaImage& image);
// Writes the file; false (and a warning naming it) when it cannot be written.
bool WritePngFile(const std::string& path, const RgbaImage& image);

// Decodes grey, grey+alpha, RGB, RGBA and palette PNGs (16-bit channels come out as 8-bit) of at most
// 32768 pixels a side. None, with the reason in `error`, for anything else or a damaged file.
std::optional<RgbaImage> DecodePng(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
std::optional<RgbaImage> ReadPngFile(const std::string& path, std::string* error = nullptr);

}  // namespace frontend
