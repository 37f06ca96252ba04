/*
 * Holds the engine's fallback number writer and reader to the results of std::to_chars and
 * std::from_chars. Each value or text goes through both, and the standard library's answer serves
 * as the expected one, so hardly any expected text is spelled out. Chosen edge cases come first,
 * then random bit patterns from a fixed seed, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/number_chars.h"

namespace {

// No terminator is written, so the string is cut at the returned end pointer.
template <class T>
std::string Standard(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <class T>
std::string Fallback(T v) {
    char buf[64];
    auto r = engine::chars_fallback::ToChars(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// The fallback must write what the standard library writes: saves, logs and traces made by the web
// build are compared byte for byte with the desktop's.
TEST(NumberChars, FallbackWritesTheStandardShortestForm) {
    // Takes in both zeros, the smallest subnormal (1e-45), the largest finite value and both
    // infinities.
    const std::vector<float> floats = {
        0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.15f, 1.5f, 100.0f, 1e7f, 1.234e7f, 1e10f, 123456789.0f,
        3.4028235e38f, 1.17549435e-38f, 1e-45f, 0.001f, 1e-5f, 2.5e-4f, 16777216.0f, 60.0f, 1.0f / 3.0f,
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (float f : floats) EXPECT_EQ(Fallback(f), Standard(f)) << Standard(f);
    const std::vector<double> doubles = {0.1, 1.0 / 3.0, 1e21, 1e22, 123456.789, 5e-324, 1.7976931348623157e308, 0.3};
    for (double d : doubles) EXPECT_EQ(Fallback(d), Standard(d)) << Standard(d);

    // Random bit patterns cover every exponent and the fixed/scientific boundary.
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
        // NaNs are left out, so nothing here fixes how the fallback writes them.
        if (std::isnan(f)) continue;
        // Stops at the first mismatch instead of reporting thousands.
        ASSERT_EQ(Fallback(f), Standard(f)) << Standard(f);
    }
    for (int i = 0; i < 5000; ++i) {
        const double d = std::bit_cast<double>((static_cast<uint64_t>(rng()) << 32) | rng());
        if (std::isnan(d)) continue;
        ASSERT_EQ(Fallback(d), Standard(d)) << Standard(d);
    }
}

TEST(NumberChars, FallbackReportsATooSmallBuffer) {
    // "0.125" takes five characters, so three cannot hold it.
    char buf[3];
    auto r = engine::chars_fallback::ToChars(buf, buf + sizeof buf, 0.125f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
}

// Each text is read by both; the end pointer, the error and (on success) the value must agree.
TEST(NumberChars, FallbackParsesLikeTheStandard) {
    // Some texts are read in part: "12ab" gives 12 and stops at the a. Others are refused whole,
    // such as "+1" and "  1", as from_chars accepts neither a plus sign nor leading space.
    const std::vector<std::string> texts = {
        "1.5",  "-2.25", "0",     "  1", "+1",     "1e3",  "1E-3",  ".5",   "5.",     "1e",    "1e+",
        "abc",  "",      "-",     "inf", "-Infinity", "nan", "nan(0x1)", "1e999", "1e-999", "0x10",
        "12ab", "3.4e38", "1.5e-45", "7.0.1", "-.e1", "00012.50"};
    for (const std::string& t : texts) {
        const char* b = t.data();
        const char* e = t.data() + t.size();
        // No text here reads as -7, so a value left alone by a failed parse can be told from one
        // that was written.
        float want = -7.0f;
        float got = -7.0f;
        const auto rs = std::from_chars(b, e, want);
        const auto rf = engine::chars_fallback::FromChars(b, e, got);
        EXPECT_EQ(rf.ec, rs.ec) << '"' << t << '"';
        EXPECT_EQ(rf.ptr - b, rs.ptr - b) << '"' << t << '"';
        // A NaN never equals itself, so for it the error and end pointer checks have to do.
        if (rs.ec == std::errc() && !std::isnan(want)) EXPECT_EQ(got, want) << '"' << t << '"';
        if (rs.ec != std::errc()) EXPECT_EQ(got, -7.0f) << "a failed parse leaves the value alone: " << t;
    }
    double d = 0;
    auto r = engine::chars_fallback::FromChars("0.1", "0.1" + 3, d);
    EXPECT_EQ(r.ec, std::errc());
    // Exact equality shows that the double is read at full precision; 0.1 read as a float and
    // widened would differ.
    EXPECT_EQ(d, 0.1);
}

}  // namespace
