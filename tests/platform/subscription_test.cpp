/*
 * Checks that a Subscription keeps its listener on the event just as long as it holds it:
 * construction adds the listener, while destruction, Reset or assigning over it removes it. The
 * tests raise a local event and compare what the listeners recorded.
 */
#include "platform/subscription.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/ui_types.h"

namespace {

using engine::Subscription;
using Event = engine::UiEvent<>;

TEST(Subscription, ListensWhileItLivesInTheOrderOfSubscribing) {
    Event event;
    std::string heard;
    Subscription first(event, [&] { heard += "a"; });
    {
        Subscription second(event, [&] { heard += "b"; });
        Subscription third(event, [&] { heard += "c"; });
        EXPECT_TRUE(second.active());
        event.Invoke();
    }
    // The block's end removed b and c, so this raise adds only "a" to "abc".
    event.Invoke();
    EXPECT_EQ(heard, "abca");
    EXPECT_EQ(event.listenerCount(), 1u);

    first.Reset();
    EXPECT_FALSE(first.active());
    first.Reset();  // a second reset removes nothing more
    event.Invoke();
    EXPECT_EQ(heard, "abca");
    EXPECT_EQ(event.listenerCount(), 0u);
}

TEST(Subscription, MovingHandsTheListenerOverAndAssigningGivesUpTheOldOne) {
    Event event;
    std::string heard;
    std::optional<Subscription> source(std::in_place, event, [&] { heard += "a"; });
    Subscription kept = std::move(*source);
    source.reset();  // the moved-from subscription removes nothing as it goes
    event.Invoke();
    EXPECT_EQ(heard, "a");

    // The temporary registers b before the assignment drops a, so a count of 1 proves the old
    // listener went.
    kept = Subscription(event, [&] { heard += "b"; });
    event.Invoke();
    EXPECT_EQ(heard, "ab");
    EXPECT_EQ(event.listenerCount(), 1u);

    Subscription empty;
    kept = std::move(empty);
    event.Invoke();
    EXPECT_EQ(heard, "ab");
    EXPECT_EQ(event.listenerCount(), 0u);
}

TEST(Subscription, AListenerMayEndItsOwnSubscriptionWhileTheEventIsRaised) {
    Event event;
    int calls = 0;
    // Declared first because the listener captures it by reference and resets it from inside
    // Invoke, while that listener is still running.
    Subscription once;
    once = Subscription(event, [&] {
        ++calls;
        once.Reset();
    });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(once.active());
}

}  // namespace
