#include <gtest/gtest.h>
TEST(DebuggerCore, Placeholder) {}
