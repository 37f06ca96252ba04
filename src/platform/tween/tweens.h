// The tweening library in one include: the Tween handle, transform, image and value tweens, delayed
// calls and the by-target queries.
#pragma once

#include "platform/tween/ease.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_image.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/tween_transform.h"
#include "platform/tween/tween_value.h"
