#include "platform/ui.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/screen.h"

namespace engine {

// Press state of one runtime. The input's handler owns it, so it goes away with its runtime.
struct UiSystem::State {
    Input* input = nullptr;
    Ref<Selectable> pressed;
    Ref<InputField> focused;
};

namespace {

std::vector<std::weak_ptr<UiSystem::State>>& States() {
    static std::vector<std::weak_ptr<UiSystem::State>> states;
    return states;
}

std::shared_ptr<UiSystem::State> CurrentState() {
    if (!Runtime::HasCurrent()) return nullptr;
    Input* input = &Runtime::Current().input();
    for (auto& w : States())
        if (auto s = w.lock(); s && s->input == input) return s;
    return nullptr;
}

struct Candidate {
    SceneObject* object;
    Rect rect;
};

// Root canvases that draw, in drawing order: by sortingOrder, then in the order a walk of the active
// objects meets them, and on one object in the order of its components. They are found among all the
// canvases, which are few, each placed in the tree, not by a walk of the whole scene, whose answer
// could not be kept across the changes of any object. No root canvas lies below another's object, so
// their places compare as the walk meets them.
std::vector<Canvas*> DrawingCanvases() {
    std::vector<Canvas*> out;
    if (!Runtime::HasCurrent()) return out;
    const Runtime& runtime = Runtime::Current();
    struct Placed {
        Canvas* canvas;
        std::vector<size_t> place;
    };
    std::vector<Placed> placed;
    std::vector<size_t> place;
    for (Canvas* c : Canvas::All()) {
        if (!c->alive() || !c->enabled() || !runtime.WalkPlace(c->gameObject(), place)) continue;
        if (!c->isRootCanvas()) continue;
        const auto& components = c->gameObject().components();
        auto it =
            std::find_if(components.begin(), components.end(), [&](const auto& p) { return p.get() == c; });
        if (it == components.end()) continue;
        place.push_back(static_cast<size_t>(it - components.begin()));
        placed.push_back({c, place});
    }
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.place < b.place; });
    out.reserve(placed.size());
    for (const Placed& p : placed) out.push_back(p.canvas);
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

// Walks a canvas's tree in drawing order: active objects, parents before children. A disabled canvas
// inside hides its subtree.
template <class Visit>
void WalkBelow(const SceneObject& root, SceneObject& o, Visit& visit) {
    if (!o.activeSelf() || o.destroyed()) return;
    if (&o != &root)
        if (Canvas* inner = o.GetComponent<Canvas>(); inner && !inner->enabled()) return;
    visit(o);
    for (auto& child : o.children()) WalkBelow(root, *child, visit);
}
template <class Visit>
void WalkCanvas(Canvas& canvas, Visit&& visit) {
    WalkBelow(canvas.gameObject(), canvas.gameObject(), visit);
}

// Calls fn with each component of the object that is a T, in order.
template <class T, class Fn>
void ForEachComponentAs(const SceneObject& o, Fn&& fn) {
    for (auto& c : o.components())
        if (T* t = detail::ComponentAs<T>(c.get())) fn(*t);
}

std::vector<Candidate> RaycastCandidates() {
    std::vector<Candidate> out;
    for (Canvas* canvas : DrawingCanvases()) {
        WalkCanvas(*canvas, [&](SceneObject& o) {
            RectTransform* rt = o.GetComponent<RectTransform>();
            if (!rt) return;
            bool target = false, anyGraphic = false;
            ForEachComponentAs<Graphic>(o, [&](Graphic& g) {
                if (!g.enabled()) return;
                anyGraphic = true;
                target = target || g.raycastTarget;
            });
            // A control without any graphic still takes presses over its rectangle.
            if (!anyGraphic) ForEachComponentAs<Selectable>(o, [&](Selectable& s) { target = target || s.enabled(); });
            if (target) out.push_back({&o, rt->screenRect()});
        });
    }
    return out;
}

Selectable* ControlFor(SceneObject& object) {
    for (SceneObject* o = &object; o; o = o->parentObject())
        for (Selectable* s : o->GetComponents<Selectable>())
            if (s->enabled()) return s;
    return nullptr;
}

}  // namespace

void UiSystem::Install() {
    if (!Runtime::HasCurrent() || CurrentState()) return;
    std::erase_if(States(), [](const std::weak_ptr<State>& w) { return w.expired(); });
    auto state = std::make_shared<State>();
    state->input = &Runtime::Current().input();
    States().push_back(state);
    state->input->SetUiPressHandler(
        [state](Vec2 screen, bool down) { return UiSystem::HandlePress(*state, screen, down); });
}

bool UiSystem::IsInstalled() { return CurrentState() != nullptr; }

