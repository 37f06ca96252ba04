/*
 * Works out where interface objects stand on the screen by passing rectangles from parent to
 * child. A root canvas centres its transform on the screen, and a RectTransform below it derives
 * its size and local position from its parent's rectangle. LateUpdate on a root canvas does this
 * for the whole tree in one downward pass, while a single read such as screenRect climbs first and
 * places the ancestors on its way back. Both routes end in Place, which also picks up moves made
 * directly on a transform. The CanvasGroup queries are a separate upward walk.
 */
#include "platform/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/ui.h"

namespace engine {
namespace {

Vec2 ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

// Groups above (and on) an object, nearest first, up to the first that ignores its parents.
void ForEachGroup(const SceneObject& object, const std::function<void(const CanvasGroup&)>& fn) {
    for (const SceneObject* o = &object; o; o = o->parentObject()) {
        bool stop = false;
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            // A disabled group neither counts nor stops the walk.
            if (!g->enabled()) continue;
            fn(*g);
            stop = stop || g->ignoreParentGroups;
        }
        // Tested after the inner loop, so groups sharing one object all count even when one of
        // them ignores its parents.
        if (stop) return;
    }
}

// A root canvas's own rectangle: the whole screen in canvas units, centred on the canvas.
Rect CanvasRect(const Canvas& canvas) {
    Vec2 s = canvas.size();
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

}  // namespace

// ---- Canvas ----

Canvas::Canvas() { all_.push_back(this); }

Canvas::~Canvas() {
    // Fills the gap with the last entry instead of shifting the rest, which is why all_ keeps no
    // order.
    auto it = std::find(all_.begin(), all_.end(), this);
    if (it == all_.end()) return;
    *it = all_.back();
    all_.pop_back();
}

float Canvas::scaleFactor() const {
    if (!scaleWithScreenSize || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    Vec2 screen = ScreenSize();
    if (screen == scaledScreen_ && referenceResolution == scaledReference_ &&
        matchWidthOrHeight == scaledMatch_ && screenMatchMode == scaledMode_)
        return scale_;
    const float byWidth = screen.x / referenceResolution.x;
    const float byHeight = screen.y / referenceResolution.y;
    // With a 540 x 3840 screen and a 1080 x 1920 reference the ratios are 0.5 and 2: Expand gives
    // 0.5, Shrink gives 2, and an even blend gives exp2((-1 + 1) / 2) = 1, where a plain average
    // would give 1.25.
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            scale_ = std::min(byWidth, byHeight);
            break;
        case ScreenMatchMode::Shrink:
            scale_ = std::max(byWidth, byHeight);
            break;
        case ScreenMatchMode::MatchWidthOrHeight:
            // Blending in log space keeps the scale fair between a wide and a tall screen.
            scale_ = std::exp2(
                math::Lerp(std::log2(byWidth), std::log2(byHeight), math::Clamp01(matchWidthOrHeight)));
            break;
    }
    scaledScreen_ = screen;
    scaledReference_ = referenceResolution;
    scaledMatch_ = matchWidthOrHeight;
    scaledMode_ = screenMatchMode;
    return scale_;
}

Vec2 Canvas::size() const { return ScreenSize() / scaleFactor(); }

bool Canvas::isRootCanvas() const {
    for (const SceneObject* o = gameObject().parentObject(); o; o = o->parentObject())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Keeps overwriting root on the way up, so the topmost canvas wins; with none above, the
    // canvas is its own root.
    for (SceneObject* o = gameObject().parentObject(); o; o = o->parentObject())
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::SyncTransform() const {
    if (!isRootCanvas()) return;
    Vec2 screen = ScreenSize();
    Transform& t = transform();
    t.MarkLaidOut();
    t.setPosition({screen.x * 0.5f, screen.y * 0.5f, 0.0f});
    t.setRotation(math::Identity());
    t.setLocalScale(Vec3(scaleFactor()));
}

void Canvas::LayoutNow() {
    SyncTransform();
    // One pass, parents before children, each rectangle worked out once from its parent's. Nothing
    // below this canvas is a root canvas.
    SceneObject& self = gameObject();
    if (self.children().empty()) return;
    // Also serves a nested canvas: its rectangle then comes from its own RectTransform, after the
    // ancestors have been placed.
    Rect below = RectTransform::RectBelow(self);
    for (auto& child : self.children()) RectTransform::LayoutSubtree(*child, below);
}

void Canvas::LayoutIfChanged() {
    const Vec2 screen = ScreenSize();
    const float scale = scaleFactor();
    const bool sameSettings =
        laidSettings_ == LayoutValue::version() && laidScreen_ == screen && laidScale_ == scale;
    // The cheap exit for an ordinary frame. The stored values start at ones that cannot match, so
    // the first call lays out.
    if (sameSettings && laidStructure_ == Runtime::structureVersion()) return;
    if (sameSettings && laidQuiet_ && Runtime::TreeSameSince(gameObject(), laidTree_) &&
        laidMoves_ == Transform::laidOutChanges() && laidStamp_ == transform().worldStamp()) {
        // Taking over the new structure version lets the next call leave by the first test instead
        // of comparing the tree again.
        laidStructure_ = Runtime::structureVersion();
        return;
    }
    const uint64_t movesBefore = Transform::laidOutChanges();
    LayoutNow();
    laidSettings_ = LayoutValue::version();
    laidStructure_ = Runtime::structureVersion();
    laidTree_ = Runtime::treeVersion();
    laidScreen_ = screen;
    laidScale_ = scale;
    laidMoves_ = Transform::laidOutChanges();
    // Quiet means the pass itself moved nothing. If the counter went from 40 to 43, the next
    // structure change forces another pass even when this part of the tree stayed the same.
    laidQuiet_ = laidMoves_ == movesBefore;
    laidStamp_ = transform().worldStamp();
}

void Canvas::Awake() { SyncTransform(); }

void Canvas::OnEnable() {
    UiSystem::Install();
    SyncTransform();
}

void Canvas::LateUpdate() {
    if (isRootCanvas()) LayoutIfChanged();
}

// ---- RectTransform ----

Rect RectTransform::ParentRect(const SceneObject& object) {
    const SceneObject* parent = object.parentObject();
    if (!parent) {
        // Outside any canvas the screen itself is the parent, in pixels.
        Vec2 s = ScreenSize();
        // The minimum corner is at the origin, unlike a canvas rectangle, which is centred on its
        // canvas.
        return {0, 0, s.x, s.y};
    }
    return RectBelow(*parent);
}

// Calls ParentRect, which calls back here one level up, until a root canvas, an object without a
// RectTransform or the top of the tree ends the climb. Placing happens as the calls return, so
// parents are placed before children.
Rect RectTransform::RectBelow(const SceneObject& parent) {
    if (const Canvas* canvas = parent.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        canvas->SyncTransform();
        return CanvasRect(*canvas);
    }
    if (const RectTransform* rt = parent.GetComponent<RectTransform>()) {
        Rect above = ParentRect(parent);
        rt->Place(above);
        return rt->RectIn(above);
    }
    // A parent with neither component gives an empty rectangle, so anchors below it add no size
    // and sizeDelta alone counts. LayoutSubtree passes down the same empty rectangle; the two must
    // agree.
    return {};
}

void RectTransform::LayoutSubtree(SceneObject& object, const Rect& parent) {
    Rect below{};
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) {
        rt->Place(parent);
        below = rt->RectIn(parent);
    }
    for (auto& child : object.children()) LayoutSubtree(*child, below);
}

Rect RectTransform::RectIn(const Rect& p) const {
    // Anchors (0, 0) to (1, 0) in a 1080 x 1920 parent with sizeDelta (-40, 100) give 1040 x 100;
    // a centred pivot then puts the minimum corner at (-520, -50).
    const Vec2 size = p.size() * (anchorMax.get() - anchorMin.get()) + sizeDelta.get();
    const Vec2 at = pivot;
    return {-at.x * size.x, -at.y * size.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->isRootCanvas())
        return CanvasRect(*canvas);
    return RectIn(ParentRect(gameObject()));
}

void RectTransform::Sync() const {
    if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        canvas->SyncTransform();
        return;
    }
    Place(ParentRect(gameObject()));
}

