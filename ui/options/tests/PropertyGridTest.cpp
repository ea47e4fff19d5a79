// The property grid: rows, categories and sub-properties, the in-place editors by type, commits,
// the in-place update, presses and the context menu.

#include "OptionsTestSupport.h"

#include "ui/base/DisplayPixmap.h"
#include "ui/controls/HexValidator.h"
#include "ui/controls/PrefixedHexValidator.h"
#include "ui/options/PropertyEditor.h"
#include "ui/options/PropertyListView.h"
#include "ui/options/PropertyListViewItem.h"
#include "ui/options/PropertyOperations.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

namespace {

QStringList rowTexts(const PropertyListView &grid)
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(const_cast<PropertyListView *>(&grid)); *it; ++it) {
        QString indent;
        for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            indent += QLatin1Char('>');
        texts << indent + (*it)->text(0);
    }
    return texts;
}

class PropertyGrid : public ::testing::Test
{
protected:
    void show(PropertyListView &grid, int width = 420, int height = 300)
    {
        grid.resize(width, height);
        showActive(&grid);
    }

    PropertySet set;
};

TEST_F(PropertyGrid, GroupsAreSortedOpenAndTheFirstPropertyIsCurrentWithItsEditor)
{
    set.add(QStringLiteral("Zoom"), PropertyClass::String, QStringLiteral("Visual Appearance"));
    set.add(QStringLiteral("Level"), PropertyClass::String, QStringLiteral("Build Options"));
    set.add(QStringLiteral("Beta"), PropertyClass::String);
    set.add(QStringLiteral("Alpha"), PropertyClass::String);
    PropertyListView grid(nullptr, &set.list);
    show(grid);
    EXPECT_EQ(rowTexts(grid), (QStringList{"(Miscellaneous)", ">Alpha", ">Beta", "Build Options", ">Level",
                                           "Visual Appearance", ">Zoom"}));
    for (int i = 0; i < grid.topLevelItemCount(); ++i)
        EXPECT_TRUE(grid.topLevelItem(i)->isExpanded());
    ASSERT_NE(grid.currentPropertyRow(), nullptr);
    EXPECT_EQ(grid.currentPropertyRow()->text(0), QStringLiteral("Alpha"));
    EXPECT_NE(grid.currentPropertyRow()->lineEdit(), nullptr);
    EXPECT_TRUE(grid.isGrouped());

    grid.setPropertiesAlphabetic(&set.list);
    EXPECT_EQ(rowTexts(grid), (QStringList{"Alpha", "Beta", "Level", "Zoom"}));
    EXPECT_EQ(grid.currentItem(), nullptr);
    EXPECT_FALSE(grid.isGrouped());
    saveScreen(&grid, QStringLiteral("property-grid-alphabetic"));
}

TEST_F(PropertyGrid, SubPropertiesGoUnderTheRowOfExactlyTheirParentsName)
{
    set.add(QStringLiteral("Memory"), PropertyClass::String, QStringLiteral("Target"));
    set.add(QStringLiteral("Memory\\Size"), PropertyClass::String, QStringLiteral("Target"));
    set.add(QStringLiteral("memory\\Lost"), PropertyClass::String, QStringLiteral("Target"));
    set.add(QStringLiteral("Memory\\Base\\Ignored"), PropertyClass::String, QStringLiteral("Target"));
    set.add(QStringLiteral("Orphan\\Child"), PropertyClass::String, QStringLiteral("Only Children"));
    PropertyListView grid(nullptr, &set.list);
    EXPECT_EQ(rowTexts(grid), (QStringList{"Only Children", "Target", ">Memory", ">>    Base", ">>    Size"}));
    // Property rows start closed.
    EXPECT_FALSE(grid.topLevelItem(1)->child(0)->isExpanded());
    EXPECT_EQ(grid.rowOf(set.classes[2].get()), nullptr);
}

