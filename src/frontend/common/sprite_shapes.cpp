// Each picture is laid out on a unit square (or the whole rectangle, for buttons and panels) and made
// of a few filled discs, polygons, strokes and rounded rectangles.
#include "frontend/common/sprite_shapes.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace frontend {
namespace {

using engine::Rect;
using engine::Rgba;
using engine::Vec2;

constexpr float kPi = engine::math::kPi;

// The comparison is case-sensitive; SpriteShapes lowers the name first, so the words passed here
// must be lower case.
bool Has(const std::string& name, const char* word) { return name.find(word) != std::string::npos; }

// Builds shapes in a square frame: (0, 0) is the square's bottom-left, (1, 1) its top-right.
class Painter {
  public:
    // With `square`, the frame is the largest centred square: a 200 by 100 rectangle gives a side
    // of 100 starting 50 in from the left, so discs stay round. Otherwise unit coordinates span
    // the whole rectangle and stretch with it.
    Painter(const Rect& rect, Rgba tint, bool square) : tint_(tint) {
        if (square) {
            float side = std::min(rect.width, rect.height);
            origin_ = rect.center() - Vec2(side * 0.5f);
            size_ = Vec2(side);
        } else {
            origin_ = rect.min();
            size_ = rect.size();
        }
    }

    Vec2 At(Vec2 unit) const { return origin_ + unit * size_; }

    // Fills the ring with a fan around the average of its points, one triangle per edge, the
    // modulo closing the last one. Each edge must be visible from that average, which holds for
    // convex rings; a deeply notched outline would spill outside itself. Rings of fewer than three
    // points add nothing.
    void Polygon(const std::vector<Vec2>& ring, Rgba color) {
        if (ring.size() < 3) return;
        UiShape& s = Begin(color);
        Vec2 c(0.0f);
        for (Vec2 p : ring) c += p;
        c /= static_cast<float>(ring.size());
        for (size_t i = 0; i < ring.size(); ++i)
            s.triangles.insert(s.triangles.end(), {At(c), At(ring[i]), At(ring[(i + 1) % ring.size()])});
    }
    // The radii are in unit coordinates, so a frame that isn't square stretches the result. The
    // default 40 segments put a point every 9 degrees.
    void Ellipse(Vec2 centre, Vec2 radius, Rgba color, int segments = 40) {
        std::vector<Vec2> ring;
        for (int i = 0; i < segments; ++i) {
            float a = 2.0f * kPi * static_cast<float>(i) / segments;
            ring.push_back(centre + Vec2(std::cos(a), std::sin(a)) * radius);
        }
        Polygon(ring, color);
    }
    void Disc(Vec2 centre, float radius, Rgba color) { Ellipse(centre, Vec2(radius), color); }
    // A thick line from a to b.
    void Stroke(Vec2 a, Vec2 b, float width, Rgba color) {
        Vec2 d = b - a;
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        // Equal end points give no direction, and the division below would be by zero.
        if (len <= 0) return;
        // Perpendicular to the line and half the width long: from (0, 0) to (1, 0) with width 0.2
        // it is (0, 0.1). The ends are cut flat at a and b.
        Vec2 n = Vec2(-d.y, d.x) / len * (width * 0.5f);
        Polygon({a + n, b + n, b - n, a - n}, color);
    }
    // A thick circular arc from angle a0 to a1 (radians).
    void Arc(Vec2 centre, float radius, float width, float a0, float a1, Rgba color) {
        // Each step is a quad and a shape of its own, sharing an edge with its neighbour. The band
        // is centred on `radius`, half the width to either side.
        const int steps = 24;
        for (int i = 0; i < steps; ++i) {
            float t0 = a0 + (a1 - a0) * static_cast<float>(i) / steps;
            float t1 = a0 + (a1 - a0) * static_cast<float>(i + 1) / steps;
            Vec2 d0(std::cos(t0), std::sin(t0)), d1(std::cos(t1), std::sin(t1));
            float ri = radius - width * 0.5f, ro = radius + width * 0.5f;
            Polygon({centre + d0 * ri, centre + d0 * ro, centre + d1 * ro, centre + d1 * ri}, color);
        }
    }
    void Star(Vec2 centre, float outer, float inner, int points, Rgba color) {
        // Drawn as a centre fan of its points so that the concave outline fills correctly.
        UiShape& s = Begin(color);
        for (int i = 0; i < points * 2; ++i) {
            // Starts at the top and alternates outer and inner points, so five points make ten
            // triangles of 36 degrees each.
            float a0 = kPi / 2 + kPi * static_cast<float>(i) / points;
            float a1 = kPi / 2 + kPi * static_cast<float>(i + 1) / points;
            float r0 = i % 2 == 0 ? outer : inner, r1 = i % 2 == 0 ? inner : outer;
            s.triangles.insert(s.triangles.end(),
                               {At(centre), At(centre + Vec2(std::cos(a0), std::sin(a0)) * r0),
                                At(centre + Vec2(std::cos(a1), std::sin(a1)) * r1)});
        }
    }
    // A rounded rectangle over the whole frame; `radius` in units of the frame's shorter side.
    void RoundedRect(Vec2 lo, Vec2 hi, float radius, Rgba color) {
        // The radius is worked out in pixels and capped at half the shorter side, then turned back
        // into unit coordinates for each axis, which keeps corners circular in a stretched frame.
        // In a 200 by 100 frame, a radius of 0.5 over the full area is 50 pixels, or (0.25, 0.5)
        // in units, giving a pill.
        float shorter = std::min((hi.x - lo.x) * size_.x, (hi.y - lo.y) * size_.y);
        float rPixels = std::min(radius * std::min(size_.x, size_.y), shorter * 0.5f);
        Vec2 r(rPixels / size_.x, rPixels / size_.y);
        std::vector<Vec2> ring;
        // Corner centres run counter-clockwise from the top right, matching the quarter turn that
        // starts at c * 90 degrees below; another order would make the ring cross itself.
        const Vec2 corners[4] = {{hi.x - r.x, hi.y - r.y},
                                 {lo.x + r.x, hi.y - r.y},
                                 {lo.x + r.x, lo.y + r.y},
                                 {hi.x - r.x, lo.y + r.y}};
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i <= 6; ++i) {
                float a = kPi * 0.5f * (static_cast<float>(c) + static_cast<float>(i) / 6.0f);
                ring.push_back(corners[c] + Vec2(std::cos(a) * r.x, std::sin(a) * r.y));
            }
        Polygon(ring, color);
    }

