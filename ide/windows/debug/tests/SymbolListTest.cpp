// The symbol list of an ARM program built here: rows beside arm-none-eabi-readelf -sW, the sort
// rules (addresses and sizes unsigned), the start-anchored wildcard filter and the groupings.
#include "debuginfo/ObjectFileInterface.h"
#include "ide/windows/debug/SymbolListModel.h"

#include <QHash>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// One row of readelf's table. The value stays the hexadecimal text as printed, without "0x", and
// is converted where it is compared; the size is already a number.
struct ElfSymbolRow
{
    QString value, type, bind;
    std::uint32_t size;
};

// The named symbols readelf lists, by name (the last of a name wins).
QHash<QString, ElfSymbolRow> readelfSymbols()
{
    // If the process fails to start or prints nothing, the output is empty and so is the result,
    // which the caller asserts against before it compares rows.
    QProcess p;
    p.start(QStringLiteral(READELF), {QStringLiteral("-sW"), QStringLiteral(SYMBOLS_PROGRAM)});
    p.waitForFinished(30000);
    QHash<QString, ElfSymbolRow> rows;
    // Captures value, size, type, binding and name; the two columns between binding and name are
    // matched but dropped. A row without a name has one word too few and does not match, nor do
    // the headings.
    static const QRegularExpression line(
        QStringLiteral("^\\s*\\d+:\\s+([0-9a-f]{8})\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+\\S+\\s+\\S+\\s+(\\S+)$"));
    for (const QString &text : QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        // A size may be printed in decimal or with a "0x" prefix. Base 10 conversion would turn
        // the prefixed form into 0, so the prefix is cut and base 16 used: "0x186a0" gives 100000.
        const QString size = m.captured(2);
        rows.insert(m.captured(5), {m.captured(1), m.captured(3), m.captured(4),
                                    size.startsWith(QLatin1String("0x")) ? size.mid(2).toUInt(nullptr, 16)
                                                                         : size.toUInt()});
    }
    return rows;
}

// Reads the displayed texts of one column, trailing blanks included. Without a parent these are
// the top-level rows; with a heading's index, the rows under it.
QStringList symbolColumn(const SymbolListModel &model, int column, const QModelIndex &parent = QModelIndex())
{
    QStringList texts;
    for (int r = 0; r < model.rowCount(parent); ++r)
        texts << model.index(r, column, parent).data().toString();
    return texts;
}

struct SymbolFixture
{
    // All five optional columns are switched on, so that column numbers are fixed in the tests: 0
    // name, 1 value, 2 range, 3 size. The model is declared after the file and so is destroyed
    // before it.
    SymbolFixture() : file(Path(QStringLiteral(SYMBOLS_PROGRAM))) { model.setOptionalColumns(true, true, true, true, true); }
    ARMElfDwarfObjectFileInterface file;
    SymbolListModel model;
};

} // namespace

