// GameEvent: the base of the game's broadcast channels, with zero, one or two typed arguments. Each
// channel of GameEvents is a class of its own derived from the base of its arity.
#pragma once

#include "core/multicast.h"

namespace Corvane::Core {

template <class... Args>
class GameEvent : public Multicast<Args...> {
    static_assert(sizeof...(Args) <= 2, "a channel carries at most two arguments");

  public:
    constexpr GameEvent() = default;
};

}  // namespace Corvane::Core
