// The loaded assets of the screen states, views, panels and buttons: filled by LoadScreensAssets (compose_screens.cpp) and
// read by that subsystem's templates and scene composition. Add members freely.
#pragma once

namespace app {

struct ScreensAssets {};

}  // namespace app