// Compares in both directions: each listed symbol must agree with readelf, then each function and
// object of readelf must have been listed.
TEST(SymbolList, RowsEqualReadelfsSymbolTable)
{
    SymbolFixture f;
    f.model.rebuild(&f.file, QString(), SymbolListModel::SortAlphabetically);
    const QHash<QString, ElfSymbolRow> elf = readelfSymbols();
    ASSERT_FALSE(elf.isEmpty());
    QSet<QString> listed;
    for (int r = 0; r < f.model.rowCount(); ++r) {
        const SymbolInformation *s = f.model.symbol(f.model.index(r, 0));
        ASSERT_NE(s, nullptr);
        // Section rows are neither compared nor noted in listed; the reverse check asks just for
        // FUNC and OBJECT entries, so it does not miss them.
        if (s->kind() == SymbolInformation::SectionSymbol)
            continue;
        SCOPED_TRACE(s->name().toStdString());
        listed << s->name();
        ASSERT_TRUE(elf.contains(s->name()));
        // The hash is const, so this yields a copy that the reference keeps alive. An unknown name
        // would give an empty row, hence the assertion before it.
        const ElfSymbolRow &e = elf[s->name()];
        // A function's value is its code address: readelf's has the Thumb bit besides.
        std::uint32_t value = e.value.toUInt(nullptr, 16);
        // 00008041 for a Thumb function becomes 0x8040. Data keeps its lowest bit, since an odd
        // address is legal there.
        if (e.type == QLatin1String("FUNC"))
            value &= ~1u;
        EXPECT_EQ(f.model.index(r, 1).data().toString(), QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')));
        EXPECT_EQ(s->size(), e.size);
        EXPECT_EQ(s->isLocal(), e.bind == QLatin1String("LOCAL"));
        // Comparing two truth values checks both ways: a function must be FUNC, and anything else
        // must not be.
        EXPECT_EQ(s->kind() == SymbolInformation::FunctionSymbol, e.type == QLatin1String("FUNC"));
        EXPECT_EQ(s->kind() == SymbolInformation::VariableSymbol, e.type == QLatin1String("OBJECT"));
    }
    for (auto it = elf.begin(); it != elf.end(); ++it)
        if (it.value().type == QLatin1String("FUNC") || it.value().type == QLatin1String("OBJECT")) {
            EXPECT_TRUE(listed.contains(it.key())) << it.key().toStdString();
        }
    // Sizes with grouped digits and a gap before the column's edge; ranges from the first to the last byte.
    const int table = symbolColumn(f.model, 0).indexOf(QStringLiteral("big_table"));
    // A missing name gives -1, which would make the indexes below invalid and their texts empty.
    ASSERT_GE(table, 0);
    EXPECT_EQ(f.model.index(table, 3).data().toString(), QStringLiteral("4,100 "));
    const std::uint32_t start = elf[QStringLiteral("big_table")].value.toUInt(nullptr, 16);
    // The end is inclusive: 4100 bytes from start end at start + 4100 - 1, thus the 4099.
    EXPECT_EQ(f.model.index(table, 2).data().toString(),
              QStringLiteral("%1-%2").arg(start, 8, 16, QLatin1Char('0')).arg(start + 4099, 8, 16, QLatin1Char('0')));
    EXPECT_EQ(f.model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Size"));
}

TEST(SymbolList, SortsNamesWithoutCaseAndAddressesAndSizesUnsigned)
{
    SymbolFixture f;
    // A plain filter matches case, so "Abd" is missing here. With the bracket set it appears,
    // between the other two: the order ignores case, while byte order would put the capital first.
    f.model.rebuild(&f.file, QStringLiteral("ab"), SymbolListModel::SortAlphabetically);
    EXPECT_EQ(symbolColumn(f.model, 0), (QStringList{"abc", "abe"}));
    f.model.rebuild(&f.file, QStringLiteral("[aA]b"), SymbolListModel::SortAlphabetically);
    EXPECT_EQ(symbolColumn(f.model, 0), (QStringList{"abc", "Abd", "abe"}));

    f.model.rebuild(&f.file, QString(), SymbolListModel::SortAlphabetically);
    f.model.sort(1, Qt::AscendingOrder);
    const QStringList names = symbolColumn(f.model, 0);
    ASSERT_FALSE(names.isEmpty());
    // Compared as signed numbers, addresses from 0x80000000 up would be negative and come first
    // instead of last.
    EXPECT_EQ(names.last(), QStringLiteral("peripheral_base"));
    std::uint32_t previous = 0;
    for (int r = 0; r < f.model.rowCount(); ++r) {
        const std::uint32_t a = f.model.symbol(f.model.index(r, 0))->address();
        // Equal addresses are allowed, as several symbols may share one.
        EXPECT_GE(a, previous) << names[r].toStdString();
        previous = a;
    }
    // The data section holds the table and the counter.
    f.model.sort(3, Qt::DescendingOrder);
    EXPECT_EQ(symbolColumn(f.model, 0).mid(0, 2), (QStringList{".data", "big_table"}));
}

TEST(SymbolList, FilterMatchesTheStartOfNames)
{
    SymbolFixture f;
    // Blanks around the filter are ignored, '?' stands for one character, and a leading '*' lifts
    // the anchor at the start, so "*ter" finds "counter". "MAIN" finds nothing, as case counts.
    const struct
    {
        const char *filter;
        QStringList names;
    } cases[] = {
        {"  ab ", {"abc", "abe"}},
        {"ab?", {"abc", "abe"}},
        {"*ter", {"counter"}},
        {"MAIN", {}},
        {"origin", {"origin"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        f.model.rebuild(&f.file, QLatin1String(c.filter), SymbolListModel::SortAlphabetically);
        EXPECT_EQ(symbolColumn(f.model, 0), c.names);
    }
    // The last case left one row, so a count of 0 shows that a null file clears the earlier rows.
    f.model.rebuild(nullptr, QString(), SymbolListModel::SortAlphabetically);
    EXPECT_EQ(f.model.rowCount(), 0);
}

TEST(SymbolList, GroupingsFileSymbolsUnderTheirHeadings)
{
    SymbolFixture f;
    f.model.rebuild(&f.file, QString(), SymbolListModel::GroupBySection);
    const QStringList sections = symbolColumn(f.model, 0);
    for (const char *name : {".bss", ".data", ".text", ".vectors"})
        EXPECT_TRUE(sections.contains(QLatin1String(name))) << name;
    const QModelIndex bss = f.model.index(sections.indexOf(QStringLiteral(".bss")), 0);
    // A section heading carries the section's own symbol, unlike a type heading, for which
    // symbol() gives null further down.
    ASSERT_NE(f.model.symbol(bss), nullptr);
    EXPECT_EQ(f.model.symbol(bss)->kind(), std::uint32_t(SymbolInformation::SectionSymbol));
    EXPECT_TRUE(symbolColumn(f.model, 0, bss).contains(QStringLiteral("origin")));
    EXPECT_TRUE(symbolColumn(f.model, 0, bss).contains(QStringLiteral("hidden_total")));
    // The absolute label has no section.
    EXPECT_TRUE(sections.contains(QStringLiteral("(No section)")));

    f.model.rebuild(&f.file, QString(), SymbolListModel::GroupByType);
    const QStringList kinds = symbolColumn(f.model, 0);
    // The headings come in alphabetical order, which makes row 0 the functions.
    EXPECT_EQ(kinds, (QStringList{"Functions", "Labels", "Sections", "Variables"}));
    const QModelIndex functions = f.model.index(0, 0);
    EXPECT_EQ(f.model.symbol(functions), nullptr);
    EXPECT_EQ(symbolColumn(f.model, 0, functions), (QStringList{"abc", "Abd", "abe", "reset_handler", "twice"}));
    // Going down to a child and back up must give the identical index, which views rely on to walk
    // the tree.
    EXPECT_EQ(f.model.parent(f.model.index(1, 0, functions)), functions);
}

namespace {

// Symbols handed out in a given order, as a file would.
class ListedSymbols : public ObjectFileInterface
{
public:
    std::uint32_t codeSize() override { return 0; }
    std::uint32_t dataSize() override { return 0; }
    // Starts the listing again, so the same object can be read more than once.
    void rewindSymbols() override { m_next = 0; }
    std::unique_ptr<SymbolInformation> nextSymbol() override
    {
        if (qsizetype(m_next) >= names.size())
            return nullptr;
        const std::size_t i = m_next++;
        // Both numbers repeat: i * 7919 % 61 stays below 61 and i % 5 below 5, so 600 symbols
        // bring many ties for a stable sort to keep in order.
        return std::make_unique<SymbolInformation>(SymbolInformation::VariableSymbol, names[i], std::uint32_t(i * 7919 % 61),
                                                   std::uint32_t(i % 5), QString(), QStringLiteral(".data"), QString(), 0,
                                                   false);
    }
    bool segments(std::vector<std::unique_ptr<SegmentInformation>> &) override { return false; }
    bool sections(std::vector<std::unique_ptr<SectionInformation>> &) override { return false; }

    QStringList names;

private:
    std::size_t m_next = 0;
};

} // namespace

// Names in upper case, equal ones and equal sizes in the order before: in byte order (as files list
// them), in reverse and shuffled, with letters on both sides of '_' and names that are not ASCII.
TEST(SymbolList, SortsEqualAStableSortOfTheirKeys)
{
    // '_' lies between 'Z' and 'a' in code order, so it sorts after letters in upper case but
    // would sort before them in lower case. The sharp s becomes "SS" in upper case, which changes
    // the length of the key.
    const QString letters = QStringLiteral("aAbz_Z0\u00e9\u00c9\u00df.");
    QStringList names;
    for (int i = 0; i < 600; ++i) {
        QString name;
        // Names are one to four letters long and repeatable from run to run. For i = 1 the length
        // is 2; v = 1 picks 'A', then v = 38 picks index 38 % 11 = 5, 'Z', giving "AZ". One-letter
        // names must repeat, as there are 11 letters for 150 of them.
        for (unsigned n = unsigned(i) * 2654435761u % 4 + 1, v = unsigned(i); n > 0; --n, v = v * 31 + 7)
            name += letters[qsizetype(v % unsigned(letters.size()))];
        names << name;
    }
    QStringList bytes = names;
    std::sort(bytes.begin(), bytes.end());
    QStringList reversed = bytes;
    std::reverse(reversed.begin(), reversed.end());
    const struct
    {
        const char *order;
        QStringList names;
    } listings[] = {{"bytes", bytes}, {"reversed", reversed}, {"shuffled", names}};
    for (const auto &l : listings) {
        SCOPED_TRACE(l.order);
        ListedSymbols file;
        file.names = l.names;
        SymbolListModel model;
        model.setOptionalColumns(true, true, true, false, false);
        model.rebuild(&file, QString(), SymbolListModel::SortAlphabetically);
        QStringList expected = l.names;
        // The expected order is worked out independently of the model: upper-case keys compared by
        // code, with "aZ" and "AZ" left in the order the file listed them.
        std::stable_sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
            return QString::compare(a.toUpper(), b.toUpper(), Qt::CaseSensitive) < 0;
        });
        EXPECT_EQ(symbolColumn(model, 0), expected);

        // Sizes downwards, the names' order kept among equal sizes.
        std::vector<std::pair<std::uint32_t, QString>> bySize;
        for (int r = 0; r < model.rowCount(); ++r)
            bySize.emplace_back(model.symbol(model.index(r, 0))->size(), expected[r]);
        // The comparison must be strict: with >= equal sizes would not count as ties, and their
        // order would not be kept.
        std::stable_sort(bySize.begin(), bySize.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        model.sort(3, Qt::DescendingOrder);
        QStringList sizes;
        for (const auto &s : bySize)
            sizes << s.second;
        EXPECT_EQ(symbolColumn(model, 0), sizes);

        // Names downwards after that: equal names keep the order by size.
        std::stable_sort(sizes.begin(), sizes.end(), [](const QString &a, const QString &b) {
            return QString::compare(a.toUpper(), b.toUpper(), Qt::CaseSensitive) > 0;
        });
        // A descending sort is not the ascending list reversed, since that would also turn round
        // the rows with equal keys.
        model.sort(0, Qt::DescendingOrder);
        EXPECT_EQ(symbolColumn(model, 0), sizes);
    }
}
