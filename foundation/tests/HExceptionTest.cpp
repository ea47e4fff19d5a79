/*
 * Checks that the live exception count rises while a caught HException is held and is back at its
 * starting value afterwards.
 */
#include "foundation/HException.h"

#include <gtest/gtest.h>

TEST(HException, LiveCountFollowsThrowAndCatch)
{
    const int before = HException::liveCount;
    try {
        throw HException("cannot open file.txt");
    } catch (const HException &e) {
        EXPECT_GE(HException::liveCount, before + 1);
        EXPECT_EQ(e.message(), "cannot open file.txt");
    }
    EXPECT_EQ(HException::liveCount, before);
}
