// PNG pictures of the game: screenshots written by the desktop window, and read back by tests that
// check what was drawn. Eight-bit RGBA only on the way out; reading takes the usual 8-bit colour types.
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

// The PNG file bytes of an image (deflate-compressed, adaptive row filters).
std::vector<uint8_t> EncodePng(const RgbaImage& image);
// Writes the file; false (and a warning naming it) when it cannot be written.
bool WritePngFile(const std::string& path, const RgbaImage& image);

// Decodes 8-bit grey, grey+alpha, RGB, RGBA and palette PNGs (not interlaced). None, with the reason in
// `error`, for anything else or a damaged file.
std::optional<RgbaImage> DecodePng(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
std::optional<RgbaImage> ReadPngFile(const std::string& path, std::string* error = nullptr);

// zlib streams (exposed for tests).
std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& data);
std::optional<std::vector<uint8_t>> ZlibDecompress(const std::vector<uint8_t>& stream);
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

}  // namespace frontend