// The editor and browse button of each type, its validator and what the row paints.
TEST_F(PropertyGrid, EachTypeGetsItsEditorValidatorButtonAndPaintedText)
{
    struct Case
    {
        int type;
        const char *text;
        const char *editor;     // line, readonly, combo, spin
        const char *validator;  // class name or ""
        bool button;
        const char *painted;
    };
    const QFont boldItalic = [] {
        QFont f(QStringLiteral("Courier New"), 10);
        f.setBold(true);
        f.setItalic(true);
        return f;
    }();
    const std::vector<Case> cases = {
        {PropertyClass::Boolean, "Yes", "combo", "", false, "Yes kB"},
        {PropertyClass::Integer, "1048576", "line", "QIntValidator", false, "1,048,576 kB"},
        {PropertyClass::IntegerHex, "0x10", "line", "PrefixedHexValidator", false, "0x10 kB"},
        {PropertyClass::IntegerRange, "4", "spin", "", false, "4 kB"},
        {PropertyClass::String, "text", "line", "", false, "text kB"},
        {PropertyClass::FileName, "/a b/ü.c", "line", "", true, "/a b/ü.c kB"},
        {PropertyClass::ProjFileName, "x.elf", "line", "", true, "x.elf kB"},
        {PropertyClass::Binary, "01 02", "line", "AIDValidator", false, "01 02 kB"},
        {PropertyClass::AID, "A0 00", "line", "AIDValidator", false, "A0 00 kB"},
        {PropertyClass::StringList, "a;b", "line", "", true, "a;b kB"},
        {PropertyClass::DirPath, "/tmp", "line", "", true, "/tmp kB"},
        {PropertyClass::DirPathList, "/a;/b", "line", "", false, "/a;/b kB"},
        {PropertyClass::Enumeration, "Two", "combo", "", false, "Two kB"},
        {PropertyClass::Color, "#ff0000", "line", "", true, "#ff0000 kB"},
        {PropertyClass::Font, nullptr, "readonly", "", true, "Courier New, 10pt, Bold Italic"},
        {PropertyClass::FixedPitchFont, nullptr, "readonly", "", true, "Courier New, 10pt, Bold Italic"},
        {PropertyClass::Custom, "c", "line", "", false, "c kB"},
    };
    ASSERT_EQ(int(cases.size()), PropertyClass::TypeCount);
    for (const Case &c : cases) {
        SCOPED_TRACE(PropertyClass::typeWord(c.type).toStdString());
        PropertySet one;
        PropertyClass *cls = one.define(QStringLiteral("p"), c.type, QString(), QStringLiteral("Value"));
        cls->setUnits(QStringLiteral("kB"));
        cls->setRange(1, 20);
        if (c.type == PropertyClass::Enumeration)
            cls->setEnumerates({QStringLiteral("One"), QStringLiteral("Two")});
        TextValue *value = one.add(cls, c.text ? QString::fromUtf8(c.text) : boldItalic.toString());
        PropertyListView grid(nullptr, &one.list);
        show(grid);
        PropertyListViewItem *row = grid.currentPropertyRow();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->valueText(), QString::fromUtf8(c.painted));
        const QString editor = QString::fromLatin1(c.editor);
        ASSERT_EQ(row->lineEdit() != nullptr, editor == "line" || editor == "readonly");
        EXPECT_EQ(row->comboBox() != nullptr, editor == "combo");
        EXPECT_EQ(row->spinBox() != nullptr, editor == "spin");
        EXPECT_EQ(row->browseButton() != nullptr, c.button);
        if (row->lineEdit()) {
            EXPECT_EQ(row->lineEdit()->isReadOnly(), editor == "readonly");
            const QValidator *v = row->lineEdit()->validator();
            EXPECT_EQ(v ? QString::fromLatin1(v->metaObject()->className()) : QString(), QString::fromLatin1(c.validator));
            EXPECT_EQ(row->lineEdit()->text(), editor == "readonly" ? QString::fromUtf8(c.painted) : value->text);
        }
        if (row->comboBox()) {
            EXPECT_EQ(row->comboBox()->currentText(), value->text);
        }
        if (row->spinBox()) {
            EXPECT_EQ(row->spinBox()->minimum(), 1);
            EXPECT_EQ(row->spinBox()->maximum(), 20);
            EXPECT_EQ(row->spinBox()->suffix(), QStringLiteral(" kB"));
            EXPECT_EQ(row->spinBox()->value(), 4);
        }
        // Loading the editor writes nothing.
        EXPECT_EQ(value->writes, 0);
    }
}

