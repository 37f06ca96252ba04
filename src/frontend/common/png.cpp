// PNG reading and writing through stb_image and stb_image_write. stb decodes without looking at the
// chunks' checksums, so the file's chunk layout and checksums are checked here first: a damaged file
// is refused with a reason rather than read as a different picture.
#include "frontend/common/png.h"

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/log.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
// stb refuses a larger width or height. This and the other switches must come before the include
// to have an effect.
#define STBI_MAX_DIMENSIONS (1 << 15)
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace frontend {
namespace {

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

uint32_t Crc32(const uint8_t* data, size_t size) {
    // Built on the first call and kept: the table holds the effect of eight single-bit steps for
    // each byte value, so the loop below handles a whole byte at a time.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = ~0u;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

// PNG stores numbers with the high byte first; putting them together by shifts gives the same
// value on any host. Four bytes must be readable at p.
uint32_t GetU32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// Returns false so that a check can store its reason and leave in one statement. Callers that do
// not want the reason pass null.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// The signature, every chunk inside the file with its checksum right, and a header of the right size.
bool ChunksSound(const std::vector<uint8_t>& bytes, std::string* error) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0)
        return Fail(error, "not a PNG file");
    // Twelve bytes are the fixed part of a chunk: length, type and checksum, with the data between
    // the last two.
    for (size_t pos = 8; pos + 12 <= bytes.size();) {
        const uint32_t length = GetU32(&bytes[pos]);
        // The loop condition keeps this subtraction from wrapping, and comparing with what is left
        // avoids a sum that a huge length could overflow. The checksum read below stays inside the
        // file because of this test.
        if (length > bytes.size() - pos - 12) return Fail(error, "a chunk runs past the end of the file");
        const uint8_t* type = &bytes[pos + 4];
        // The checksum covers the type and the data but not the length field, hence the four extra
        // bytes; the stored value follows the data.
        if (Crc32(type, length + 4) != GetU32(type + 4 + length))
            return Fail(error, "a chunk's checksum is wrong");
        if (std::memcmp(type, "IHDR", 4) == 0 && length != 13)
            return Fail(error, "the header chunk has the wrong size");
        if (std::memcmp(type, "IEND", 4) == 0) break;
        // The header chunk at 8 with 13 data bytes puts the next chunk at 33.
        pos += 12 + length;
    }
    return true;
}

// stb's reason for refusing a file, in the words the callers have always had.
std::string Reason(const char* stb) {
    // The match is on stb's exact short texts. A null or unlisted reason ends in the general
    // message at the bottom.
    const std::string why = stb ? stb : "";
    for (const char* header :
         {"0-pixel image", "1/2/4/8/16-bit only", "bad comp method", "bad ctype", "bad filter method",
          "bad interlace method", "first not IHDR", "multiple IHDR", "too large", "invalid width"})
        if (why == header) return "missing or unsupported header";
    if (why == "invalid filter" || why == "bad filter") return "unknown row filter";
    return "the picture data is damaged";
}

// stb hands over the encoded bytes through this callback; context is the vector given to
// stbi_write_png_to_func, and each call appends to it.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

uint32_t RgbaImage::At(int x, int y) const {
    // Widened before multiplying, so a large picture does not overflow int. x and y must lie
    // inside the picture: in one 10 pixels wide, (3, 2) starts at byte 92.
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

std::vector<uint8_t> EncodePng(const RgbaImage& image) {
    std::vector<uint8_t> out;
    // stb trusts the dimensions it is given, so a pixel buffer of another size is turned away
    // here. The empty result is what WritePngFile takes as failure.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
        return out;
    stbi_write_png_to_func(&AppendBytes, &out, image.width, image.height, 4, image.pixels.data(),
                           image.width * 4);
    return out;
}

bool WritePngFile(const std::string& path, const RgbaImage& image) {
    std::vector<uint8_t> bytes = EncodePng(image);
    bool written = false;
    // An image that could not be encoded never opens the file, so a picture already at that path
    // is not truncated.
    if (!bytes.empty()) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        written = file && file.write(reinterpret_cast<const char*>(bytes.data()),
                                     static_cast<std::streamsize>(bytes.size()));
    }
    if (!written) {
        engine::Log::Warning("Could not write the picture \"" + path + "\"");
        return false;
    }
    return true;
}

std::optional<RgbaImage> DecodePng(const std::vector<uint8_t>& bytes, std::string* error) {
    if (!ChunksSound(bytes, error)) return std::nullopt;
    // stb takes the length as an int, and a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        Fail(error, "the picture data is damaged");
        return std::nullopt;
    }
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels makes stb expand every colour type to RGBA; channels receives the
    // file's own count and is not needed. The deleter frees stb's buffer on both ways out.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4),
        &stbi_image_free);
    if (!pixels) {
        Fail(error, Reason(stbi_failure_reason()));
        return std::nullopt;
    }
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * height * 4);
    return image;
}

std::optional<RgbaImage> ReadPngFile(const std::string& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Fail(error, "cannot open " + path);
        return std::nullopt;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return DecodePng(bytes, error);
}

}  // namespace frontend
