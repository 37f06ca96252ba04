#include "platform/tween/tween_image.h"

#include "platform/runtime.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui.h"

namespace engine::tween {

namespace {
// The image is the driven object: the manager checks it is alive before every getter or setter call, so
// the raw pointer in the functions is never used after the image is gone, whatever SetTarget says.
Tween Make(Image& image, float end, float duration, float (*get)(const Image&), void (*set)(Image&, float)) {
    TweenRecord r;
    r.kind = TweenKind::Float;
    r.end = TweenValue::Of(end);
    r.duration = duration;
    Image* img = &image;
    r.Extras().getFloat = [img, get] { return get(*img); };
    r.Extras().setFloat = [img, set](float v) { set(*img, v); };
    return Runtime::Current().tweens().Add(std::move(r), &image);
}
}  // namespace

Tween Fade(Image& image, float alpha, float duration) {
    return Make(
        image, alpha, duration, [](const Image& i) { return i.color.a; },
        [](Image& i, float v) { i.color.a = v; });
}

Tween FillAmount(Image& image, float fillAmount, float duration) {
    return Make(
        image, fillAmount, duration, [](const Image& i) { return i.fillAmount; },
        [](Image& i, float v) { i.fillAmount = v; });
}

}  // namespace engine::tween
