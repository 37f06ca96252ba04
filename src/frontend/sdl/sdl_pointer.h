// SDL's mouse and touch events turned into the engine's one pointer, the same in the desktop window
// and the page: the first finger on the glass is the pointer (others are counted, not pressed), a
// mouse press on a developer window stays the window's, and motion is sent once per frame.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>

#include "platform/math.h"

namespace engine {
class Input;
}

namespace frontend {

class SdlPointer {
  public:
    // Window points (SDL's, from the top-left) and drawable pixels (the engine's, from the bottom-left).
    struct Geometry {
        int windowW = 0, windowH = 0, drawableW = 1, drawableH = 1;
    };
    // A touch with several fingers, reported when the last one lifts: the most fingers that were on
    // the glass at once.
    using FingersTap = std::function<void(int fingers)>;

    // Handles a mouse or finger event; false for any other event. `imguiWantsMouse` is ImGui's
    // WantCaptureMouse; `beforePress` runs before the engine hears a press at that screen point.
    bool Handle(const SDL_Event& e, engine::Input& input, const Geometry& g, bool imguiWantsMouse,
                const std::function<void(engine::Vec2)>& beforePress);
    // Sends the last motion of the frame.
    void Flush(engine::Input& input);
    void set_onFingersTap(FingersTap f) { onFingersTap_ = std::move(f); }

    static engine::Vec2 WindowToScreen(const Geometry& g, float x, float y);

  private:
    bool mouseOwnedByEngine_[3] = {false, false, false};
    std::optional<SDL_FingerID> finger_;
    std::optional<engine::Vec2> pendingMove_;
    int fingersDown_ = 0;
    int mostFingers_ = 0;
    FingersTap onFingersTap_;
};

}  // namespace frontend