    // Moves the shapes out, so it is the last call made on a painter.
    std::vector<UiShape> Take() { return std::move(shapes_); }

  private:
    // The reference points into `shapes_` and holds only until the next shape is begun, so a
    // caller adds its triangles before starting another. The tint is multiplied in here, alpha
    // included.
    UiShape& Begin(Rgba color) {
        shapes_.push_back(
            UiShape{{}, {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a}});
        return shapes_.back();
    }
    Rgba tint_;
    Vec2 origin_{0.0f}, size_{1.0f};
    std::vector<UiShape> shapes_;
};

const Rgba kWhite{1, 1, 1, 1};
const Rgba kInk{0.16f, 0.12f, 0.1f, 1};
const Rgba kFace{1.0f, 0.82f, 0.22f, 1};

// Shapes are painted in the order they are added, so the discs go from largest to smallest and the
// highlight comes last.
void Coin(Painter& p) {
    p.Disc({0.5f, 0.5f}, 0.48f, {0.80f, 0.55f, 0.08f, 1});
    p.Disc({0.5f, 0.5f}, 0.39f, {0.99f, 0.80f, 0.20f, 1});
    p.Disc({0.5f, 0.5f}, 0.28f, {0.93f, 0.68f, 0.12f, 1});
    p.Ellipse({0.38f, 0.64f}, {0.08f, 0.05f}, {1.0f, 0.95f, 0.7f, 0.9f});
}