void RectTransform::Place(const Rect& p) const {
    // The reference point lies between the anchors at the pivot's fraction. In a centred 1080 x
    // 1920 parent, anchors (0, 0) to (1, 0) with pivot 0.5 give (0, -960).
    Vec2 reference = p.min() + p.size() * glm::mix(anchorMin.get(), anchorMax.get(), pivot.get());
    Transform& t = transform();
    t.MarkLaidOut();
    Vec3 local = t.localPosition();
    // On the first placing, a local position that differs from the expected one counts as a move,
    // so an object positioned through its transform stays there and its anchored position is
    // derived from that.
    if (!written_) {
        lastReference_ = reference;
        lastLocal_ = reference + anchored_;
    }
    // The move is measured from the old reference, because it was made under the old layout. If
    // the reference was 0, a tween set x to 30 and the reference is now 100, the anchored x
    // becomes 30 and the local x 130.
    if (local.x != lastLocal_.x || local.y != lastLocal_.y) anchored_ = Vec2(local) - lastReference_;
    local.x = reference.x + anchored_.x;
    local.y = reference.y + anchored_.y;
    t.setLocalPosition(local);
    lastLocal_ = Vec2(local);
    lastReference_ = reference;
    written_ = true;
}

Vec2 RectTransform::anchoredPosition() const {
    Sync();
    return anchored_;
}

void RectTransform::setAnchoredPosition(Vec2 p) {
    // A root canvas stays at the screen centre, so the value is only remembered.
    if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        canvas->SyncTransform();
        anchored_ = p;
        return;
    }
    // One look up the parents serves both placings: the first takes over any move made since the last
    // layout, and the parent's rectangle does not depend on where anything stands.
    const Rect above = ParentRect(gameObject());
    Place(above);
    anchored_ = p;
    // The first Place left lastLocal_ equal to the transform, so this one sees no outside move
    // that would overwrite p.
    Place(above);
}

void RectTransform::SetStretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    // Comes last because it places the object at once and needs the new anchors for that.
    setAnchoredPosition({0, 0});
}

Rect RectTransform::screenRect() const {
    Rect r;
    if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) {
        canvas->SyncTransform();
        r = CanvasRect(*canvas);
    } else {
        Rect above = ParentRect(gameObject());
        Place(above);
        r = RectIn(above);
    }
    const Transform& t = transform();
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    // Rotation can make any corner the outermost, so all four are transformed: a 100 x 50
    // rectangle turned by 90 degrees comes out as 50 x 100.
    for (Vec2 corner : {r.min(), Vec2(r.x + r.width, r.y), Vec2(r.x, r.y + r.height), r.max()}) {
        Vec3 w = t.TransformPoint(Vec3(corner, 0.0f));
        lo = glm::min(lo, Vec2(w));
        hi = glm::max(hi, Vec2(w));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void RectTransform::Awake() { Sync(); }

// ---- CanvasGroup ----

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    // With no group the object is fully opaque; two nested groups at 0.5 give 0.25.
    float a = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace engine
