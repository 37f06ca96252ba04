/*
 * Draws two line charts, one above the other, into an RGBA image in memory. DrawCurve turns the
 * table rows into two lists of points and calls Panel once for each; Panel maps levels and values
 * to pixels and draws grid, axes and points through Canvas. Line, Text and Fill all end in Set,
 * which drops pixels outside the image, so callers need no clipping of their own. Later drawing
 * covers earlier drawing.
 */
#include "tools/level_stats/curve_plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace app {

namespace {

constexpr int kWidth = 1000;
constexpr int kPanelHeight = 300;
constexpr int kLeft = 70, kRight = 30, kTop = 40, kGap = 70, kBottom = 50;
constexpr int kHeight = kTop + 2 * kPanelHeight + kGap + kBottom;

struct Colour {
    uint8_t r, g, b;
};
constexpr Colour kBackground{255, 255, 255}, kAxis{60, 60, 60}, kGrid{225, 225, 225},
    kShare{200, 60, 40}, kTaps{40, 90, 200}, kText{30, 30, 30};

// A 5x7 font for the labels: each glyph is seven rows of five bits, the top row first.
struct Glyph {
    char c;
    std::array<uint8_t, 7> rows;
};
constexpr Glyph kFont[] = {
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},    {'2', {14, 17, 1, 2, 4, 8, 31}},
    {'3', {30, 1, 1, 14, 1, 1, 30}},     {'4', {2, 6, 10, 18, 31, 2, 2}},   {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},     {'8', {14, 17, 17, 14, 17, 17, 14}},
    {'9', {14, 17, 17, 15, 1, 2, 12}},   {'%', {24, 25, 2, 4, 8, 19, 3}},   {'A', {14, 17, 17, 31, 17, 17, 17}},
    {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},    {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 25, 21, 19, 17, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
    {'P', {30, 17, 17, 30, 16, 16, 16}}, {'R', {30, 17, 17, 30, 20, 18, 17}}, {'S', {15, 16, 16, 14, 1, 1, 30}},
    {'T', {31, 4, 4, 4, 4, 4, 4}},       {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'C', {14, 17, 16, 16, 16, 17, 14}}, {'G', {14, 17, 16, 23, 17, 17, 15}},
    {'K', {17, 18, 20, 24, 20, 18, 17}}, {'U', {17, 17, 17, 17, 17, 17, 14}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'(', {2, 4, 8, 8, 8, 4, 2}},        {')', {8, 4, 2, 2, 2, 4, 8}},      {'-', {0, 0, 0, 31, 0, 0, 0}},
};

class Canvas {
  public:
    Canvas() {
        image_.width = kWidth;
        image_.height = kHeight;
        image_.pixels.assign(static_cast<size_t>(kWidth) * kHeight * 4, 255);
        Fill(0, 0, kWidth, kHeight, kBackground);
    }

    void Set(int x, int y, Colour c) {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        uint8_t* p = &image_.pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
    }
    void Fill(int x, int y, int w, int h, Colour c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Set(i, j, c);
    }
    void Line(int x0, int y0, int x1, int y1, Colour c, int thickness = 1) {
        // One step per pixel of the longer side, so the line has no holes. A line of zero length
        // has 0 steps: the tests below then avoid a division by zero and one dot is drawn.
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int s = 0; s <= steps; ++s) {
            const int x = steps ? x0 + (x1 - x0) * s / steps : x0;
            const int y = steps ? y0 + (y1 - y0) * s / steps : y0;
            Fill(x - thickness / 2, y - thickness / 2, thickness, thickness, c);
        }
    }
    // Text at scale 2 (10x14 pixels a glyph); `anchor` 0 left, 1 centre, 2 right of x.
    void Text(int x, int y, const std::string& text, Colour c, int anchor = 0) {
        const int scale = 2, advance = 6 * scale;
        // Each glyph takes 12 pixels with its gap. A three-letter text is 36 wide, so anchor 1
        // moves it 18 to the left and anchor 2 all 36.
        x -= anchor * static_cast<int>(text.size()) * advance / 2;
        for (char ch : text) {
            for (const Glyph& g : kFont)
                if (g.c == ch)
                    for (int row = 0; row < 7; ++row)
                        for (int col = 0; col < 5; ++col)
                            if (g.rows[static_cast<size_t>(row)] & (16 >> col))
                                Fill(x + col * scale, y + row * scale, scale, scale, c);
            // A character without a glyph, such as the space, draws nothing but still moves on, so
            // it shows as a gap.
            x += advance;
        }
    }
    // Moves the pixels out, so nothing may be drawn on the canvas afterwards.
    frontend::RgbaImage Take() { return std::move(image_); }