TEST_F(PropertyGrid, PaintedValuesOfEmptyFontAndNegativeNumbers)
{
    const QFont defaultFont;
    EXPECT_EQ(PropertyListViewItem::fontDescription(QStringLiteral("not a font")),
              PropertyListViewItem::fontDescription(defaultFont.toString()));
    QFont italic(QStringLiteral("DejaVu Sans"), 9);
    italic.setItalic(true);
    EXPECT_EQ(PropertyListViewItem::fontDescription(italic.toString()), QStringLiteral("DejaVu Sans, 9pt, Italic"));
    QFont bold(QStringLiteral("DejaVu Sans"), 12);
    bold.setBold(true);
    EXPECT_EQ(PropertyListViewItem::fontDescription(bold.toString()), QStringLiteral("DejaVu Sans, 12pt, Bold"));

    TextValue *empty = set.add(QStringLiteral("Empty"), PropertyClass::String);
    set.classes.back()->setUnits(QStringLiteral("kB"));
    set.add(QStringLiteral("Negative"), PropertyClass::Integer, QString(), QStringLiteral("-1234567"));
    PropertyListView grid(nullptr, &set.list);
    EXPECT_EQ(grid.rowOf(empty->propertyClass())->valueText(), QStringLiteral("<none>"));
    EXPECT_EQ(grid.rowOf(set.classes.back().get())->valueText(), QStringLiteral("-1,234,567"));
}

TEST_F(PropertyGrid, ReadOnlyValuesGetNoEditorAndArePaintedDimmed)
{
    TextValue *value = set.add(QStringLiteral("Fixed"), PropertyClass::String, QString(), QStringLiteral("shown"));
    value->setReadOnly(true);
    set.add(QStringLiteral("Open"), PropertyClass::String, QString(), QStringLiteral("open"));
    PropertyListView grid(nullptr, &set.list);
    show(grid);
    ASSERT_EQ(grid.currentPropertyRow()->propertyValue(), value);
    EXPECT_FALSE(grid.currentPropertyRow()->hasEditor());
    // The value text starts after the name; read-only text is drawn in the mid colour.
    const QImage image = grabImage(grid.viewport());
    const QRect rect = grid.visualItemRect(grid.currentPropertyRow());
    const QRgb mid = rgbOf(grid.palette().color(QPalette::Mid));
    bool dimmed = false;
    for (int x = rect.left() + 60; x < rect.left() + 200 && !dimmed; ++x)
        for (int y = rect.top(); y <= rect.bottom() && !dimmed; ++y)
            dimmed = rgbAt(image, x, y) == mid;
    EXPECT_TRUE(dimmed);
}

