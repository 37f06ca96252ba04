/*
 * Turns mouse and touch events into presses, releases and moves at engine screen positions. Handle
 * sends presses and releases at once but keeps motion in pendingMove_, where a newer position
 * replaces the older one until Flush sends it. Ownership is remembered per mouse button and for
 * one finger, so a release reaches the engine only if the press did.
 */
#include "frontend/sdl/sdl_pointer.h"

#include <algorithm>

#include "platform/input.h"

namespace frontend {

// Scales points to pixels and flips y: with an 800x600 window and a 1600x1200 drawable, (100, 50)
// becomes (200, 1100). A window size of 0 gives scale 1 instead of a division by zero.
engine::Vec2 SdlPointer::WindowToScreen(const Geometry& g, float x, float y) {
    float sx = g.windowW > 0 ? static_cast<float>(g.drawableW) / static_cast<float>(g.windowW) : 1.0f;
    float sy = g.windowH > 0 ? static_cast<float>(g.drawableH) / static_cast<float>(g.windowH) : 1.0f;
    return {x * sx, static_cast<float>(g.drawableH) - y * sy};
}

bool SdlPointer::Handle(const SDL_Event& e, engine::Input& input, const Geometry& g, bool imguiWantsMouse,
                        const std::function<void(engine::Vec2)>& beforePress) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // fingers arrive as touch events
            // Left is 0, right is 1 and any other button is 2, which keeps the index inside
            // mouseOwnedByEngine_.
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            engine::Vec2 p = WindowToScreen(g, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                // A press on a developer window is the window's; the release goes where the press went.
                if (imguiWantsMouse) return true;
                mouseOwnedByEngine_[button] = true;
                // The held motion goes first, so the engine gets it before the press and Flush
                // cannot send that older position afterwards.
                if (pendingMove_) input.PointerMove(*pendingMove_), pendingMove_.reset();
                if (button == 0 && beforePress) beforePress(p);
                input.PointerDown(p, button);
            } else if (mouseOwnedByEngine_[button]) {
                // ImGui's wish is not asked here, so a drag that ends over a developer window
                // still ends for the engine.
                mouseOwnedByEngine_[button] = false;
                input.PointerUp(p, button);
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            pendingMove_ = WindowToScreen(g, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Finger positions are fractions of the window from the top-left, so the drawable size
            // alone converts them.
            engine::Vec2 p(e.tfinger.x * static_cast<float>(g.drawableW),
                           (1.0f - e.tfinger.y) * static_cast<float>(g.drawableH));
            // Fingers the engine never hears of are counted too: three down and all up again
            // reports 3 at the last lift, while a single finger reports nothing.
            if (e.type == SDL_FINGERDOWN) {
                mostFingers_ = std::max(mostFingers_, ++fingersDown_);
            } else if (e.type == SDL_FINGERUP && fingersDown_ > 0 && --fingersDown_ == 0) {
                if (mostFingers_ > 1 && onFingersTap_) onFingersTap_(mostFingers_);
                mostFingers_ = 0;
            }
            if (e.type == SDL_FINGERDOWN) {
                if (finger_ || imguiWantsMouse) return true;
                finger_ = e.tfinger.fingerId;
                input.PointerMove(p);
                if (beforePress) beforePress(p);
                input.PointerDown(p, 0);
            } else if (finger_ && *finger_ == e.tfinger.fingerId) {
                if (e.type == SDL_FINGERUP) {
                    input.PointerUp(p, 0);
                    finger_.reset();
                } else {
                    pendingMove_ = p;
                }
            }
            return true;
        }
        default:
            return false;
    }
}

void SdlPointer::Flush(engine::Input& input) {
    if (pendingMove_) {
        input.PointerMove(*pendingMove_);
        pendingMove_.reset();
    }
}

}  // namespace frontend
