#include "ui/base/PrefixedList.h"

#include <gtest/gtest.h>

TEST(PrefixedList, AppendsPrefixedEntriesAfterExistingOnes)
{
    QStringList args{"cc1"};
    appendSplitWithPrefix(args, "-I", "inc;;/usr/include;");
    EXPECT_EQ(args, (QStringList{"cc1", "-Iinc", "-I/usr/include"}));
}

TEST(PrefixedList, NoEscapesAndEmptyTextAddsNothing)
{
    QStringList args;
    appendSplitWithPrefix(args, "-D", "");
    EXPECT_TRUE(args.isEmpty());
    appendSplitWithPrefix(args, "-D", "A\\;B");
    EXPECT_EQ(args, (QStringList{"-DA\\", "-DB"}));
    appendSplitWithPrefix(args, "", " x ");
    EXPECT_EQ(args.last(), " x ");
}
