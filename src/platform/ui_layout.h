// Interface layout: canvases (the screen-space roots of interface trees), rect transforms (a widget's
// rectangle, anchored inside its parent's) and canvas groups (fade and input switches for a subtree).
//
// An overlay canvas keeps its own transform at the centre of the screen, scaled by its scale factor,
// so the world position of any interface object is its pivot in screen pixels (origin bottom-left),
// and moving an interface object's transform (a slide tween) moves the widget. A rect transform keeps
// its anchored position and writes the matching local position whenever the layout is read; a move of
// the transform made by anyone else is taken over into the anchored position.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/ui_types.h"

namespace engine {

// A rectangle setting: reads like the value it holds, and an assignment that changes it tells the
// layout that rectangles have to be worked out again.
class LayoutValue {
  public:
    LayoutValue(Vec2 v) : v_(v) {}  // NOLINT: reads and assigns like a Vec2
    LayoutValue(const LayoutValue&) = default;
    LayoutValue& operator=(const LayoutValue& other) { return *this = other.v_; }
    LayoutValue& operator=(Vec2 v) {
        if (v != v_) {
            v_ = v;
            ++version_;
        }
        return *this;
    }
    operator Vec2() const { return v_; }  // NOLINT
    Vec2 get() const { return v_; }

    // Counts the changes of every rectangle setting.
    static uint64_t version() { return version_; }

  private:
    Vec2 v_;
    static inline uint64_t version_ = 1;
};

enum class RenderMode { ScreenSpaceOverlay };

// How a canvas that scales with the screen fits its reference resolution: matching the width, the height
// or a blend of both (matchWidthOrHeight); Expand, so that the whole reference area stays on screen
// whatever the aspect (the smaller of the two ratios); Shrink, so that it fills the screen (the larger).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// The root of an interface tree, drawn over the 3D scene. Canvas units follow a reference resolution
// (1080 x 1920) scaled to the screen as its match mode says. Later canvases with a higher sortingOrder
// draw on top.
class Canvas : public Behaviour {
  public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool scaleWithScreenSize = true;  // false: one canvas unit per pixel
    Vec2 referenceResolution{1080.0f, 1920.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // 0 matches the width, 1 the height

    Canvas();
    ~Canvas() override;
    // Every canvas in memory, of every runtime, in no particular order: the interface finds the
    // canvases that draw among these, not by a walk of the scene.
    static const std::vector<Canvas*>& All() { return all_; }

    float scaleFactor() const;
    // The canvas rectangle in canvas units (the whole screen).
    Vec2 size() const;
    // No canvas above it: it owns the screen. Canvases inside another are laid out by their parent.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Places the canvas on the screen (root canvases only).
    void SyncTransform() const;
    // Lays out every rect transform below the canvas.
    void LayoutNow();
    // Lays out only when something that decides a rectangle changed since the canvas last did: a
    // rectangle setting, the screen or the canvas scale, or the tree (objects added, moved, activated).
    // A move of an interface object's transform alone changes no rectangle; it is taken over into the
    // anchored position when the object is next laid out or read. A structure change that leaves the
    // canvas's part of the tree as it was (the objects below it and above it: an object turned on or
    // off, a component started, anything done elsewhere) needs no layout when the last one wrote
    // nothing and no transform it placed has changed since: laying out again would write nothing.
    void LayoutIfChanged();

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

  private:
    // The scale factor is asked for by every rectangle laid out; it is worked out again only when the
    // screen or the scaling settings differ from the last time.
    mutable Vec2 scaledScreen_{-1.0f};
    mutable Vec2 scaledReference_{-1.0f};
    mutable float scaledMatch_ = -1.0f;
    mutable ScreenMatchMode scaledMode_ = ScreenMatchMode::MatchWidthOrHeight;
    mutable float scale_ = 1.0f;
    uint64_t laidSettings_ = 0;
    uint64_t laidStructure_ = 0;
    uint64_t laidTree_ = 0;
    uint64_t laidMoves_ = 0;   // Transform::laidOutChanges() after the last layout
    uint32_t laidStamp_ = 0;   // the canvas transform's world stamp then
    bool laidQuiet_ = false;   // the last layout changed no transform
    Vec2 laidScreen_{-1.0f};
    float laidScale_ = -1.0f;
    static inline std::vector<Canvas*> all_;
};

class RectTransform : public Component {
  public:
    LayoutValue anchorMin{{0.5f, 0.5f}};
    LayoutValue anchorMax{{0.5f, 0.5f}};
    LayoutValue pivot{{0.5f, 0.5f}};
    LayoutValue sizeDelta{{100.0f, 100.0f}};

    // Position of the pivot relative to the anchors' reference point, in the parent's units.
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    // Fills the parent: anchors at the corners, no size difference, no offset.
    void SetStretch();

    // The rectangle in the object's own space (relative to its pivot).
    Rect rect() const;
    // The rectangle in screen pixels, origin bottom-left (encloses it when rotated).
    Rect screenRect() const;
    // Brings the object's local position up to date with the layout (parents first).
    void Sync() const;

    void Awake() override;

  private:
    friend class Canvas;
    // The rectangle of the parent object in its own space; the rect transforms above are synced first,
    // top down, each once.
    static Rect ParentRect(const SceneObject& object);
    // What a child of `parent` takes as its parent rectangle.
    static Rect RectBelow(const SceneObject& parent);
    // The object's rectangle (own space) and its placement, for a given parent rectangle.
    Rect RectIn(const Rect& parent) const;
    void Place(const Rect& parent) const;
    // Lays out this object and everything below it, none of which holds a root canvas.
    static void LayoutSubtree(SceneObject& object, const Rect& parent);

    mutable Vec2 anchored_{0.0f};
    mutable Vec2 lastLocal_{0.0f};
    mutable Vec2 lastReference_{0.0f};
    mutable bool written_ = false;
};

// Fade and input switches for an interface subtree: effective alpha multiplies down the groups above
// an object; interactable and blocksRaycasts switched off anywhere above switch them off below, up to
// a group that ignores its parents.
class CanvasGroup : public Behaviour {
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static float EffectiveAlpha(const SceneObject& object);
    static bool AllowsInteraction(const SceneObject& object);
    static bool AllowsRaycasts(const SceneObject& object);
};

}  // namespace engine
