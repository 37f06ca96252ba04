// The loaded assets of the board (tiles, items, spawners, onboarding hand): filled by LoadBoardAssets (compose_board.cpp) and
// read by that subsystem's templates and scene composition. Add members freely.
#pragma once

namespace app {

struct BoardAssets {};

}  // namespace app
