// Screenshots are PNG files, written by the desktop window and read back by the window test: pictures
// of every kind round-trip exactly, and damaged files are refused with a reason instead of crashing.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/common/png.h"
#include "support/temp_dir.h"

namespace frontend_test {
namespace {

using frontend::RgbaImage;

// Fills a picture from its arguments alone, so a failing case can be repeated. The generator steps
// once per channel in all three kinds, though just the noise of kind 0 uses it; for the other two
// the seed changes nothing. Alpha is filled like the colours, so a round trip must keep
// see-through pixels too.
RgbaImage Picture(int w, int h, uint32_t seed, int kind) {
    RgbaImage img;
    img.width = w;
    img.height = h;
    // The cast comes first so that the product is computed in size_t rather than in int.
    img.pixels.resize(static_cast<size_t>(w) * h * 4);
    uint32_t state = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &img.pixels[(static_cast<size_t>(y) * w + x) * 4];
            for (int c = 0; c < 4; ++c) {
                state = state * 1664525u + 1013904223u;
                switch (kind) {
                    case 0:
                        p[c] = static_cast<uint8_t>(state >> 24);
                        break;  // noise
                    case 1:
                        // The cast keeps the low eight bits, so the gradient wraps: x = 100, y =
                        // 0, c = 0 gives 300, stored as 44.
                        p[c] = static_cast<uint8_t>((x * 3 + y * 5 + c * 40));
                        break;  // gradients
                    default:
                        // Blocks are 7 pixels wide and 5 high and take one of three levels: at x =
                        // 7, y = 5 the sum is 2, so the channels are 180 to 183.
                        p[c] = static_cast<uint8_t>(((x / 7 + y / 5) % 3) * 90 + c);
                        break;  // flat blocks
                }
            }
        }
    return img;
}

TEST(Png, PicturesRoundTripExactly) {
    struct Case {
        int w, h, kind;
    };
    // The widths 257, 300 and 540 need more than one byte in the header, and the single pixel is
    // the smallest picture.
    for (Case c : {Case{1, 1, 0}, Case{3, 2, 0}, Case{17, 9, 1}, Case{64, 64, 2}, Case{300, 40, 0},
                   Case{257, 130, 1}, Case{540, 96, 2}}) {
        RgbaImage img = Picture(c.w, c.h, 7u + static_cast<uint32_t>(c.w), c.kind);
        std::string error;
        auto back = frontend::DecodePng(frontend::EncodePng(img), &error);
        // An assertion rather than an expectation, because the lines below dereference the result.
        ASSERT_TRUE(back) << c.w << "x" << c.h << ": " << error;
        EXPECT_EQ(back->width, c.w);
        EXPECT_EQ(back->height, c.h);
        EXPECT_EQ(back->pixels, img.pixels) << c.w << "x" << c.h << " kind " << c.kind;
    }
}

TEST(Png, FlatPicturesCompressWell) {
    RgbaImage img = Picture(540, 960, 1, 2);
    std::vector<uint8_t> bytes = frontend::EncodePng(img);
    // 540 x 960 x 4 is 2,073,600 bytes of pixels, so the file must stay under 103,680.
    EXPECT_LT(bytes.size(), img.pixels.size() / 20);
}

TEST(Png, DamagedFilesAreRefusedWithAReason) {
    std::vector<uint8_t> good = frontend::EncodePng(Picture(20, 10, 3, 0));
    // 33 is the 8-byte signature plus the header chunk: 4 bytes of length, 4 of type, 13 of data
    // and 4 of checksum. The slice of 33 bytes below relies on it.
    ASSERT_GT(good.size(), 33u);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "not a PNG file"});
    cases.push_back({"not a png", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}, "not a PNG file"});
    // Half of this small noisy file ends inside the picture data, so that chunk's stated length
    // reaches beyond what is left.
    cases.push_back({"cut in the middle",
                     std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
                     "a chunk runs past the end of the file"});
    // The signature and the header chunk, whole and sound, and nothing after them.
    cases.push_back({"cut after the header", std::vector<uint8_t>(good.begin(), good.begin() + 33),
                     "the picture data is damaged"});
    auto flipped = good;
    flipped[good.size() / 2] ^= 0x40;  // inside the picture data: the chunk checksum no longer fits
    cases.push_back({"a flipped bit", flipped, "a chunk's checksum is wrong"});
    auto huge = good;
    // A chunk length is stored high byte first in bytes 8 to 11. Setting the lower two turns 13
    // into 65535, far more than a 20 x 10 picture takes.
    huge[8 + 3] = 0xFF;  // the header chunk claims to be longer than the file
    huge[8 + 2] = 0xFF;
    cases.push_back({"a chunk longer than the file", huge, "a chunk runs past the end of the file"});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(frontend::DecodePng(c.bytes, &error)) << c.what;
        EXPECT_EQ(error, c.reason) << c.what;
    }
    std::string error;
    EXPECT_FALSE(frontend::ReadPngFile("/nonexistent/shot.png", &error));
    EXPECT_EQ(error, "cannot open /nonexistent/shot.png");
}

TEST(Png, WritesFilesAndSaysWhenItCannot) {
    const test_support::TempDir dir("frontend-png");
    auto path = dir / "picture.png";
    RgbaImage img = Picture(33, 21, 9, 1);
    ASSERT_TRUE(frontend::WritePngFile(path.string(), img));
    auto back = frontend::ReadPngFile(path.string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, img.pixels);
    // At packs red into the top byte and alpha into the lowest. This gradient starts with 0, 40,
    // 80, 120, so the value is 0x00285078.
    EXPECT_EQ(back->At(0, 0),
              (static_cast<uint32_t>(img.pixels[0]) << 24 | static_cast<uint32_t>(img.pixels[1]) << 16 |
               static_cast<uint32_t>(img.pixels[2]) << 8 | img.pixels[3]));
    EXPECT_FALSE(frontend::WritePngFile("/nonexistent/dir/shot.png", img));
    // The folder exists and is writable here, so the refusal comes from the picture having no
    // pixels.
    EXPECT_FALSE(frontend::WritePngFile((dir / "empty.png").string(), RgbaImage{}));
}

}  // namespace
}  // namespace frontend_test
