#include "foundation/Macros.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct ExpandCase
{
    const char *text;
    const char *expected;
};

void PrintTo(const ExpandCase &c, std::ostream *os)
{
    *os << '\'' << c.text << '\'';
}

class ExpandTable : public ::testing::TestWithParam<ExpandCase>
{
};

TEST_P(ExpandTable, ExpandsAsWritten)
{
    MacroMap map;
    setMacro(map, "Name", "app");
    setMacro(map, "A", "$(B)");
    setMacro(map, "B", "b");
    setMacro(map, "a(b)x", "paren");
    QString error;
    EXPECT_EQ(expandMacros(QString::fromUtf8(GetParam().text), map, &error).toStdString(), GetParam().expected)
        << "text " << GetParam().text;
    EXPECT_TRUE(error.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Macros, ExpandTable,
                         ::testing::Values(ExpandCase{"x$(Name)y", "xappy"}, ExpandCase{"$(Other)", "$(Other)"},
                                           ExpandCase{"$(Other:none)", "none"}, ExpandCase{"$(Name:none)", "app"},
                                           ExpandCase{"cost $5", "cost $5"}, ExpandCase{"end$", "end$"},
                                           ExpandCase{"$(a(b)x)", "paren"}, ExpandCase{"$()", "$()"},
                                           ExpandCase{"$(abc", "(abc"}, ExpandCase{"$(A)", "$(B)"},
                                           ExpandCase{"$(Missing:$(B))", "b"}, ExpandCase{"", ""},
                                           ExpandCase{"$(Other:a:b)", "a:b"},
                                           ExpandCase{"$(Name)$(Name:$(B))", "appapp"},
                                           ExpandCase{"$$(Name)", "$app"}, ExpandCase{"a$(Name", "a(Name"},
                                           ExpandCase{"$(Name)-$(abc", "app-(abc"},
                                           ExpandCase{"$(Other)$(Name)", "$(Other)app"},
                                           ExpandCase{"plain (text) only", "plain (text) only"},
                                           ExpandCase{"$(abc$(Name)", "(abcapp"}));

TEST(Macros, EmptyNameFromAnEmptyLine)
{
    const MacroMap map = macrosFromList({"", "k=v"});
    EXPECT_EQ(expandMacros("[$()]", map), QStringLiteral("[]"));
}

TEST(Macros, UnresolvableNestedReferenceEndsWithAnError)
{
    MacroMap map;
    QString error;
    EXPECT_EQ(expandMacros("pre $($(X)) post", map, &error), QStringLiteral("pre $($(X)) post"));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("$($(X))")));

    // Defaults that bring back references keep growing: cut off, reported.
    setMacro(map, "A", "$(N:$(A))$(A)");
    error.clear();
    const QString out = expandMacros("$(A)$(N:$(B))", map, &error);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_LE(out.size(), 4 * (1 << 18));

    // Without an error receiver it still ends.
    EXPECT_EQ(expandMacros("$($(X))", MacroMap()), QStringLiteral("$($(X))"));
}

TEST(Macros, DateAndTimeOnlyThroughTablesThatHoldThem)
{
    EXPECT_EQ(expandMacros("$(Date)", MacroMap()), QStringLiteral("$(Date)"));
    const QString date = expandMacros("$(Date)", globalMacroMap());
    const QDate today = QDate::currentDate();
    // Compare with the day itself; a run over midnight may give the next day.
    EXPECT_TRUE(date == QLocale::c().toString(today, "d MMMM yyyy") ||
                date == QLocale::c().toString(today.addDays(1), "d MMMM yyyy"))
        << date.toStdString();
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(expandMacros("$(Time)", globalMacroMap())).hasMatch());
    QString value;
    EXPECT_FALSE(systemMacroValue("VeskDir", value));
    EXPECT_TRUE(systemMacroValue("Date", value));
    EXPECT_FALSE(value.startsWith('0'));
}

TEST(Macros, ListsAndMerges)
{
    const MacroMap m = macrosFromList({"a=1", "b = x=y", "flag", "a=2"});
    EXPECT_EQ(m.value("a"), QStringLiteral("2"));
    EXPECT_EQ(m.value("b "), QStringLiteral(" x=y"));
    EXPECT_TRUE(m.contains("flag"));
    EXPECT_EQ(macrosToList(m), QStringList({"a=2", "b= x=y", "flag="}));

    const MacroMap merged = mergeMacros(macrosFromList({"a=1", "b=2"}), macrosFromList({"b=3", "c=4"}));
    EXPECT_EQ(macrosToList(merged), QStringList({"a=1", "b=3", "c=4"}));
}

TEST(Macros, GlobalMacrosLayTheUserListOverTheProgramTable)
{
    setMacro(globalMacroMap(), "VeskDir", "/opt/kit");
    setMacro(globalMacroMap(), "Platform", "ARM");
    EXPECT_EQ(globalMacroValue("VeskDir"), QStringLiteral("/opt/kit"));

    setGlobalMacroListProvider([] { return QStringList{"LibDir=/usr/lib/arm", "Platform=Other", ""}; });
    EXPECT_EQ(globalMacroValue("Platform"), QStringLiteral("Other"));
    EXPECT_EQ(globalMacroValue("LibDir"), QStringLiteral("/usr/lib/arm"));
    EXPECT_EQ(globalMacroValue("Missing"), QString());
    const MacroMap userOnly = globalMacros(false);
    EXPECT_EQ(userOnly.keys(), QStringList({"LibDir", "Platform"}));
    EXPECT_EQ(expandMacros("$(VeskDir)/lib:$(LibDir)", globalMacros()), QStringLiteral("/opt/kit/lib:/usr/lib/arm"));

    setGlobalMacroListProvider(nullptr);
    EXPECT_EQ(globalMacroValue("Platform"), QStringLiteral("ARM"));
    globalMacroMap().remove("VeskDir");
    globalMacroMap().remove("Platform");
}

TEST(Macros, ListText)
{
    EXPECT_EQ(splitList("a;b\\;x;;d"), QStringList({"a", "b;x", "d"}));
    EXPECT_EQ(splitList("a;b\\;x;;d", true), QStringList({"a", "b;x", "", "d"}));
    EXPECT_EQ(splitList(""), QStringList());
    EXPECT_EQ(splitList("", true), QStringList({""}));
    EXPECT_EQ(splitList("a\\\\;b\\"), QStringList({"a\\", "b\\"}));
    EXPECT_EQ(joinList({"a", "b;x", "d"}), QStringLiteral("a;b\\;x;d"));
    const QStringList tricky{"c:\\dir\\", ";", "", "x\\;y"};
    EXPECT_EQ(splitList(joinList(tricky), true), tricky);
}

} // namespace
