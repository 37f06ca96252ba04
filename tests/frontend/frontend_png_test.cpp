// Screenshots are PNG files written by our own deflate and read back by the window test: pictures of
// every kind round-trip exactly, zlib streams of other encoders read, and damaged files are refused
// with a reason instead of crashing.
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

RgbaImage Picture(int w, int h, uint32_t seed, int kind) {
    RgbaImage img;
    img.width = w;
    img.height = h;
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
                        p[c] = static_cast<uint8_t>((x * 3 + y * 5 + c * 40));
                        break;  // gradients
                    default:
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
    for (Case c : {Case{1, 1, 0}, Case{3, 2, 0}, Case{17, 9, 1}, Case{64, 64, 2}, Case{300, 40, 0},
                   Case{257, 130, 1}, Case{540, 96, 2}}) {
        RgbaImage img = Picture(c.w, c.h, 7u + static_cast<uint32_t>(c.w), c.kind);
        std::string error;
        auto back = frontend::DecodePng(frontend::EncodePng(img), &error);
        ASSERT_TRUE(back) << c.w << "x" << c.h << ": " << error;
        EXPECT_EQ(back->width, c.w);
        EXPECT_EQ(back->height, c.h);
        EXPECT_EQ(back->pixels, img.pixels) << c.w << "x" << c.h << " kind " << c.kind;
    }
}

TEST(Png, FlatPicturesCompressWell) {
    RgbaImage img = Picture(540, 960, 1, 2);
    std::vector<uint8_t> bytes = frontend::EncodePng(img);
    EXPECT_LT(bytes.size(), img.pixels.size() / 20);
}

TEST(Png, ZlibStreamsRoundTripAndOthersRead) {
    std::vector<uint8_t> text;
    for (int i = 0; i < 5000; ++i)
        text.push_back(static_cast<uint8_t>("countermarch "[i % 13] + (i % 97 == 0)));
    auto back = frontend::ZlibDecompress(frontend::ZlibCompress(text));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, text);
    EXPECT_TRUE(frontend::ZlibDecompress(frontend::ZlibCompress({})).has_value());

    // Another encoder's stream with dynamic Huffman codes (zlib at level 9) of twelve short sentences.
    const std::vector<uint8_t> dynamic = {
        0x78, 0xda, 0x95, 0xd0, 0x39, 0x0a, 0x80, 0x40, 0x10, 0x04, 0xc0, 0xaf, 0xcc, 0x13, 0xf6,
        0x3e, 0xf0, 0x35, 0x82, 0x1b, 0x88, 0xab, 0x0b, 0x8e, 0x20, 0xfe, 0xde, 0x44, 0x68, 0xe8,
        0xcc, 0xb8, 0xb2, 0xd2, 0xd1, 0x97, 0xb5, 0x9d, 0x62, 0xe4, 0x9e, 0xfb, 0xa6, 0x72, 0x0d,
        0x69, 0x47, 0xdb, 0x1f, 0x31, 0x93, 0xe8, 0x67, 0x99, 0xcd, 0xc3, 0x02, 0x5b, 0x82, 0x59,
        0xb6, 0x0a, 0x2b, 0x6c, 0x0e, 0x16, 0xd9, 0x22, 0xcc, 0xb1, 0x15, 0x58, 0x65, 0xb3, 0xb0,
        0xc4, 0x16, 0x60, 0x9e, 0x2d, 0xc3, 0xfe, 0xbe, 0xbc, 0x3d, 0xe5, 0x71, 0xa5};
    std::string sentences;
    for (int i = 0; i < 12; ++i)
        sentences +=
            "soldier " + std::to_string(i * 7 % 10) + " walks to enemy " + std::to_string(i * 3 % 10) + "; ";
    auto read = frontend::ZlibDecompress(dynamic);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(read->begin(), read->end()), sentences);
    auto corrupt = dynamic;
    corrupt[corrupt.size() - 1] ^= 1;  // the Adler checksum
    EXPECT_FALSE(frontend::ZlibDecompress(corrupt));
    // Stored (uncompressed) blocks.
    const std::vector<uint8_t> stored = {0x78, 0x01, 0x01, 0x03, 0x00, 0xfc, 0xff,
                                         'a',  'b',  'c',  0x02, 0x4d, 0x01, 0x27};
    auto abc = frontend::ZlibDecompress(stored);
    ASSERT_TRUE(abc);
    EXPECT_EQ(std::string(abc->begin(), abc->end()), "abc");
}

TEST(Png, DamagedFilesAreRefusedWithAReason) {
    std::vector<uint8_t> good = frontend::EncodePng(Picture(20, 10, 3, 0));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"not a png", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}});
    cases.push_back({"cut in the middle",
                     std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))});
    auto flipped = good;
    flipped[good.size() / 2] ^= 0x40;  // inside the picture data: the chunk checksum no longer fits
    cases.push_back({"a flipped bit", flipped});
    auto huge = good;
    huge[8 + 3] = 0xFF;  // the header chunk claims to be longer than the file
    huge[8 + 2] = 0xFF;
    cases.push_back({"a chunk longer than the file", huge});
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(frontend::DecodePng(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    EXPECT_FALSE(frontend::ReadPngFile("/nonexistent/shot.png", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    // Garbage after the zlib header is no stream.
    EXPECT_FALSE(frontend::ZlibDecompress({0x78, 0x01, 0xff, 0xff, 0xff, 0xff, 0xff}));
}

TEST(Png, WritesFilesAndSaysWhenItCannot) {
    const test_support::TempDir dir("frontend-png");
    auto path = dir / "picture.png";
    RgbaImage img = Picture(33, 21, 9, 1);
    ASSERT_TRUE(frontend::WritePngFile(path.string(), img));
    auto back = frontend::ReadPngFile(path.string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixels, img.pixels);
    EXPECT_EQ(back->At(0, 0),
              (static_cast<uint32_t>(img.pixels[0]) << 24 | static_cast<uint32_t>(img.pixels[1]) << 16 |
               static_cast<uint32_t>(img.pixels[2]) << 8 | img.pixels[3]));
    EXPECT_FALSE(frontend::WritePngFile("/nonexistent/dir/shot.png", img));
}

}  // namespace
}  // namespace frontend_test
