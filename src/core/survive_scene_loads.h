// Marks its scene object to survive scene loads when the object is created.
#pragma once

#include "platform/component.h"

namespace Corvane::Core {

class SurviveSceneLoads : public engine::Behaviour {
  public:
    void Awake() override;
};

}  // namespace Corvane::Core
