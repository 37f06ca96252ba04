/*
 * Collects log lines through a sink registered for the object's lifetime and draws them in an
 * ImGui window. The sink appends to lines_ and Draw reads it, both under mutex_, so lines logged
 * before the window is first opened are there to see. Draw compares two running counters to learn
 * whether anything arrived since it last drew.
 */
#include "frontend/sdl/console_window.h"

#include <imgui.h>

namespace frontend {

ConsoleWindow::ConsoleWindow() {
    sink_ = engine::Log::AddSink([this](engine::LogLevel level, const std::string& text) {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, text});
        // Counts every line and never goes down, unlike the length of lines_, which stops growing
        // at kMaxLines and drops to zero on Clear.
        ++added_;
        while (lines_.size() > kMaxLines) lines_.pop_front();
    });
}

ConsoleWindow::~ConsoleWindow() { engine::Log::RemoveSink(sink_); }

void ConsoleWindow::Initialize() {
    // Repeated calls do nothing, so the hint is logged once.
    if (initialized_) return;
    initialized_ = true;
    engine::Log::Info("Debug console initialised; press F2 to open it");
}

size_t ConsoleWindow::lineCount() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

void ConsoleWindow::Draw(bool* open) {
    if (!*open) return;
    ImGui::SetNextWindowSize(ImVec2(460, 300), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos(ImVec2(40, 360), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.9f);
    // Begin returns false when the window is collapsed, and ImGui still requires the matching End.
    if (!ImGui::Begin("Console  (F2)", open, ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::End();
        return;
    }
    if (ImGui::Button("Clear")) {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }
    ImGui::SameLine();
    ImGui::Checkbox("Info", &showInfo_);
    ImGui::SameLine();
    ImGui::Checkbox("Follow", &autoScroll_);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##filter", "filter", filter_, sizeof filter_);
    ImGui::Separator();
    ImGui::BeginChild("lines", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
    {
        // Held for the whole loop because the sink may add or drop lines meanwhile; code in this
        // block must not log, as the sink takes this same non-recursive mutex.
        std::lock_guard lock(mutex_);
        const std::string filter = filter_;
        for (const engine::LogLine& line : lines_) {
            if (line.level == engine::LogLevel::Info && !showInfo_) continue;
            if (!filter.empty() && line.text.find(filter) == std::string::npos) continue;
            ImVec4 color = line.level == engine::LogLevel::Error     ? ImVec4(1.0f, 0.45f, 0.4f, 1.0f)
                           : line.level == engine::LogLevel::Warning ? ImVec4(1.0f, 0.85f, 0.35f, 1.0f)
                                                                     : ImVec4(0.85f, 0.88f, 0.92f, 1.0f);
            ImGui::PushStyleColor(ImGuiCol_Text, color);
            ImGui::TextUnformatted(line.text.c_str());
            ImGui::PopStyleColor();
        }
        // Follow new lines unless the player scrolled up to read.
        if (autoScroll_ && added_ != drawnCount_ && ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 20.0f)
            ImGui::SetScrollHereY(1.0f);
        // Updated even when the view did not follow, so scrolling back down does not jump until
        // another line arrives.
        drawnCount_ = added_;
    }
    ImGui::EndChild();
    ImGui::End();
}

}  // namespace frontend