namespace {

UiHit TopmostAt(const std::vector<Candidate>& candidates, Vec2 screen) {
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        if (!it->rect.Contains(screen) || !CanvasGroup::AllowsRaycasts(*it->object)) continue;
        return {it->object, ControlFor(*it->object)};
    }
    return {};
}

}  // namespace

UiHit UiSystem::HitTest(Vec2 screen) { return TopmostAt(RaycastCandidates(), screen); }

std::vector<UiHit> UiSystem::HitTestAll(const std::vector<Vec2>& points) {
    std::vector<UiHit> hits;
    if (points.empty()) return hits;
    const auto candidates = RaycastCandidates();
    hits.reserve(points.size());
    for (Vec2 point : points) hits.push_back(TopmostAt(candidates, point));
    return hits;
}

bool UiSystem::IsPointerOverUi(Vec2 screen) { return static_cast<bool>(HitTest(screen)); }

bool UiSystem::HandlePress(State& state, Vec2 screen, bool down) {
    if (down) {
        UiHit hit = HitTest(screen);
        if (InputField* focused = state.focused.get(); focused && hit.control != focused)
            focused->DeactivateInputField();
        if (Selectable* previous = state.pressed.get()) previous->pressed_ = false;
        state.pressed.reset();
        if (!hit) return false;
        if (Selectable* c = hit.control; c && c->IsInteractable()) {
            state.pressed = c;
            c->pressed_ = true;
            c->OnPointerDown(screen);
        }
        return true;
    }
    Ref<Selectable> pressed = state.pressed;
    state.pressed.reset();
    Selectable* p = pressed.get();
    // No control was pressed: the release finishes nothing of the interface's (and the input, which
    // only asks the press whether the interface took it, passes it by), so no hit test is made for it.
    if (!p) return false;
    p->pressed_ = false;
    p->OnPointerUp(screen);
    if (!pressed) return true;  // the release handler destroyed it
    UiHit hit = HitTest(screen);
    if (hit.control == p && p->isActiveAndEnabled() && p->IsInteractable()) p->OnPointerClick(screen);
    return true;
}

bool UiSystem::Click(const Selectable& control) {
    if (!Runtime::HasCurrent()) return false;
    Install();
    const std::string& name = control.gameObject().name();
    auto refuse = [&](const std::string& why) {
        Log::Warning("UiSystem.Click: \"" + name + "\" " + why + "; no tap was made");
        return false;
    };
    if (!control.isActiveAndEnabled()) return refuse("is not active");
    RectTransform* rt = control.GetComponent<RectTransform>();
    if (!rt) return refuse("has no RectTransform");
    Vec2 centre = rt->screenRect().center();
    Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (!screen.Contains(centre)) return refuse("is off the screen");
    UiHit hit = HitTest(centre);
    if (hit.control != &control)
        return refuse(hit ? "is covered by \"" + hit.object->name() + "\"" : "takes no presses");
    if (!control.IsInteractable()) return refuse("is not interactable");
    Tap(centre);
    return true;
}

void UiSystem::Tap(Vec2 screen) {
    Install();
    Runtime::Current().input().Tap(screen);
}

std::vector<UiDrawItem> UiSystem::DrawList() {
    std::vector<UiDrawItem> out;
    for (Canvas* canvas : DrawingCanvases()) {
        WalkCanvas(*canvas, [&](SceneObject& o) {
            RectTransform* rt = o.GetComponent<RectTransform>();
            if (!rt) return;
            ForEachComponentAs<Graphic>(o, [&](Graphic& g) {
                if (!g.enabled()) return;
                out.push_back({&g, canvas, rt->screenRect(), g.color.a * CanvasGroup::EffectiveAlpha(o)});
            });
        });
    }
    return out;
}

void UiSystem::Layout() {
    for (Canvas* canvas : DrawingCanvases()) canvas->LayoutNow();
}

InputField* UiSystem::focusedInputField() {
    auto s = CurrentState();
    return s ? s->focused.get() : nullptr;
}

bool UiSystem::TypeText(const std::string& text) {
    InputField* field = focusedInputField();
    if (!field) return false;
    Ref<InputField> ref(field);
    std::string run;
    auto flush = [&] {
        if (!run.empty() && ref) ref->AppendText(run);
        run.clear();
    };
    for (char ch : text) {
        if (ch == '\b') {
            flush();
            if (ref) ref->Backspace();
        } else if (ch == '\n' || ch == '\r') {
            flush();
            if (ref) ref->Submit();
        } else {
            run.push_back(ch);
        }
    }
    flush();
    return true;
}

void UiSystem::SetFocus(InputField* field) {
    Install();
    auto s = CurrentState();
    if (!s) return;
    InputField* previous = s->focused.get();
    s->focused = field;
    if (previous && previous != field) previous->DeactivateInputField();
}

void UiSystem::ClearFocus(InputField* field) {
    auto s = CurrentState();
    if (s && s->focused.get() == field) s->focused.reset();
}

}  // namespace engine
