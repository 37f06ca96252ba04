// The tweening library in one include: the Tween handle, transform tweens, value tweens, delayed calls
// and the by-target queries. Image tweens (fade, fill amount) are in tween_image.h.
#pragma once

#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/tween_transform.h"
#include "platform/tween/tween_value.h"
