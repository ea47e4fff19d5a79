#pragma once

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

// A test that needs a program or file of the machine that is not there. Under CI (CI=true)
// scripts/install-deps has installed every tool the tests use, so a missing one fails the test;
// elsewhere the test is skipped. The message streamed after it says what is missing:
//   KESTRUN_MISSING_TOOL() << "duk is not installed";
inline bool missingToolFails()
{
    const char *ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

inline ::testing::TestPartResult::Type missingToolResult()
{
    return missingToolFails() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip;
}

#define KESTRUN_MISSING_TOOL()                                                                                   \
    return GTEST_MESSAGE_(missingToolFails() ? "missing under CI=true (scripts/install-deps installs it)" : "", \
                          missingToolResult())
