// The loaded assets of the match bar (slots, bar items, match tuning): filled by LoadMatchBarAssets (compose_matchbar.cpp) and
// read by that subsystem's templates and scene composition. Add members freely.
#pragma once

namespace app {

struct MatchBarAssets {};

}  // namespace app