TEST_F(PropertyGrid, LineEditsWriteEveryCompleteOrEmptyTextAndLeaveIncompleteOnesUnwritten)
{
    TextValue *text = set.add(QStringLiteral("A Text"), PropertyClass::String);
    TextValue *number = set.add(QStringLiteral("B Number"), PropertyClass::Integer, QString(), QStringLiteral("7"));
    TextValue *hex = set.add(QStringLiteral("C Hex"), PropertyClass::IntegerHex, QString(), QStringLiteral("0x1"));
    PropertyListView grid(nullptr, &set.list);
    show(grid);
    QSignalSpy changed(&grid, &PropertyListView::valueChanged);

    QTest::keyClicks(grid.currentPropertyRow()->lineEdit(), QStringLiteral("ab"));
    EXPECT_EQ(text->text, QStringLiteral("ab"));
    EXPECT_EQ(text->writes, 2);
    EXPECT_EQ(changed.count(), 2);
    QTest::keyClick(grid.currentPropertyRow()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(text->writes, 3);

    struct Step
    {
        TextValue *value;
        const char *typed;
        const char *stored;
    };
    for (const Step &s : {Step{number, "-", "7"}, Step{number, "-5", "-5"}, Step{hex, "0x", "0x1"},
                          Step{hex, "0x2F", "0x2F"}}) {
        SCOPED_TRACE(s.typed);
        grid.setCurrentItem(grid.rowOf(s.value->propertyClass()));
        QLineEdit *edit = grid.currentPropertyRow()->lineEdit();
        edit->selectAll();
        edit->insert(QString::fromLatin1(s.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(s.typed));
        EXPECT_EQ(s.value->text, QString::fromLatin1(s.stored));
    }

    // Emptying the field clears the value, whatever its validator says of an empty text.
    for (TextValue *value : {number, hex}) {
        grid.setCurrentItem(grid.rowOf(value->propertyClass()));
        QLineEdit *edit = grid.currentPropertyRow()->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_TRUE(value->text.isEmpty()) << value->text.toStdString();
        EXPECT_EQ(grid.currentPropertyRow()->valueText(), QStringLiteral("<none>"));
    }
}

TEST_F(PropertyGrid, ChoicesAreWrittenOnEveryActivationAndSpinBoxesOnEveryStep)
{
    TextValue *flag = set.add(QStringLiteral("A Flag"), PropertyClass::Boolean, QString(), QStringLiteral("Yes"));
    PropertyClass *range = set.define(QStringLiteral("r"), PropertyClass::IntegerRange, QString(), QStringLiteral("B Range"));
    range->setRange(1, 20);
    range->setSpecialValueText(QStringLiteral("None"));
    TextValue *count = set.add(range, QStringLiteral("3"));
    PropertyListView grid(nullptr, &set.list);
    show(grid);
    QSignalSpy changed(&grid, &PropertyListView::valueChanged);

    QComboBox *combo = grid.currentPropertyRow()->comboBox();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    for (const char *choice : {"No", "Yes", "Yes"}) {
        combo->setCurrentIndex(combo->findText(QString::fromLatin1(choice)));
        emit combo->activated(combo->currentIndex());
        EXPECT_EQ(flag->text, QString::fromLatin1(choice));
    }
    EXPECT_EQ(changed.count(), 3);

    grid.setCurrentItem(grid.rowOf(range));
    QSpinBox *spin = grid.currentPropertyRow()->spinBox();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->specialValueText(), QStringLiteral("None"));
    spin->stepUp();
    EXPECT_EQ(count->text, QStringLiteral("4"));
    spin->setValue(1);
    EXPECT_EQ(spin->text(), QStringLiteral("None"));
    EXPECT_EQ(count->text, QStringLiteral("1"));
    EXPECT_EQ(changed.count(), 5);
}

TEST_F(PropertyGrid, OnlyTheCurrentRowHasAnEditorAndItFollowsTheRowOnResize)
{
    for (int i = 0; i < 30; ++i)
        set.add(QStringLiteral("Row %1").arg(i, 2, 10, QLatin1Char('0')), PropertyClass::String, QString(),
                QStringLiteral("v%1").arg(i));
    PropertyListView grid(nullptr, &set.list);
    show(grid, 300, 200);
    PropertyListViewItem *last = grid.rowOf(set.classes.back().get());
    grid.setCurrentItem(last);
    QApplication::processEvents();
    int editors = 0;
    for (QTreeWidgetItemIterator it(&grid); *it; ++it)
        editors += PropertyListViewItem::fromItem(*it) && PropertyListViewItem::fromItem(*it)->hasEditor();
    EXPECT_EQ(editors, 1);
    // Scrolled into view, and covering the row's value.
    const QRect row = grid.visualItemRect(last);
    EXPECT_TRUE(grid.viewport()->rect().intersects(row));
    EXPECT_EQ(last->editorBox()->geometry().top(), row.top() + 1);
    last->lineEdit()->setFocus();
    QTest::keyClicks(last->lineEdit(), QStringLiteral("x"));
    grid.resize(360, 180);
    QApplication::processEvents();
    EXPECT_EQ(last->lineEdit()->text(), QStringLiteral("v29x"));
    EXPECT_EQ(last->editorBox()->geometry().top(), grid.visualItemRect(last).top() + 1);
    EXPECT_EQ(last->editorBox()->geometry().right(), grid.viewport()->width() - 1);
}

TEST_F(PropertyGrid, InPlaceUpdateKeepsRowsOfKeptClassesAndTheCurrentRowsEditor)
{
    TextValue *a = set.add(QStringLiteral("Alpha"), PropertyClass::String, QStringLiteral("One"), QStringLiteral("a"));
    set.add(QStringLiteral("Beta"), PropertyClass::String, QStringLiteral("One"), QStringLiteral("b"));
    TextValue *c = set.add(QStringLiteral("Gamma"), PropertyClass::String, QStringLiteral("Two"), QStringLiteral("c"));
    set.add(QStringLiteral("Gamma\\Sub"), PropertyClass::String, QStringLiteral("Two"));
    PropertyListView grid(nullptr, &set.list);
    show(grid);
    grid.setCurrentItem(grid.rowOf(set.classes[1].get()));
    PropertyListViewItem *current = grid.currentPropertyRow();

    // The same classes with new value objects.
    PropertySet fresh;
    for (auto &cls : set.classes)
        fresh.add(cls.get(), QStringLiteral("new ") + cls->shortDescription());
    grid.setPropertyGroups(&fresh.list, false);
    EXPECT_EQ(grid.currentPropertyRow(), current);
    EXPECT_EQ(current->lineEdit()->text(), QStringLiteral("new Beta"));
    EXPECT_EQ(rowTexts(grid).size(), 6);

    // Without Gamma: its row and its sub-property row go with the category; a new group comes.
    PropertyValueList smaller;
    smaller << fresh.values[0].get() << fresh.values[1].get() << fresh.values[3].get();
    TextValue *delta = set.add(QStringLiteral("Delta"), PropertyClass::String, QStringLiteral("Three"));
    smaller << delta;
    grid.setPropertyGroups(&smaller, true);
    EXPECT_EQ(rowTexts(grid), (QStringList{"One", ">Alpha", ">Beta", "Three", ">Delta"}));
    EXPECT_EQ(grid.rowOf(c->propertyClass()), nullptr);
    EXPECT_EQ(grid.rowOf(set.classes[3].get()), nullptr);
    EXPECT_EQ(grid.rowOf(a->propertyClass())->propertyValue(), fresh.values[0].get());

    // A null list changes nothing; a grouped fill of none makes later updates grouped.
    grid.setPropertyGroups(nullptr, true);
    EXPECT_EQ(rowTexts(grid).size(), 5);
    grid.setProperties(nullptr);
    EXPECT_EQ(grid.topLevelItemCount(), 0);
    grid.setPropertyGroups(&smaller, false);
    EXPECT_EQ(rowTexts(grid).first(), QStringLiteral("One"));
}

TEST_F(PropertyGrid, PressesNearTheLeftEdgeToggleRowsAndEveryPressIsReported)
{
    set.add(QStringLiteral("Parent"), PropertyClass::String, QStringLiteral("G"));
    set.add(QStringLiteral("Parent\\Child"), PropertyClass::String, QStringLiteral("G"));
    PropertyListView grid(nullptr, &set.list);
    show(grid);
    QSignalSpy selected(&grid, &PropertyListView::selectionChanged);
    QTreeWidgetItem *category = grid.topLevelItem(0);
    const QPoint y(0, grid.visualItemRect(category).center().y());
    pressAt(grid.viewport(), QPoint(10, 0) + y);
    EXPECT_FALSE(category->isExpanded());
    pressAt(grid.viewport(), QPoint(10, 0) + y);
    EXPECT_TRUE(category->isExpanded());
    pressAt(grid.viewport(), QPoint(30, 0) + y);
    EXPECT_TRUE(category->isExpanded());
    EXPECT_GE(selected.count(), 3);
    EXPECT_EQ(selected.last().at(0).value<QTreeWidgetItem *>(), category);
}

TEST_F(PropertyGrid, SetCurrentPropertyFindsRowsByTheirShownText)
{
    set.add(QStringLiteral("Parent"), PropertyClass::String, QStringLiteral("Group"));
    set.add(QStringLiteral("Parent\\Child"), PropertyClass::String, QStringLiteral("Group"));
    PropertyListView grid(nullptr, &set.list);
    show(grid);
    EXPECT_TRUE(grid.currentPropertyRow()->hasEditor());
    PropertyListViewItem *parentRow = grid.currentPropertyRow();
    grid.setCurrentProperty(QStringLiteral("Child"));
    EXPECT_EQ(grid.currentPropertyRow(), parentRow);
    grid.setCurrentProperty(QStringLiteral("    Child"));
    EXPECT_EQ(grid.currentPropertyRow()->propertyValue(), set.values[1].get());
    grid.setCurrentProperty(QStringLiteral("Group"));
    EXPECT_EQ(grid.currentItem(), grid.topLevelItem(0));
    EXPECT_FALSE(parentRow->hasEditor());
    EXPECT_FALSE(PropertyListViewItem::fromItem(parentRow->child(0))->hasEditor());
}

class RecordingOperations : public PropertyOperations
{
public:
    QStringList operations(PropertyValue *) override { return entries; }
    void execute(PropertyValue *value, const QString &entry) override
    {
        executed << entry;
        static_cast<TextValue *>(value)->text = QStringLiteral("inherited");
    }
    QStringList entries;
    QStringList executed;
};

int chosenEntry = -1;
QStringList shownEntries;
int answerMenu(PropertyListView *, const QStringList &entries, const QPoint &)
{
    shownEntries = entries;
    return chosenEntry;
}

TEST_F(PropertyGrid, ContextMenusOfferTheOwnersOperationsAndReportTheChange)
{
    TextValue *value = set.add(QStringLiteral("Level"), PropertyClass::String, QString(), QStringLiteral("set"));
    PropertyListView grid(nullptr, &set.list);
    show(grid);
    PropertyListView::setMenuRunner(answerMenu);
    QSignalSpy changed(&grid, &PropertyListView::valueChanged);
    const QPoint at = grid.visualItemRect(grid.currentPropertyRow()).center();
    const auto rightClick = [&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &event);
    };

    shownEntries.clear();
    rightClick();  // no operations object
    EXPECT_TRUE(shownEntries.isEmpty());

    RecordingOperations operations;
    grid.setProperties(&set.list, &operations);
    rightClick();  // no entries
    EXPECT_TRUE(shownEntries.isEmpty());

    operations.entries = {QStringLiteral("Inherit"), QStringLiteral("Reset Value")};
    chosenEntry = -1;
    rightClick();
    EXPECT_EQ(shownEntries, operations.entries);
    EXPECT_TRUE(operations.executed.isEmpty());
    chosenEntry = 1;
    rightClick();
    EXPECT_EQ(operations.executed, QStringList{QStringLiteral("Reset Value")});
    EXPECT_EQ(value->text, QStringLiteral("inherited"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(grid.currentPropertyRow()->hasEditor());
    PropertyListView::setMenuRunner(nullptr);
}

TEST_F(PropertyGrid, ColumnZeroCannotBeSetAndAClearedGridForgetsItsList)
{
    set.add(QStringLiteral("Name"), PropertyClass::String);
    PropertyListView grid(nullptr, &set.list);
    PropertyListViewItem *row = grid.rowOf(set.classes[0].get());
    row->setText(0, QStringLiteral("other"));
    EXPECT_EQ(row->text(0), QStringLiteral("Name"));
    row->setText(1, QStringLiteral("kept"));
    EXPECT_EQ(row->text(1), QStringLiteral("kept"));
    grid.clearProperties();
    EXPECT_EQ(grid.properties(), nullptr);
    EXPECT_EQ(grid.topLevelItemCount(), 0);
}

TEST_F(PropertyGrid, PicturesOfEachInPlaceEditor)
{
    set.add(QStringLiteral("Build Quietly"), PropertyClass::Boolean, QStringLiteral("Build Options"), QStringLiteral("Yes"));
    set.add(QStringLiteral("Heap Size"), PropertyClass::Integer, QStringLiteral("Build Options"), QStringLiteral("1048576"));
    PropertyClass *range = set.define(QStringLiteral("r"), PropertyClass::IntegerRange, QStringLiteral("Build Options"),
                                      QStringLiteral("Tab Size"));
    range->setRange(1, 16);
    set.add(range, QStringLiteral("4"));
    set.add(QStringLiteral("Include Directories"), PropertyClass::StringList, QStringLiteral("Preprocessor Options"),
            QStringLiteral("$(VeskDir)/include;/opt/ein ordner/ü"));
    set.add(QStringLiteral("Editor Font"), PropertyClass::Font, QStringLiteral("Visual Appearance"),
            QFont(QStringLiteral("DejaVu Sans Mono"), 10).toString());
    set.add(QStringLiteral("Memory Map File"), PropertyClass::ProjFileName, QStringLiteral("Linker Options"),
            QStringLiteral("$(ProjectDir)/board.xml"));
    PropertyListView grid(nullptr, &set.list);
    show(grid, 460, 320);
    const QStringList names{"Build Quietly", "Heap Size", "Tab Size", "Include Directories", "Editor Font", "Memory Map File"};
    for (const QString &name : names) {
        grid.setCurrentProperty(name);
        ASSERT_TRUE(grid.currentPropertyRow()->hasEditor()) << name.toStdString();
        QApplication::processEvents();
        saveScreen(&grid, QStringLiteral("property-grid-") + QString(name).replace(QLatin1Char(' '), QLatin1Char('-')).toLower());
    }
}

} // namespace
