#include "screens/score.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/ui_widgets.h"

namespace Corvane::UIViewManager {

namespace {

// The game sets no bounds; only the int's own range holds the score, so it never wraps around.
int Added(int score, int64_t amount) {
    const int64_t sum = static_cast<int64_t>(score) + amount;
    return static_cast<int>(
        std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void Score::Start() {
    score = 0;
    UpdateScore();
}

int Score::IncreaseScore(int amount) {
    score = Added(score, amount);
    return UpdateScore();
}

int Score::DecreaseScore(int amount) {
    score = Added(score, -static_cast<int64_t>(amount));
    return UpdateScore();
}

int Score::UpdateScore() {
    // Appended rather than "$" + ...: GCC 12's optimiser warns falsely (-Wrestrict) on a literal put
    // before a temporary string.
    if (engine::Text* text = scoreText.get()) text->text = std::string("$").append(std::to_string(score));
    return score;
}

}  // namespace Corvane::UIViewManager