  private:
    frontend::RgbaImage image_;
};

// A value range of four whole ticks.
int RoundUp(double v) { return std::max(8, static_cast<int>(std::ceil(v / 4)) * 4); }

void Panel(Canvas& canvas, int top, const std::string& title, Colour colour, double most, const std::string& unit,
           int levels, const std::vector<std::pair<int, double>>& points) {
    const int plotWidth = kWidth - kLeft - kRight;
    // Level 1 sits on the left axis and the last level on the right edge: with 10 levels the step
    // is 900 / 9 = 100 pixels, so level 2 is at 170. A single level goes in the middle, which also
    // avoids dividing by zero.
    auto px = [&](int level) { return kLeft + (levels > 1 ? (level - 1) * plotWidth / (levels - 1) : plotWidth / 2); };
    // Image rows count downwards, so a larger value gives a smaller y: 0 lands on the bottom axis
    // and `most` on the top edge. `most` must be above zero.
    auto py = [&](double v) { return top + kPanelHeight - static_cast<int>(std::lround(v / most * kPanelHeight)); };
    for (int t = 0; t <= 4; ++t) {
        const double v = most * t / 4;
        canvas.Line(kLeft, py(v), kLeft + plotWidth, py(v), kGrid);
        canvas.Text(kLeft - 8, py(v) - 7, std::to_string(static_cast<long>(std::lround(v))) + unit, kText, 2);
    }
    const int tickEvery = levels > 50 ? 10 : levels > 20 ? 5 : 1;
    for (int level = 1; level <= levels; ++level)
        if (level == 1 || level % tickEvery == 0) {
            canvas.Line(px(level), top + kPanelHeight, px(level), top + kPanelHeight + 5, kAxis);
            canvas.Text(px(level), top + kPanelHeight + 10, std::to_string(level), kText, 1);
        }
    canvas.Line(kLeft, top, kLeft, top + kPanelHeight, kAxis);
    canvas.Line(kLeft, top + kPanelHeight, kLeft + plotWidth, top + kPanelHeight, kAxis);
    canvas.Text(kLeft, top - 24, title, colour);
    for (size_t i = 0; i < points.size(); ++i) {
        const int x = px(points[i].first), y = py(points[i].second);
        // Joins neighbouring entries of the list, so the line runs straight across a level that
        // was not measured.
        if (i > 0) canvas.Line(px(points[i - 1].first), py(points[i - 1].second), x, y, colour, 2);
        canvas.Fill(x - 3, y - 3, 7, 7, colour);
    }
}

}  // namespace

frontend::RgbaImage DrawCurve(const std::vector<StatsRow>& rows) {
    Canvas canvas;
    int levels = 1;
    double mostTaps = 0;
    std::vector<std::pair<int, double>> share, taps;
    for (const StatsRow& row : rows) {
        // Counted before unmeasured rows are skipped, so both panels keep the full level range and
        // such a level leaves its place on the axis empty.
        levels = std::max(levels, row.level);
        if (row.stats.outcome != LevelStats::Outcome::Measured) continue;
        share.push_back({row.level, 100.0 * row.stats.winShare()});
        taps.push_back({row.level, static_cast<double>(row.stats.fewestTaps.size())});
        mostTaps = std::max(mostTaps, taps.back().second);
    }
    Panel(canvas, kTop, "RANDOM PLAYS THAT WIN (%)", kShare, 100, "", levels, share);
    // RoundUp gives at least 8, so Panel does not divide by zero when no level was measured. A
    // most of 9 taps gives an axis up to 12, with ticks at 0, 3, 6, 9 and 12.
    Panel(canvas, kTop + kPanelHeight + kGap, "FEWEST TAPS THAT WIN", kTaps, RoundUp(mostTaps), "", levels, taps);
    canvas.Text(kWidth / 2, kHeight - 20, "LEVEL", kText, 1);
    return canvas.Take();
}

}  // namespace app
