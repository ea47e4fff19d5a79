/*
 * Exercises macro expansion over plain maps and over LayeredMacros, then the process-wide table,
 * the list conversions and the semicolon lists. One table of cases runs through both ways of
 * expanding, so they have to agree on every text in it. The tests that write to globalMacroMap or
 * install a list provider undo this at their end, because that state outlives a single test. They
 * use EXPECT rather than ASSERT, so a failed check does not skip the clean-up.
 */
#include "foundation/Macros.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// One input and the text it must expand to, given the fixed names that ExpandsAsWritten sets up.
struct ExpandCase
{
    const char *text;
    const char *expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ExpandCase. It makes a failing parameter show its input text.
void PrintTo(const ExpandCase &c, std::ostream *os)
{
    *os << '\'' << c.text << '\'';
}

class ExpandTable : public ::testing::TestWithParam<ExpandCase>
{
};

TEST_P(ExpandTable, ExpandsAsWritten)
{
    // The value of A is itself a reference, which shows that inserted values are not expanded
    // again: "$(A)" gives "$(B)". A default is expanded, so "$(Missing:$(B))" gives "b". The name
    // with parentheses checks that a reference ends at its matching bracket and not at the first
    // one.
    MacroMap map;
    setMacro(map, "Name", "app");
    setMacro(map, "A", "$(B)");
    setMacro(map, "B", "b");
    setMacro(map, "a(b)x", "paren");
    QString error;
    const QString text = QString::fromUtf8(GetParam().text);
    EXPECT_EQ(expandMacros(text, map, &error).toStdString(), GetParam().expected) << "text " << GetParam().text;
    EXPECT_TRUE(error.isEmpty());

    // The same through layers, every name below or every name on top, twice each: the second
    // expansion of a text with lower names only is the shared one.
    LayeredMacros top;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        top.insert(it.key(), it.value());
    // The two lower-only entries are separate objects over the same map, so the repeat also covers
    // a result carried from one object to another.
    for (const LayeredMacros &layers : {LayeredMacros(map), top, LayeredMacros(map), top}) {
        EXPECT_EQ(expandMacros(text, layers, &error).toStdString(), GetParam().expected)
            << "text " << GetParam().text;
        EXPECT_TRUE(error.isEmpty());
    }
}

// Both objects lie over the same lower map, and the same text is expanded through a first. A
// result shared on the lower map alone would then give b "/p/lib", although its own Name must win
// and give "/p/own".
TEST(Macros, LayersHideLowerNamesAndShareOnlyWhatTheyMayShare)
{
    MacroMap below;
    setMacro(below, "Dir", "/p");
    setMacro(below, "Name", "lib");
    LayeredMacros a(below);
    a.insert("Input", "a.c");
    LayeredMacros b(below);
    b.insert("Input", "b.c");
    b.insert("Name", "own");
    EXPECT_EQ(expandMacros("$(Dir)/$(Name)", a), QStringLiteral("/p/lib"));
    EXPECT_EQ(expandMacros("$(Dir)/$(Name)", b), QStringLiteral("/p/own"));
    EXPECT_EQ(expandMacros("$(Dir)/$(Input)", a), QStringLiteral("/p/a.c"));
    EXPECT_EQ(expandMacros("$(Dir)/$(Input)", b), QStringLiteral("/p/b.c"));

    // Another lower map with other values is not the one shared before.
    MacroMap moved = below;
    // Only Dir differs from the earlier map, so a result remembered by its text alone would
    // wrongly give "/p/lib" here.
    setMacro(moved, "Dir", "/q");
    EXPECT_EQ(expandMacros("$(Dir)/$(Name)", LayeredMacros(moved)), QStringLiteral("/q/lib"));

    // A name unknown when first expanded, then set on top.
    LayeredMacros c(below);
    EXPECT_EQ(expandMacros("$(Dir)/$(Later:none)", c), QStringLiteral("/p/none"));
    // The insert comes after the same object has already expanded this text with the default, so
    // the second answer must not be the remembered "/p/none".
    c.insert("Later", "set");
    EXPECT_EQ(expandMacros("$(Dir)/$(Later:none)", c), QStringLiteral("/p/set"));

    EXPECT_EQ(b.value("Name"), QStringLiteral("own"));
    EXPECT_EQ(b.value("Dir"), QStringLiteral("/p"));
    EXPECT_FALSE(b.contains("Other"));
    // Flattening merges both layers with the top one winning: Dir comes from below, Input from the
    // top, and Name is "own" instead of "lib".
    EXPECT_EQ(macrosToList(b.flattened()), QStringList({"Dir=/p", "Input=b.c", "Name=own"}));
}

// An unknown name without a default stays as written. The first colon ends the name, so
// "$(Other:a:b)" gives "a:b". A reference that is never closed loses only its dollar sign and
// expansion goes on behind it: "$(abc$(Name)" gives "(abcapp". A dollar sign not followed by a
// bracket is plain text.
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
    // The empty line becomes a macro with an empty name and an empty value. That makes "$()" a
    // known reference that expands to nothing, while the table above, without such an entry,
    // leaves it as written.
    const MacroMap map = macrosFromList({"", "k=v"});
    EXPECT_EQ(expandMacros("[$()]", map), QStringLiteral("[]"));
}

