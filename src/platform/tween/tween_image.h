// Tweens on interface images: the alpha of the colour (red, green and blue stay as they are) and the
// fill amount. Each targets its image (KillAll(image) stops it) and stops silently when the image is
// destroyed.
#pragma once

#include "platform/tween/tween.h"

namespace engine {

class Image;

namespace tween {

Tween Fade(Image& image, float alpha, float duration);
Tween FillAmount(Image& image, float fillAmount, float duration);

}  // namespace tween
}  // namespace engine
