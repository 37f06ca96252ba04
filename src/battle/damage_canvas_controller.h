// The floating number of one hit: rises and fades out, gone 0.5 s after it was made.
#pragma once

#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class TextMesh;
}

namespace GameMechanic {

class DamageCanvasController : public engine::Behaviour {
  public:
    engine::Ref<engine::TextMesh> damageText;  // authored

    void Init(int damageVal);
};

}  // namespace GameMechanic