void Gem(Painter& p) {
    p.Polygon({{0.5f, 0.04f}, {0.95f, 0.6f}, {0.78f, 0.86f}, {0.22f, 0.86f}, {0.05f, 0.6f}},
              {0.15f, 0.45f, 0.95f, 1});
    p.Polygon({{0.22f, 0.86f}, {0.78f, 0.86f}, {0.95f, 0.6f}, {0.05f, 0.6f}}, {0.45f, 0.75f, 1.0f, 1});
    p.Polygon({{0.5f, 0.04f}, {0.7f, 0.6f}, {0.3f, 0.6f}}, {0.3f, 0.6f, 1.0f, 1});
}

// The eyes come from the first word that matches, while the grin and party extras are tested
// separately and can join any of them.
void Face(Painter& p, const std::string& name) {
    // Both discs reach 0.94 at the top, but this one goes down to 0.02 and the face only to 0.06,
    // which leaves a dark rim along the bottom.
    p.Disc({0.5f, 0.48f}, 0.46f, {0.85f, 0.6f, 0.1f, 1});
    p.Disc({0.5f, 0.5f}, 0.44f, kFace);
    if (Has(name, "sunglass")) {
        p.Stroke({0.16f, 0.62f}, {0.84f, 0.62f}, 0.05f, kInk);
        p.RoundedRect({0.2f, 0.5f}, {0.46f, 0.68f}, 0.08f, kInk);
        p.RoundedRect({0.54f, 0.5f}, {0.8f, 0.68f}, 0.08f, kInk);
    } else if (Has(name, "star")) {
        p.Star({0.34f, 0.6f}, 0.11f, 0.05f, 5, {0.95f, 0.25f, 0.2f, 1});
        p.Star({0.66f, 0.6f}, 0.11f, 0.05f, 5, {0.95f, 0.25f, 0.2f, 1});
    } else {
        p.Ellipse({0.36f, 0.62f}, {0.05f, 0.08f}, kInk);
        p.Ellipse({0.64f, 0.62f}, {0.05f, 0.08f}, kInk);
    }
    // The smile: a filled lower half-disc, with teeth for a grin.
    std::vector<Vec2> mouth;
    // From pi to 2 pi the sine is never positive, so the points trace the lower half and the
    // closing edge forms the flat upper lip.
    for (int i = 0; i <= 16; ++i) {
        float a = kPi + kPi * static_cast<float>(i) / 16.0f;
        mouth.push_back(Vec2(0.5f, 0.4f) + Vec2(std::cos(a) * 0.24f, std::sin(a) * 0.17f));
    }
    p.Polygon(mouth, kInk);
    if (Has(name, "grin")) p.Polygon({{0.28f, 0.4f}, {0.72f, 0.4f}, {0.68f, 0.34f}, {0.32f, 0.34f}}, kWhite);
    if (Has(name, "party")) {
        p.Polygon({{0.6f, 0.8f}, {0.88f, 0.74f}, {0.84f, 0.94f}}, {0.3f, 0.7f, 1.0f, 1});
        p.Disc({0.84f, 0.95f}, 0.04f, {0.95f, 0.3f, 0.5f, 1});
    }
}

// The teeth start at 0.2, inside the body's radius of 0.3, so no gap shows at their base. The hub
// has its own fixed colour and must come last to stay visible.
void Gear(Painter& p, Rgba color) {
    for (int i = 0; i < 8; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / 8.0f;
        Vec2 d(std::cos(a), std::sin(a));
        p.Stroke(Vec2(0.5f) + d * 0.2f, Vec2(0.5f) + d * 0.4f, 0.13f, color);
    }
    p.Disc({0.5f, 0.5f}, 0.3f, color);
    p.Disc({0.5f, 0.5f}, 0.12f, {0.3f, 0.3f, 0.38f, 1});
}

}  // namespace

