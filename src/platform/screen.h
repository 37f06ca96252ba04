// Screen size and orientation. Headless it is the default 540 x 960 portrait; a front end updates it.
#pragma once

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
    // Back to the headless default: 540 x 960, portrait.
    static void Reset();
    static ScreenOrientation orientation();
    static void setOrientation(ScreenOrientation o);
    static float dpi() { return 96.0f; }
};

}  // namespace engine
