/*
 * Turns pointer events and script calls into state changes of the controls. Toggle, Slider and
 * InputField each funnel changes through one routine that stores the new state and refreshes the
 * linked graphic, rectangles or text. Listeners hear of a value only when the stored one really
 * changed, and after it is stored, so they can read the control's new state. The WithoutNotify
 * setters take the same path but raise nothing.
 */
#include "platform/ui_widgets.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/ui.h"

namespace engine {

// ---- Selectable ----

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::Awake() {
    // Fills in only a missing target, so one assigned before Awake is kept.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Button::OnPointerClick(Vec2) { onClick.Invoke(); }

// ---- Toggle ----

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    if (Graphic* g = graphic.get()) g->setEnabled(on);
}

void Toggle::setIsOn(bool on) {
    // Also ends the recursion when a listener sets the same state again.
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(Vec2) { setIsOn(!isOn_); }

// ---- Slider ----

float Slider::Clamp(float v) const {
    // The bounds may be given in reverse, but std::clamp needs them in order.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN would pass through the clamp; it and both infinities become the lower bound.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

// Clamped again on reading, because the public bounds may have changed since value_ was stored.
float Slider::value() const { return Clamp(value_); }

void Slider::SetValueWithoutNotify(float v) {
    value_ = Clamp(v);
    UpdateVisuals();
}

void Slider::setValue(float v) {
    // Compares with the clamped reading: if 8 is stored and maxValue has dropped to 5, setting 5
    // raises no event.
    float before = value();
    SetValueWithoutNotify(v);
    if (value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    return math::InverseLerp(minValue, maxValue, value());
}

void Slider::setNormalizedValue(float t) { setValue(math::Lerp(minValue, maxValue, math::Clamp01(t))); }

float Slider::ValueAt(Vec2 screen) const {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return value();
    // For RightToLeft with the rectangle at x 100 and width 200, a press at 150 gives 1 - 0.25 =
    // 0.75. Points beyond the ends are clamped later, and a rectangle without extent gives
    // minValue.
    Rect r = rt->screenRect();
    float t = 0;
    switch (direction) {
        case SliderDirection::LeftToRight:
            t = r.width > 0 ? (screen.x - r.x) / r.width : 0;
            break;
        case SliderDirection::RightToLeft:
            t = r.width > 0 ? 1 - (screen.x - r.x) / r.width : 0;
            break;
        case SliderDirection::BottomToTop:
            t = r.height > 0 ? (screen.y - r.y) / r.height : 0;
            break;
        case SliderDirection::TopToBottom:
            t = r.height > 0 ? 1 - (screen.y - r.y) / r.height : 0;
            break;
    }
    return Clamp(math::Lerp(minValue, maxValue, math::Clamp01(t)));
}

void Slider::OnPointerDown(Vec2 screen) { setValue(ValueAt(screen)); }
// A release elsewhere ends a drag there.
void Slider::OnPointerUp(Vec2 screen) { setValue(ValueAt(screen)); }

// Moves the parts through their anchors only; a changed anchor raises the LayoutValue version,
// which makes the canvas lay out again. At t = 0.25 the fill spans 0 to 0.25 and the handle's
// anchors meet at 0.25; reversed, the fill spans 0.75 to 1 and the handle sits at 0.75. The other
// axis stays stretched.
void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis =
        (direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft) ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        if (reversed)
            lo[axis] = 1 - t;
        else
            hi[axis] = t;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        lo[axis] = hi[axis] = reversed ? 1 - t : t;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

// ---- InputField ----

std::string InputField::Validate(const std::string& value) const {
    std::string out;
    for (char ch : value) {
        // std::isalnum and std::isdigit are undefined for negative values, which a plain char can
        // hold.
        auto c = static_cast<unsigned char>(ch);
        bool ok = true;
        switch (contentType) {
            case ContentType::Standard:
                ok = ch != '\n' && ch != '\r';
                break;
            case ContentType::Alphanumeric:
                ok = std::isalnum(c) != 0;
                break;
            case ContentType::IntegerNumber:
                ok = std::isdigit(c) || (ch == '-' && out.empty());
                break;
            case ContentType::DecimalNumber:
                // Sign and point are judged against what was kept so far, so "a-1.2.3" becomes
                // "-1.23". A lone "-" or "." passes too, so the result need not parse as a number.
                ok = std::isdigit(c) || (ch == '-' && out.empty()) ||
                     (ch == '.' && out.find('.') == std::string::npos);
                break;
        }
        if (!ok) continue;
        // Refused characters use up none of the limit: "1a2b3" as an integer with limit 3 gives
        // "123".
        if (characterLimit > 0 && static_cast<int>(out.size()) >= characterLimit) break;
        out.push_back(ch);
    }
    return out;
}

void InputField::Store(std::string value, bool notify) {
    value = Validate(value);
    // Compared after validation, so typing "x" into an integer field holding "12" raises nothing.
    bool changed = value != text_;
    text_ = std::move(value);
    if (Text* t = textComponent.get()) t->text = text_;
    if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::setText(const std::string& value) { Store(value, true); }
void InputField::SetTextWithoutNotify(const std::string& value) { Store(value, false); }

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    focused_ = true;
    UiSystem::SetFocus(this);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before onEndEdit, so a listener that submits or disables the field returns at the
    // test above and the event is raised once.
    focused_ = false;
    UiSystem::ClearFocus(this);
    onEndEdit.Invoke(text_);
}

void InputField::AppendText(const std::string& typed) {
    if (!focused_) return;
    Store(text_ + typed, true);
}

void InputField::Backspace() {
    if (!focused_ || text_.empty()) return;
    std::string shorter = text_;
    // Drop a whole character, continuation bytes of a multi-byte one included.
    while (!shorter.empty() && (static_cast<unsigned char>(shorter.back()) & 0xC0) == 0x80)
        shorter.pop_back();
    // Removes the lead or single byte the loop stopped at: for "é" (C3 A9) the loop drops A9 and
    // this drops C3.
    if (!shorter.empty()) shorter.pop_back();
    Store(shorter, true);
}

void InputField::OnPointerClick(Vec2) { ActivateInputField(); }

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Ends a running edit, so a disabled field does not keep the focus and onEndEdit is still
    // raised.
    DeactivateInputField();
}

}  // namespace engine
