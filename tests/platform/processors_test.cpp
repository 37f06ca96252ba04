// The processors a process may use follow its CPU set, not the machine's core count.
#include <gtest/gtest.h>
#include <sched.h>

#include "platform/processors.h"

TEST(ProcessorsTest, FollowTheCpuSetTheProcessMayUse) {
    cpu_set_t original;
    CPU_ZERO(&original);
    ASSERT_EQ(::sched_getaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(engine::UsableProcessors(), static_cast<unsigned>(CPU_COUNT(&original)));

    // Held to one processor of its set (as under `taskset -c N`), it counts one.
    int first = 0;
    while (!CPU_ISSET(first, &original)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    const unsigned held = engine::UsableProcessors();
    ASSERT_EQ(::sched_setaffinity(0, sizeof original, &original), 0);
    EXPECT_EQ(held, 1u);
}
