// Score: a number shown with a dollar sign ("$0", "$-5"), without bounds. Nothing in the game changes it
// yet; scenes may bind its increase and decrease.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class Text;
}

namespace Corvane::UIViewManager {

class Score : public engine::Behaviour {
  public:
    int score = 0;
    engine::Ref<engine::Text> scoreText;

    void Start() override;
    int IncreaseScore(int amount);
    int DecreaseScore(int amount);
    // Refreshes the label; returns the score.
    int UpdateScore();
};

}  // namespace Corvane::UIViewManager
