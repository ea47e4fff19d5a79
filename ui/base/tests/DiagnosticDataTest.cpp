#include "ui/base/DiagnosticData.h"

#include <gtest/gtest.h>

TEST(DiagnosticData, Constructors)
{
    const DiagnosticData empty;
    EXPECT_TRUE(empty.path.isEmpty());
    EXPECT_EQ(empty.line, -1);
    EXPECT_EQ(empty.column, -1);
    EXPECT_TRUE(empty.text.isNull());
    EXPECT_EQ(empty.level, 0);

    const DiagnosticData noColumn(Path("src/main.c"), 12, "unused variable", DiagnosticData::Warning);
    EXPECT_EQ(noColumn.path, Path("src/main.c"));
    EXPECT_EQ(noColumn.line, 12);
    EXPECT_EQ(noColumn.column, -1);
    EXPECT_EQ(noColumn.text, "unused variable");
    EXPECT_EQ(noColumn.level, 3);

    const DiagnosticData full(Path("a.c"), 3, 7, "expected ';'", DiagnosticData::Error);
    EXPECT_EQ(full.column, 7);
    EXPECT_EQ(full.level, 4);
    EXPECT_EQ(DiagnosticData::Note, 2);
}
