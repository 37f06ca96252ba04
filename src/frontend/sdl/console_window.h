// The in-game debug console of the desktop: every engine log line since start-up, in a Dear ImGui
// window that the player opens with a key once the game has initialised the console.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "platform/log.h"
#include "platform/sdk/sdk.h"

namespace frontend {

class ConsoleWindow : public engine::IDebugConsole {
  public:
    static constexpr size_t kMaxLines = 4000;

    ConsoleWindow();
    ~ConsoleWindow() override;
    ConsoleWindow(const ConsoleWindow&) = delete;
    ConsoleWindow& operator=(const ConsoleWindow&) = delete;

    void Initialize() override;
    bool initialized() const override { return initialized_; }

    // Draws the window while `open`; the title-bar button clears it.
    void Draw(bool* open);
    size_t lineCount() const;

  private:
    mutable std::mutex mutex_;
    std::deque<engine::LogLine> lines_;
    int sink_ = 0;
    bool initialized_ = false;
    bool autoScroll_ = true;
    bool showInfo_ = true;
    uint64_t added_ = 0;  // lines ever received; the window follows when it grows
    uint64_t drawnCount_ = 0;
    char filter_[128] = {};
};

}  // namespace frontend
