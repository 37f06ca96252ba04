// The boot scene's loader: loads the scene whose build index follows the active one, at once or in the
// background while a progress bar and a percentage text move, and records the first launch under
// "notFirstOpen". A background load is activated no earlier than one second (real time) after it began.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Marlune::Managers {

class LoadNextScene : public engine::Behaviour {
  public:
    enum class LoadMode { LoadNextSceneImmediately = 0, LoadNextSceneAsync = 1 };

    LoadMode loadMode = LoadMode::LoadNextSceneAsync;
    engine::Ref<engine::Image> progressBar;  // may be absent
    engine::Ref<engine::Text> progressText;  // only written while progressBar is present

    // "{0}%" of fill × 100 in 32-bit float, rounded to the nearest integer with halves to even.
    static std::string PercentText(float fill);

    void Start() override;
    // Requests the next scene; a background load runs on until its first wait before this returns.
    void LoadNext();
    // Moves the bar and the text for two seconds without loading anything.
    void FakeLoad();

  private:
    int SetFirstScene();
    void FirstOpenCheck();
    engine::Routine LoadAsync();
    engine::Routine FakeLoadRoutine();
    void ShowProgress(float fill);
};

}  // namespace Marlune::Managers
