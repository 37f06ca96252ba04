// The loaded assets of merge models, enemies and combat: filled by LoadBattleAssets (compose_battle.cpp) and
// read by that subsystem's templates and scene composition. Add members freely.
#pragma once

namespace app {

struct BattleAssets {};

}  // namespace app
