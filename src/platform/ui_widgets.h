// Interface widgets: graphics (images and text labels) and the selectable controls that react to
// presses (buttons, toggles, sliders, input fields). Plain data drawn by a front end; presses reach
// them through UiSystem.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/ui_layout.h"
#include "platform/ui_types.h"

namespace engine {

// Anything drawn in an interface rectangle. A raycast target takes presses over its rectangle (and
// keeps them from the 3D world).
class Graphic : public Behaviour {
  public:
    Rgba color = Rgba::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    // The canvas this graphic draws on, none outside any canvas.
    Canvas* canvas() const { return GetComponentInParent<Canvas>(); }
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
  public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // left / bottom / the first corner for radial fills
    bool fillClockwise = true;
    float fillAmount = 1.0f;  // 0..1, used by Filled images
    bool preserveAspect = false;

    // The part that is drawn: fillAmount for filled images (clamped), else all of it.
    float visibleFill() const { return type == ImageType::Filled ? math::Clamp01(fillAmount) : 1.0f; }
};

// A text label.
class Text : public Graphic {
  public:
    std::string text;
    float fontSize = 36.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool enableWordWrapping = true;
};

// Base of the controls. A control is interactable when its own flag is set and no canvas group above
// it forbids interaction.
class Selectable : public Behaviour {
  public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // the graphic a front end tints; the object's own graphic by default

    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

    // Pointer events from UiSystem (screen pixels).
    virtual void OnPointerDown(Vec2 screen) { (void)screen; }
    virtual void OnPointerUp(Vec2 screen) { (void)screen; }
    // Release over the control that took the press.
    virtual void OnPointerClick(Vec2 screen) { (void)screen; }

    void Awake() override;
    void OnDisable() override { pressed_ = false; }

  private:
    friend class UiSystem;
    bool pressed_ = false;
};

class Button : public Selectable {
  public:
    UiEvent<> onClick;
    void OnPointerClick(Vec2 screen) override;
};

class Toggle : public Selectable {
  public:
    UiEvent<bool> onValueChanged;
    Ref<Graphic> graphic;  // the check mark, shown while on

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(Vec2 screen) override;

  private:
    bool isOn_ = true;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue; a press jumps it to the pressed point. The fill and handle
// rectangles, when set, follow the value through their anchors.
class Slider : public Selectable {
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    float value() const;
    // Clamped (and rounded with wholeNumbers); listeners hear of a change only.
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);
    // The value the pointer at `screen` stands for.
    float ValueAt(Vec2 screen) const;

    void OnPointerDown(Vec2 screen) override;
    void OnPointerUp(Vec2 screen) override;

  private:
    float Clamp(float v) const;
    void UpdateVisuals();
    float value_ = 0.0f;
};

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };

// An editable line of text. A click focuses it; typed text arrives through AppendText / Backspace
// (from the front end, or from scripts); pressing elsewhere or Submit ends the edit. Every change goes
// through the content type's rules and the character limit (0 is none).
class InputField : public Selectable {
  public:
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;
    Ref<Text> textComponent;  // shows the text, when set
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void setText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the edit (raises onEndEdit) when focused.
    void DeactivateInputField();
    void AppendText(const std::string& typed);
    void Backspace();
    void Submit() { DeactivateInputField(); }

    // `value` as it would be kept: characters the content type refuses are dropped, then the limit.
    std::string Validate(const std::string& value) const;

    void OnPointerClick(Vec2 screen) override;
    void OnDisable() override;

  private:
    void Store(std::string value, bool notify);
    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