TEST(Macros, UnresolvableNestedReferenceEndsWithAnError)
{
    MacroMap map;
    QString error;
    // The inner X is unknown and stays as it is, so the outer name can never be settled. The text
    // comes back unchanged and the error names the reference.
    EXPECT_EQ(expandMacros("pre $($(X)) post", map, &error), QStringLiteral("pre $($(X)) post"));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("$($(X))")));

    // Defaults that bring back references keep growing: cut off, reported.
    setMacro(map, "A", "$(N:$(A))$(A)");
    error.clear();
    const QString out = expandMacros("$(A)$(N:$(B))", map, &error);
    EXPECT_FALSE(error.isEmpty());
    // N is not defined, so its default brings A back in and the text grows with each round. The
    // bound is 4 * 262144 = 1048576 characters.
    EXPECT_LE(out.size(), 4 * (1 << 18));

    // Without an error receiver it still ends.
    EXPECT_EQ(expandMacros("$($(X))", MacroMap()), QStringLiteral("$($(X))"));

    // Through layers the error is given every time, never taken from an earlier expansion.
    for (int i = 0; i < 2; ++i) {
        // Cleared in each pass, so the second expansion has to report the error itself.
        error.clear();
        EXPECT_EQ(expandMacros("pre $($(X)) post", LayeredMacros(map), &error), QStringLiteral("pre $($(X)) post"));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(Macros, DateAndTimeOnlyThroughTablesThatHoldThem)
{
    // An empty map does not know Date, so the reference stays. The value appears only when the
    // global table is passed in.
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
    // The day number has no leading zero: the fifth is "5" and not "05".
    EXPECT_FALSE(value.startsWith('0'));
}

TEST(Macros, ListsAndMerges)
{
    // Each entry is split at its first equals sign and spaces are kept, so "b = x=y" has the name
    // "b " and the value " x=y". An entry without the sign gets an empty value, and a repeated
    // name takes the last one.
    const MacroMap m = macrosFromList({"a=1", "b = x=y", "flag", "a=2"});
    EXPECT_EQ(m.value("a"), QStringLiteral("2"));
    EXPECT_EQ(m.value("b "), QStringLiteral(" x=y"));
    EXPECT_TRUE(m.contains("flag"));
    EXPECT_EQ(macrosToList(m), QStringList({"a=2", "b= x=y", "flag="}));

    // On a clash the second map wins, so b is 3.
    const MacroMap merged = mergeMacros(macrosFromList({"a=1", "b=2"}), macrosFromList({"b=3", "c=4"}));
    EXPECT_EQ(macrosToList(merged), QStringList({"a=1", "b=3", "c=4"}));
}

TEST(Macros, GlobalMacrosLayTheUserListOverTheProgramTable)
{
    setMacro(globalMacroMap(), "VeskDir", "/opt/kit");
    setMacro(globalMacroMap(), "Platform", "ARM");
    EXPECT_EQ(globalMacroValue("VeskDir"), QStringLiteral("/opt/kit"));

    // The provider's list lies over the program table, so Platform changes from ARM to Other. The
    // empty entry adds no name here, as the keys below show.
    setGlobalMacroListProvider([] { return QStringList{"LibDir=/usr/lib/arm", "Platform=Other", ""}; });
    EXPECT_EQ(globalMacroValue("Platform"), QStringLiteral("Other"));
    EXPECT_EQ(globalMacroValue("LibDir"), QStringLiteral("/usr/lib/arm"));
    EXPECT_EQ(globalMacroValue("Missing"), QString());
    // With false the program table is left out, so VeskDir is absent.
    const MacroMap userOnly = globalMacros(false);
    EXPECT_EQ(userOnly.keys(), QStringList({"LibDir", "Platform"}));
    EXPECT_EQ(expandMacros("$(VeskDir)/lib:$(LibDir)", globalMacros()), QStringLiteral("/opt/kit/lib:/usr/lib/arm"));

    // Without the provider the table's own value shows again; it was hidden, not overwritten.
    setGlobalMacroListProvider(nullptr);
    EXPECT_EQ(globalMacroValue("Platform"), QStringLiteral("ARM"));
    globalMacroMap().remove("VeskDir");
    globalMacroMap().remove("Platform");
}

// The targets and samples folders follow the packages folder, which defaults to the VeskDir folder.
TEST(Macros, DirectoryMacrosFollowThePackagesFolder)
{
    struct Case
    {
        const char *packagesDir;
        const char *packages;
    } cases[] = {{"", "/opt/kit"}, {"/srv/pkgs", "/srv/pkgs"}};
    for (const Case &c : cases) {
        setDirectoryMacros("/opt/kit", c.packagesDir);
        const QString packages = QString::fromLatin1(c.packages);
        // A reference to the live table, so the second round checks that the first round's folders
        // were replaced.
        const MacroMap &map = globalMacroMap();
        EXPECT_EQ(map.value("VeskDir"), QStringLiteral("/opt/kit")) << c.packagesDir;
        EXPECT_EQ(map.value("PackagesDir"), packages) << c.packagesDir;
        EXPECT_EQ(map.value("TargetsDir"), packages + "/targets") << c.packagesDir;
        EXPECT_EQ(map.value("SamplesDir"), packages + "/samples") << c.packagesDir;
    }
    for (const char *name : {"VeskDir", "PackagesDir", "TargetsDir", "SamplesDir"})
        globalMacroMap().remove(name);
}

TEST(Macros, ListText)
{
    // A backslash before a semicolon makes it part of the item. Empty items are dropped unless the
    // second argument is true.
    EXPECT_EQ(splitList("a;b\\;x;;d"), QStringList({"a", "b;x", "d"}));
    EXPECT_EQ(splitList("a;b\\;x;;d", true), QStringList({"a", "b;x", "", "d"}));
    EXPECT_EQ(splitList(""), QStringList());
    // When empty items are kept, an empty text is one empty item and not an empty list.
    EXPECT_EQ(splitList("", true), QStringList({""}));
    // A doubled backslash stands for one, so the semicolon after it still separates. A single one
    // at the very end is kept.
    EXPECT_EQ(splitList("a\\\\;b\\"), QStringList({"a\\", "b\\"}));
    EXPECT_EQ(joinList({"a", "b;x", "d"}), QStringLiteral("a;b\\;x;d"));
    // The first item ends in a backslash, which would swallow the separator if joining did not
    // escape it. Splitting must keep empty items, or the third would be lost.
    const QStringList tricky{"c:\\dir\\", ";", "", "x\\;y"};
    EXPECT_EQ(splitList(joinList(tricky), true), tricky);
}

} // namespace
