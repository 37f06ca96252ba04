// MusicPlayer: the quiet loop under the game. It plays the sound table's music entry on a looping
// source of its own object while the player's sound setting ("SoundsEnabled") is on, and stops it
// while it is off; the settings panel tells it of every change.
#pragma once

#include <string>

#include "platform/component.h"

namespace Managers {

class MusicPlayer : public engine::Behaviour {
  public:
    std::string musicName = "Music";  // the entry of the sound table

    void Start() override;
    void SetSoundEnabled(bool enabled);
    bool playing() const;

  private:
    bool started_ = false;
};

}  // namespace Managers
