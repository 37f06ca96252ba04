// The ability state (AbiltyState, spelled so in the code): the abilities an ability button raises
// on GameEvents::ActivateAbiltyEvent. The button class nests
// the enumeration by deriving from this holder, so the channel needs nothing of the screens.
#pragma once

namespace Corvane::Core {

struct AbiltyButtonControllerTypes {
    enum class AbiltyState { Retake = 0, AddCollectTile = 1, InstantAdd = 2 };
};

}  // namespace Corvane::Core
