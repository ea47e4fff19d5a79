// The extended data tip over the rows of the variable views and the register lists: which rows
// have one, what it shows, and the tool tip a help event over a row brings up.

#include "ide/mainwindow/TextVariableView.h"
#include "ide/windows/debug/BitFieldListView.h"
#include "ide/windows/debug/VariableView.h"
#include "ui/settings/tests/SettingsFixture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QTest>
#include <QToolTip>

#include <optional>

namespace {

class PlainVariableView : public VariableView
{
public:
    PlainVariableView() : VariableView(nullptr, -1) {}
    void reevaluate(Frame *) override {}
};

// Registers read from a table by number.
class TableRegisterList : public BitFieldListView
{
public:
    bool readRegister(std::uint32_t number, std::uint32_t, bool, std::uint64_t &value) override
    {
        value = values.value(number);
        return true;
    }
    void writeRegister(std::uint32_t, std::uint32_t, std::uint64_t, bool) override {}
    QMap<std::uint32_t, std::uint64_t> values;
};

// The tool tip that a help event over the row's name shows; empty when none is shown.
QString shownTip(QTreeWidget *view, QTreeWidgetItem *row)
{
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    const QRect place = view->visualItemRect(row);
    const QPoint at(place.left() + 30, place.center().y());
    QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

class ExtendedDataTipRows : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        m_tipSettings = makeSettings();
    }
    void TearDown() override
    {
        QToolTip::hideText();
        SettingsFixture::TearDown();
    }
    void switchEveryModeOff()
    {
        for (int i = 0; i < extendedDataTipCount; ++i)
            m_tipSettings->extendedDataTip(i)->setValue(false);
    }

    EnvironmentSettings *m_tipSettings = nullptr;
};

} // namespace

TEST_F(ExtendedDataTipRows, EvaluatedIntegerRowsOfAVariableViewHaveTheTipUnderTheirExpression)
{
    PlainVariableView view;
    view.resize(480, 240);
    view.show();
    view.addValue("count", "g.count", ExpressionType(std::int64_t(65), 4), "int", nullptr);
    view.addValue("mask", "g.mask", ExpressionType(std::uint64_t(0x8001), 2), "unsigned short", nullptr);
    view.addValue("ratio", "g.ratio", ExpressionType(2.5, 8), "double", nullptr);
    view.addValue("label", "g.label", ExpressionType(QStringLiteral("abc"), 3), "char *", nullptr);
    view.addValue("broken", "g.broken", ExpressionType(std::int64_t(1), 4), "int", nullptr);
    view.findItem("g.broken")->setError(QStringLiteral("Error: no symbol"));
    // A watch read from the session: an integer value, but not evaluated yet.
    auto *later = new VariableViewItem(&view, nullptr, VariableViewItem::NotEvaluated, QString(), 0,
                                       QStringLiteral("later"), QStringLiteral("later"), QString(), -1);
    const struct
    {
        QTreeWidgetItem *row;
        bool tip;
    } cases[] = {
        {view.findItem("g.count"), true}, {view.findItem("g.mask"), true},    {view.findItem("g.ratio"), false},
        {view.findItem("g.label"), false}, {view.findItem("g.broken"), false}, {later, false},
    };
    for (const auto &c : cases) {
        const auto *row = static_cast<VariableViewItem *>(c.row);
        const QString tip = VariableView::tipText(row);
        EXPECT_EQ(tip, c.tip ? TextVariableView::extendedTip(row->expression(), row->value()) : QString())
            << row->expression().toStdString();
    }
    EXPECT_TRUE(VariableView::tipText(view.findItem("g.count")).contains(QStringLiteral("<u>g.count</u>")));
    EXPECT_TRUE(VariableView::tipText(view.findItem("g.count")).contains(QStringLiteral("&nbsp;0x00000041</font>")));

    // Hovering: the integer row's tip appears, the floating-point row's does not.
    QTreeWidgetItem *count = view.findItem("g.count");
    EXPECT_EQ(shownTip(&view, count), VariableView::tipText(count));
    QPixmap picture = view.grab();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible()) {
            QPainter painter(&picture);
            painter.drawPixmap(view.mapFromGlobal(top->pos()), top->grab());
        }
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(picture.save(QStringLiteral(KESTRUN_SCREENS_DIR "/debug-variable-data-tip.png")));
    EXPECT_EQ(shownTip(&view, view.findItem("g.ratio")), QString());

    // With every mode off no row has one.
    switchEveryModeOff();
    EXPECT_EQ(VariableView::tipText(count), QString());
    EXPECT_EQ(shownTip(&view, count), QString());
}

TEST_F(ExtendedDataTipRows, RegisterRowsWithAValueHaveTheTipOfTheirSizeAndFormat)
{
    TableRegisterList list;
    list.resize(420, 240);
    list.show();
    const auto describe = [](const char *name, std::uint32_t number, std::uint32_t size, bool isFloat,
                             int access = RegisterAccess::ReadWrite) {
        RegisterDescription r;
        r.name = QString::fromLatin1(name);
        r.number = number;
        r.size = size;
        r.isFloat = isFloat;
        r.access = access;
        return r;
    };
    RegisterDescription r0 = describe("R0", 0, 4, false);
    RegisterFieldDescription low;
    low.name = QStringLiteral("LOW");
    low.width = 4;
    r0.fields = {low};
    list.addGroups({RegisterGroupDescription{QStringLiteral("CPU"),
                                             {r0, describe("S0", 1, 4, true), describe("D0", 2, 8, true),
                                              describe("FLAGS", 3, 1, false),
                                              describe("COMMAND", 4, 4, false, RegisterAccess::WriteOnly)}}});
    list.values = {{0, 0x41}, {1, 0x3fc00000}, {2, 0x3fd0000000000000}, {3, 0xfe}};
    list.readAll();
    QTreeWidgetItem *group = list.topLevelItem(0);
    ASSERT_EQ(group->childCount(), 5);
    // Floating-point registers hold the bits of their value.
    const struct
    {
        QTreeWidgetItem *row;
        std::optional<ExpressionType> value;
    } cases[] = {
        {group->child(0), ExpressionType(std::uint64_t(0x41), 4)},
        {group->child(1), ExpressionType(1.5, 4)},
        {group->child(2), ExpressionType(0.25, 8)},
        {group->child(3), ExpressionType(std::uint64_t(0xfe), 1)},
        {group->child(4), std::nullopt}, // never read: no value
        {group->child(0)->child(0), std::nullopt},
        {group, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BitFieldListView::tipText(c.row),
                  c.value ? TextVariableView::extendedTip(c.row->text(0), *c.value) : QString())
            << c.row->text(0).toStdString();
    EXPECT_TRUE(BitFieldListView::tipText(group->child(1)).contains(QStringLiteral("&nbsp;1.5</font>")));

    QTreeWidgetItem *r0Row = group->child(0);
    group->setExpanded(true);
    EXPECT_EQ(shownTip(&list, r0Row), BitFieldListView::tipText(r0Row));
    switchEveryModeOff();
    EXPECT_EQ(BitFieldListView::tipText(r0Row), QString());
}
