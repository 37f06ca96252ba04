// Reading a frame out of the engine. Only presentation components are read (renderers, text, sprites,
// particles, the camera and the interface's draw list); nothing here knows a game type.
#include "frontend/common/scene_snapshot.h"

#include <algorithm>
#include <cmath>

#include "frontend/common/primitive_geometry.h"
#include "frontend/common/sprite_shapes.h"
#include "platform/camera.h"
#include "platform/particles.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/ui.h"

namespace frontend {
namespace {

using engine::Rgba;
using engine::Vec2;
using engine::Vec3;

// Colour multipliers of a control's look (normal, pressed, not interactable).
constexpr float kPressedTint = 0.78f;
constexpr float kDisabledTint = 0.78f;
constexpr float kDisabledAlpha = 0.5f;

template <class Fn>
void WalkActive(engine::SceneObject& o, Fn& fn) {
    // An inactive or destroyed object ends the walk for its whole subtree, so no object has to ask
    // its ancestors whether it is active. Parents are visited before their children.
    if (!o.activeSelf() || o.destroyed()) return;
    fn(o);
    for (auto& child : o.children()) WalkActive(*child, fn);
}

// Distance along the viewing direction, not in a straight line: objects on one plane parallel to
// the screen tie, and those behind the camera come out negative.
float DepthOf(const CameraView& cam, Vec3 p) { return glm::dot(p - cam.position, cam.forward); }

void AddMesh(engine::MeshRenderer& r, const CameraView& cam, SceneSnapshot& out) {
    if (!r.visible || !r.enabled() || r.mesh == engine::PrimitiveMesh::None) return;
    MeshDraw d;
    d.mesh = r.mesh;
    Vec3 size = r.meshSize;
    // Flat shapes keep a sliver of thickness so that their normals survive the scale.
    if (d.mesh == engine::PrimitiveMesh::Plane) size.y = 1.0f;
    if (d.mesh == engine::PrimitiveMesh::Quad) size.z = 1.0f;
    // The size is applied first, in the shape's own space, so the object's rotation and scale then
    // act on the sized shape.
    d.model = r.transform().localToWorldMatrix() * glm::scale(engine::Mat4(1.0f), size);
    d.color = r.EffectiveColor(0);
    d.outlineWidth = std::max(0.0f, r.EffectiveFloat("_OutlineWidth", 0, 0.0f));
    // The outline colour is looked up in the block for index 0 and, failing that, in the one for
    // index -1. If neither has it, the draw keeps its default colour. A mesh without an outline
    // skips both lookups.
    if (d.outlineWidth > 0.0f) {
        engine::MaterialPropertyBlock block;
        r.GetPropertyBlock(block, 0);
        if (block.HasColor("_OutlineColor")) {
            d.outlineColor = block.GetColor("_OutlineColor");
        } else {
            r.GetPropertyBlock(block, -1);
            if (block.HasColor("_OutlineColor")) d.outlineColor = block.GetColor("_OutlineColor");
        }
    }
    // The aspect picks a shared capsule mesh: a height of 2.1 over a width of 1 is rounded to 2.
    // It comes from meshSize alone, so the object's own scale does not change it.
    if (d.mesh == engine::PrimitiveMesh::Capsule) d.capsuleAspect = CapsuleAspect(r.meshSize);
    // Column 3 of the matrix is the object's origin in the world, so a large mesh is sorted by its
    // origin and not by its nearest point.
    d.depth = DepthOf(cam, Vec3(d.model[3]));
    // A mesh with no alpha is dropped together with its outline. From 0.999 upwards it counts as
    // opaque, so a small rounding loss does not move a solid mesh into the sorted list.
    if (d.color.a <= 0.0f) return;
    (d.color.a < 0.999f ? out.transparent : out.opaque).push_back(d);
}

void AddText(engine::TextMesh& t, const CameraView& cam, SceneSnapshot& out) {
    if (!t.visible || !t.enabled() || t.text.empty() || t.color.a <= 0.0f) return;
    WorldTextDraw d;
    d.text = t.text;
    d.position = t.transform().position();
    // The scale's sign is dropped, so text under a mirrored object keeps a positive height.
    d.height = WorldTextHeight(t.fontSize, t.characterSize, std::abs(t.transform().lossyScale().y));
    d.color = t.color;
    d.alignment = t.alignment;
    d.depth = DepthOf(cam, d.position);
    d.plate = t.plate;
    d.plateColor = t.plateColor;
    if (d.height > 0.0f) out.texts.push_back(std::move(d));
}

void AddSprite(engine::SpriteRenderer& s, const CameraView& cam, SceneSnapshot& out) {
    if (!s.enabled() || s.color.a <= 0.0f) return;
    SpriteDraw d;
    // A flip is a negative scale, which mirrors the sprite about its object's origin.
    Vec3 scale(s.size.x * (s.flipX ? -1.0f : 1.0f), s.size.y * (s.flipY ? -1.0f : 1.0f), 1.0f);
    d.model = s.transform().localToWorldMatrix() * glm::scale(engine::Mat4(1.0f), scale);
    d.color = s.color;
    d.sprite = s.sprite;
    d.sortingOrder = s.sortingOrder;
    d.depth = DepthOf(cam, Vec3(d.model[3]));
    out.sprites.push_back(std::move(d));
}

void AddParticles(engine::ParticleEffect& p, SceneSnapshot& out) {
    if (!p.enabled()) return;
    for (const engine::Particle& q : p.particles()) {
        ParticleDraw d;
        d.position = q.position;
        d.size = q.size;
        d.color = q.color;
        // The last third of a particle's life fades it out instead of letting it blink away.
        if (q.lifetime > 0.0f) {
            // With a lifetime of 3 seconds the fade begins when 0.99 seconds are left, and at
            // 0.495 the alpha is halved. Earlier values exceed 1 and are clamped. A particle
            // without a positive lifetime skips this division and keeps its alpha.
            float left = (q.lifetime - q.age) / (q.lifetime * 0.33f);
            d.color.a *= std::clamp(left, 0.0f, 1.0f);
        }
        if (d.color.a > 0.0f && d.size > 0.0f) out.particles.push_back(d);
    }
}

// The tint a control gives its target graphic.
Rgba ControlTint(const engine::Graphic& g) {
    auto tintOf = [](const engine::Selectable& s) {
        // Tested before the pressed state, so a control that is disabled while held down shows as
        // disabled.
        if (!s.IsInteractable()) return Rgba(kDisabledTint, kDisabledTint, kDisabledTint, kDisabledAlpha);
        if (s.isPressed()) return Rgba(kPressedTint, kPressedTint, kPressedTint, 1.0f);
        return Rgba(1, 1, 1, 1);
    };
    // Components are looked at where they are: gathering an object's controls into a list would
    // allocate for every graphic in every frame.
    using engine::detail::ComponentAs;
    // A control on the graphic's own object tints it when it targets this graphic or names no
    // target. One that targets another graphic is passed over.
    for (auto& c : g.gameObject().components()) {
        auto* s = ComponentAs<engine::Selectable>(c.get());
        if (!s || !s->enabled()) continue;
        engine::Graphic* target = s->targetGraphic.get();
        if (!target || target == &g) return tintOf(*s);
    }
    // Further up, a control must name this graphic explicitly, so a button's label under it is not
    // tinted just for being its child. The nearest such control decides.
    for (engine::SceneObject* o = g.gameObject().parentObject(); o; o = o->parentObject())
        for (auto& c : o->components())
            if (auto* s = ComponentAs<engine::Selectable>(c.get());
                s && s->enabled() && s->targetGraphic.get() == &g)
                return tintOf(*s);
    return Rgba(1, 1, 1, 1);
}

Rgba Multiply(Rgba a, Rgba b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void AddPolygonFan(std::vector<Vec2>& tri, Vec2 centre, const std::vector<Vec2>& ring) {
    // The ring is not closed here: callers that need a full outline repeat its first point at the
    // end. Writing the test as i + 1 also keeps an empty ring from wrapping below zero.
    for (size_t i = 0; i + 1 < ring.size(); ++i) tri.insert(tri.end(), {centre, ring[i], ring[i + 1]});
}

void AddRectTriangles(std::vector<Vec2>& tri, Vec2 lo, Vec2 hi) {
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    tri.insert(tri.end(), {lo, Vec2(hi.x, lo.y), hi, lo, hi, Vec2(lo.x, hi.y)});
}

bool IsRoundSprite(const std::string& sprite) {
    std::string s = sprite;
    // The parameter is unsigned char because tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s.find("circle") != std::string::npos || s.find("round") != std::string::npos ||
           s.find("dot") != std::string::npos;
}

}  // namespace

void SceneSnapshot::Clear() {
    camera = CameraView{};
    opaque.clear();
    transparent.clear();
    texts.clear();
    sprites.clear();
    particles.clear();
    ui.clear();
}

size_t SceneSnapshot::outlinedCount() const {
    size_t n = 0;
    for (auto& d : opaque) n += d.outlineWidth > 0.0f;
    for (auto& d : transparent) n += d.outlineWidth > 0.0f;
    return n;
}

// A font size of 0 or less counts as 10. Size 20 with character size 0.5 under a scale of 2 gives
// a height of 2.
float WorldTextHeight(int fontSize, float characterSize, float objectScale) {
    float size = fontSize > 0 ? static_cast<float>(fontSize) : 10.0f;
    return std::max(0.0f, characterSize * size / 10.0f * objectScale);
}

CameraView ReadCamera(engine::Runtime& runtime) {
    CameraView v;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        // Without a main camera, the first enabled one met in the walk is taken. The callback
        // cannot stop the walk, so it returns at once for the remaining objects.
        runtime.ForEachObject([&](engine::SceneObject& o) {
            if (cam) return;
            if (auto* c = o.GetComponent<engine::Camera>(); c && c->enabled()) cam = c;
        });
    }
    if (!cam) return v;
    v.found = true;
    v.view = cam->viewMatrix();
    v.projection = cam->projectionMatrix();
    v.position = cam->transform().position();
    v.right = cam->transform().right();
    v.up = cam->transform().up();
    v.forward = cam->transform().forward();
    v.clearColor = cam->backgroundColor;
    return v;
}

// Returns a plain triangle list, three points per triangle, empty when nothing shows. The fill
// type is decided first, then a round sprite name, then the sliced look; what is left is a plain
// rectangle. A round name therefore wins over slicing.
std::vector<Vec2> ImageTriangles(const engine::Rect& rect, engine::ImageType type, engine::FillMethod method,
                                 int origin, bool clockwise, float fill, const std::string& sprite) {
    std::vector<Vec2> tri;
    if (rect.width <= 0 || rect.height <= 0) return tri;
    Vec2 lo = rect.min(), hi = rect.max();
    if (type == engine::ImageType::Filled) {
        fill = std::clamp(fill, 0.0f, 1.0f);
        if (fill <= 0.0f) return tri;
        switch (method) {
            case engine::FillMethod::Horizontal:
            case engine::FillMethod::Vertical: {
                // Origin 1 fills from the right or the top end.
                const int axis = method == engine::FillMethod::Horizontal ? 0 : 1;
                // At a fill of 0.25, an image spanning 0 to 200 covers 0 to 50, or 150 to 200 with
                // origin 1.
                const float length = (axis == 0 ? rect.width : rect.height) * fill;
                if (origin == 1)
                    lo[axis] = hi[axis] - length;
                else
                    hi[axis] = lo[axis] + length;
                AddRectTriangles(tri, lo, hi);
                return tri;
            }
            default:
                break;
        }
        // A full sweep is the whole rectangle, so two triangles give it with exact corners.
        if (fill >= 1.0f) {
            AddRectTriangles(tri, lo, hi);
            return tri;
        }
        // Radial fills sweep around a pivot (the centre, an edge's middle or a corner) from the origin's
        // side, clockwise or not; 90 and 180 degree fills cover the angles [low, low + span].
        constexpr float kPi = engine::math::kPi;
        float span = method == engine::FillMethod::Radial90    ? kPi / 2
                     : method == engine::FillMethod::Radial180 ? kPi
                                                               : 2 * kPi;
        // The second modulo brings negative origins into the tables' range: -1 becomes 3.
        origin = ((origin % 4) + 4) % 4;
        Vec2 pivot = rect.center();
        float start = 0;
        // Angles grow anticlockwise with y pointing up, so a clockwise sweep subtracts.
        const float dir = clockwise ? -1.0f : 1.0f;
        if (method == engine::FillMethod::Radial360) {
            static constexpr float kStarts[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
            start = kStarts[origin];
        } else {
            // Pivots are fractions of the rectangle, and each is paired by index with the low
            // angle whose span looks into the rectangle. For a 90 degree fill, origin 2 is the top
            // right corner and covers -180 to -90 degrees. Reordering one table without its
            // partner would aim the sweep outside.
            static constexpr Vec2 kPivots180[4] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
            static constexpr float kLow180[4] = {0, -kPi / 2, kPi, kPi / 2};
            static constexpr Vec2 kPivots90[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static constexpr float kLow90[4] = {0, -kPi / 2, -kPi, kPi / 2};
            bool half = method == engine::FillMethod::Radial180;
            pivot = lo + (half ? kPivots180 : kPivots90)[origin] * rect.size();
            float low = (half ? kLow180 : kLow90)[origin];
            // A clockwise sweep starts at the high end and runs down, so both directions cover the
            // same angles when full.
            start = clockwise ? low + span : low;
        }
        // The number of steps follows the swept angle, about 48 for a whole turn, with at least
        // two for a thin slice.
        const int steps = std::max(2, static_cast<int>(48 * fill * span / (2 * kPi)) + 1);
        std::vector<Vec2> ring;
        for (int i = 0; i <= steps; ++i) {
            float a = start + dir * span * fill * static_cast<float>(i) / steps;
            Vec2 d(std::cos(a), std::sin(a));
            // Walk from the pivot to the rectangle's border along d.
            float t = INFINITY;
            // The nearer of the two edges is where the ray leaves. From the centre of a 200 by 100
            // rectangle at 45 degrees, the side is about 141 away and the top about 71, so 71
            // counts. An axis the ray hardly moves along is skipped to avoid dividing by almost
            // nothing; the other axis then still bounds t.
            for (int axis = 0; axis < 2; ++axis) {
                if (std::abs(d[axis]) < 1e-6f) continue;
                float edge = d[axis] > 0 ? hi[axis] : lo[axis];
                t = std::min(t, (edge - pivot[axis]) / d[axis]);
            }
            ring.push_back(pivot + d * std::max(0.0f, t));
        }
        AddPolygonFan(tri, pivot, ring);
        return tri;
    }
    if (IsRoundSprite(sprite)) {
        std::vector<Vec2> ring;
        Vec2 c = rect.center(), h = rect.size() * 0.5f;
        // The 41st point falls on the first one and closes the ring. Separate half sizes for x and
        // y make an ellipse in a rectangle that is not square.
        for (int i = 0; i <= 40; ++i) {
            float a = 2.0f * engine::math::kPi * static_cast<float>(i) / 40.0f;
            ring.push_back(c + Vec2(std::cos(a) * h.x, std::sin(a) * h.y));
        }
        AddPolygonFan(tri, c, ring);
        return tri;
    }
    if (type == engine::ImageType::Sliced) {
        // 18 percent of the shorter side: 9 for 100 by 50. Staying below half keeps the corner
        // centres from crossing.
        float radius = std::min(rect.width, rect.height) * 0.18f;
        std::vector<Vec2> ring;
        // Listed anticlockwise from the top right, to match the angles below: corner c draws the
        // quarter turn that starts at c times 90 degrees. The straight sides come from joining the
        // end of one arc to the start of the next.
        const Vec2 corners[4] = {{hi.x - radius, hi.y - radius},
                                 {lo.x + radius, hi.y - radius},
                                 {lo.x + radius, lo.y + radius},
                                 {hi.x - radius, lo.y + radius}};
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i <= 6; ++i) {
                float a = engine::math::kPi * 0.5f * (static_cast<float>(c) + static_cast<float>(i) / 6.0f);
                ring.push_back(corners[c] + Vec2(std::cos(a), std::sin(a)) * radius);
            }
        ring.push_back(ring.front());
        AddPolygonFan(tri, rect.center(), ring);
        return tri;
    }
    AddRectTriangles(tri, lo, hi);
    return tri;
}

void TakeSnapshot(engine::Runtime& runtime, SceneSnapshot& out) {
    out.Clear();
    // The camera is read before the walk because the depths of meshes, texts and sprites are
    // measured from it.
    out.camera = ReadCamera(runtime);
    const CameraView& cam = out.camera;
    // Most components are the game's own behaviours, which none of these casts finds: the engine's
    // table of casts by dynamic type answers them without comparing type names every frame.
    using engine::detail::ComponentAs;
    auto visit = [&](engine::SceneObject& o) {
        for (auto& c : o.components()) {
            engine::Component* comp = c.get();
            if (auto* r = ComponentAs<engine::MeshRenderer>(comp))
                AddMesh(*r, cam, out);
            else if (auto* t = ComponentAs<engine::TextMesh>(comp))
                AddText(*t, cam, out);
            else if (auto* s = ComponentAs<engine::SpriteRenderer>(comp))
                AddSprite(*s, cam, out);
            else if (auto* p = ComponentAs<engine::ParticleEffect>(comp))
                AddParticles(*p, out);
        }
    };
    for (auto& root : runtime.persistentScene().roots()) WalkActive(*root, visit);
    for (auto& root : runtime.activeScene().roots()) WalkActive(*root, visit);

    // Blended shapes need the ones behind them drawn first. The sorts are stable, so items at
    // equal depth keep the order of the walk and do not swap from frame to frame. Opaque meshes
    // are left in walk order.
    auto farFirst = [](const auto& a, const auto& b) { return a.depth > b.depth; };
    std::stable_sort(out.transparent.begin(), out.transparent.end(), farFirst);
    std::stable_sort(out.texts.begin(), out.texts.end(), farFirst);
    // The sorting order outranks depth: a sprite of order 1 is drawn after one of order 0 even
    // when it is farther away.
    std::stable_sort(out.sprites.begin(), out.sprites.end(), [](const SpriteDraw& a, const SpriteDraw& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.depth > b.depth;
    });

    engine::InputField* focused = engine::UiSystem::focusedInputField();
    // Interface items stay in the order of the draw list; nothing sorts them afterwards.
    for (const engine::UiDrawItem& item : engine::UiSystem::DrawList()) {
        engine::Graphic* g = item.graphic;
        if (!g || item.alpha <= 0.0f) continue;
        const Rgba tint = ControlTint(*g);
        Rgba color = Multiply(g->color, tint);
        // The item's alpha replaces the product from Multiply, so the graphic's own alpha is not
        // applied here. A disabled control at item alpha 0.8 comes out at 0.4.
        color.a = item.alpha * tint.a;
        if (color.a <= 0.0f) continue;
        UiItem ui;
        engine::Component* comp = g;
        if (auto* text = ComponentAs<engine::Text>(comp)) {
            bool caret = focused && focused->textComponent.get() == text;
            // An empty text is normally dropped, but the one belonging to the focused input field
            // must stay so that its caret can be drawn.
            if (text->text.empty() && !caret) continue;
            ui.kind = UiItem::Kind::Text;
            ui.text.text = text->text;
            ui.text.rect = item.screenRect;
            ui.text.pixelSize = text->fontSize * std::abs(text->transform().lossyScale().y);
            ui.text.color = color;
            ui.text.alignment = text->alignment;
            ui.text.wrap = text->enableWordWrapping;
            ui.text.caret = caret;
            if (ui.text.pixelSize <= 0.0f) continue;
        } else if (auto* image = ComponentAs<engine::Image>(comp)) {
            // Filled images go past the sprite's own shapes, since their outline depends on the
            // fill amount. A sprite for which SpriteShapes gives nothing falls through to the
            // general outline below.
            if (image->type != engine::ImageType::Filled && !image->sprite.empty()) {
                std::vector<UiShape> drawn = SpriteShapes(image->sprite, item.screenRect, color);
                if (!drawn.empty()) {
                    for (UiShape& shape : drawn) {
                        // One image can become several items, pushed in the order SpriteShapes
                        // returned them. The kind is set for text alone, so shapes rely on the
                        // default kind of UiItem.
                        UiItem part;
                        part.shape = std::move(shape);
                        out.ui.push_back(std::move(part));
                    }
                    continue;
                }
            }
            ui.shape.triangles =
                ImageTriangles(item.screenRect, image->type, image->fillMethod, image->fillOrigin,
                               image->fillClockwise, image->fillAmount, image->sprite);
            ui.shape.color = color;
            if (ui.shape.triangles.empty()) continue;
        } else {
            continue;  // other graphics have no look of their own
        }
        out.ui.push_back(std::move(ui));
    }
}

}  // namespace frontend
