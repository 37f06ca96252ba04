// The views without behaviour of their own: their class is the key by which the screen states show and
// hide them.
#pragma once

#include "views/view_base.h"

namespace Corvane::UIViewManager {

// The in-play view: level label, settings and ability buttons.
class GamePanelView : public ViewBase {};

// A view for gesture hints; no screen state shows it by class.
class GesturePanelView : public ViewBase {};

}  // namespace Corvane::UIViewManager