// The first matching test wins, so their order matters: a name with both "emoji" and "star"
// becomes a face, and one with "coin" and "button" a plain coin. An unmatched name gives an empty
// list.
std::vector<UiShape> SpriteShapes(const std::string& sprite, const Rect& rect, Rgba tint) {
    std::string name = sprite;
    // Taking the character as unsigned matters because tolower is undefined for negative values
    // other than EOF.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // Rejecting empty rectangles here also keeps RoundedRect from dividing by a zero frame size.
    if (name.empty() || rect.width <= 0 || rect.height <= 0) return {};

    if (Has(name, "panel") || Has(name, "window")) {
        Painter p(rect, tint, false);
        p.RoundedRect({0, 0}, {1, 1}, 0.06f, kWhite);
        return p.Take();
    }
    if (Has(name, "switch_on") || Has(name, "switch_off")) {
        Painter p(rect, tint, false);
        // Both switch states get the same pill, so only the tint can tell them apart.
        p.RoundedRect({0, 0}, {1, 1}, 0.5f, kWhite);
        return p.Take();
    }
    if (Has(name, "gold") || Has(name, "coin")) {
        Painter p(rect, tint, true);
        Coin(p);
        return p.Take();
    }
    if (Has(name, "gem") || Has(name, "diamond")) {
        Painter p(rect, tint, true);
        Gem(p);
        return p.Take();
    }
    if (Has(name, "emoji")) {
        Painter p(rect, tint, true);
        Face(p, name);
        return p.Take();
    }
    if (Has(name, "star")) {
        Painter p(rect, tint, true);
        p.Star({0.5f, 0.48f}, 0.48f, 0.2f, 5, {1.0f, 0.8f, 0.2f, 1});
        return p.Take();
    }
    if (Has(name, "button") || Has(name, "ability")) {
        Painter p(rect, tint, false);
        // A raised button: a darker lip under the face.
        p.RoundedRect({0, 0}, {1, 1}, 0.22f, {0.7f, 0.7f, 0.7f, 1});
        // Starting 0.07 up leaves the lip showing below: 7 pixels on a button 100 tall.
        p.RoundedRect({0, 0.07f}, {1, 1}, 0.22f, kWhite);
        // The icon gets a painter of its own, square within the middle 60 percent: 60 pixels on a
        // 200 by 100 button. Its tint carries only the alpha, so the glyph fades with the button
        // but keeps its own colours.
        Painter icon(engine::Rect{rect.x + rect.width * 0.2f, rect.y + rect.height * 0.24f, rect.width * 0.6f,
                                  rect.height * 0.6f},
                     Rgba(1, 1, 1, tint.a), true);
        const Rgba glyph{0.25f, 0.27f, 0.35f, 1};
        if (Has(name, "close")) {
            icon.Stroke({0.2f, 0.2f}, {0.8f, 0.8f}, 0.16f, kWhite);
            icon.Stroke({0.2f, 0.8f}, {0.8f, 0.2f}, 0.16f, kWhite);
        } else if (Has(name, "settings")) {
            Gear(icon, glyph);
        } else if (Has(name, "retake") || Has(name, "undo")) {
            // Sweeps 270 degrees, from -162 to 108, leaving the gap at the upper left where the
            // arrowhead goes.
            icon.Arc({0.5f, 0.45f}, 0.32f, 0.12f, -kPi * 0.9f, kPi * 0.6f, glyph);
            icon.Polygon({{0.02f, 0.62f}, {0.36f, 0.66f}, {0.16f, 0.92f}}, glyph);
        } else if (Has(name, "slot")) {
            icon.RoundedRect({0.1f, 0.1f}, {0.9f, 0.9f}, 0.15f, glyph);
            icon.Stroke({0.5f, 0.25f}, {0.5f, 0.75f}, 0.14f, kWhite);
            icon.Stroke({0.25f, 0.5f}, {0.75f, 0.5f}, 0.14f, kWhite);
        } else if (Has(name, "instant")) {
            // The bolt is two triangles overlapping between 0.45 and 0.55, since its notched
            // outline wouldn't suit a single fan.
            icon.Polygon({{0.58f, 1.0f}, {0.2f, 0.45f}, {0.48f, 0.45f}}, {1.0f, 0.75f, 0.1f, 1});
            icon.Polygon({{0.52f, 0.55f}, {0.8f, 0.55f}, {0.42f, 0.0f}}, {1.0f, 0.75f, 0.1f, 1});
        }
        std::vector<UiShape> shapes = p.Take();
        // Appended after the button's shapes so that the glyph lies on top; a name without a known
        // glyph adds nothing.
        for (auto& s : icon.Take()) shapes.push_back(std::move(s));
        return shapes;
    }
    return {};
}

}  // namespace frontend
