#include "ui/widgets/WindowSelector.h"

#include "TestMainWindow.h"
#include "WidgetTestSupport.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace {

// Keys as the keyboard sends them (QTest's clicks press and release the modifiers too). The state
// passed with a modifier key is the one before the event, as the platform reports it.
void key(QWidget *w, QEvent::Type type, int k, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(type, k, modifiers);
    QApplication::sendEvent(w, &event);
}

void tab(QWidget *w, bool back = false)
{
    const int k = back ? Qt::Key_Backtab : Qt::Key_Tab;
    const Qt::KeyboardModifiers m = back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
    key(w, QEvent::KeyPress, k, m);
    key(w, QEvent::KeyRelease, k, m);
}

class WindowSelectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        for (const char *name : {"main.c", "board.h", "readme.txt"}) {
            auto *doc = new QWidget;
            doc->setWindowTitle(name);
            main.documents->addTab(doc);
            main.documentList.append(doc);
            main.filePaths.insert(doc, QStringLiteral("/work/blinky/src/") + name);
        }
        main.kinds = QStringList{"Source Files|c;cpp;h;s", "C Header Files|h;hpp", "XML Files|xml;xsd;xsl;xslt"};
    }

    int checkedIndex(WindowSelector &selector) const
    {
        const auto &buttons = selector.documentButtons();
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]->isChecked())
                return int(i);
        return -1;
    }

    TestMainWindow main;
};

} // namespace

TEST_F(WindowSelectorTest, NextAndPreviousAfterTheActiveDocument)
{
    main.active = main.documentList.at(1);
    WindowSelector next(&main, "selector", +1);
    EXPECT_EQ(next.currentIndex(), 2);
    EXPECT_EQ(checkedIndex(next), 2);
    WindowSelector prev(&main, "selector", -1);
    EXPECT_EQ(prev.currentIndex(), 0);
    main.active = nullptr;
    WindowSelector first(&main, "selector", +1);
    EXPECT_EQ(first.currentIndex(), 0);
    WindowSelector beforeLast(&main, "selector", -1);
    EXPECT_EQ(beforeLast.currentIndex(), 1);
}

TEST_F(WindowSelectorTest, TabAndBacktabWrapAndTheInfoFollows)
{
    main.active = main.documentList.at(1);
    WindowSelector selector(&main, "selector", +1);
    EXPECT_EQ(selector.titleLabel()->text(), "readme.txt");
    EXPECT_EQ(selector.pathLabel()->text(), "/work/blinky/src");
    EXPECT_EQ(selector.typeLabel()->text(), ".txt File");
    tab(&selector);
    EXPECT_EQ(selector.currentIndex(), 0);
    EXPECT_EQ(checkedIndex(selector), 0);
    EXPECT_EQ(selector.typeLabel()->text(), "Source File");
    tab(&selector, true);
    EXPECT_EQ(selector.currentIndex(), 2);
    tab(&selector, true);
    EXPECT_EQ(selector.currentIndex(), 1);
    EXPECT_EQ(selector.typeLabel()->text(), "C Header File");
}

TEST_F(WindowSelectorTest, FileKinds)
{
    const QStringList kinds = main.kinds;
    EXPECT_EQ(WindowSelector::fileKindText("a.h", kinds), "C Header File");
    EXPECT_EQ(WindowSelector::fileKindText("a.c", kinds), "Source File");
    EXPECT_EQ(WindowSelector::fileKindText("map.xml", kinds), "XML File");
    EXPECT_EQ(WindowSelector::fileKindText("blinky.o", kinds), ".o File");
    EXPECT_EQ(WindowSelector::fileKindText("Makefile", kinds), ". File");
}

TEST_F(WindowSelectorTest, ReleasingControlFocusesTheSelection)
{
    main.active = main.documentList.at(0);
    WindowSelector selector(&main, "selector", +1);
    QTimer::singleShot(0, &selector, [&] {
        tab(&selector);
        key(&selector, QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);   // Ctrl still held
        EXPECT_TRUE(selector.isVisible());
        key(&selector, QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    });
    selector.exec();
    EXPECT_FALSE(selector.isVisible());
    EXPECT_EQ(main.focused, main.documentList.at(2));
    EXPECT_EQ(main.documents->currentPage(), main.documentList.at(2));
}

TEST_F(WindowSelectorTest, ClosedByTheToolkitEndsTheLoop)
{
    // A popup closes itself on a click outside it; that hide must end exec() too.
    WindowSelector selector(&main, "selector", +1);
    bool stuck = false;
    QTimer::singleShot(0, &selector, [&] { static_cast<QWidget &>(selector).close(); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &selector, [&] {
        stuck = true;
        selector.hide();
    });
    guard.start(2000);
    selector.exec();
    EXPECT_FALSE(stuck);
    EXPECT_FALSE(selector.isVisible());
    EXPECT_EQ(main.focused, nullptr);
}

TEST_F(WindowSelectorTest, ToolWindowButtonsFillColumnsOfFifteen)
{
    for (int i = 0; i < 16; ++i) {
        auto *tool = new QWidget(&main);
        tool->setWindowTitle(QStringLiteral("Tool %1").arg(i));
        main.toolWindows.append(tool);
    }
    WindowSelector selector(&main, "selector", +1);
    const QList<QToolButton *> tools = selector.toolWindowButtons();
    ASSERT_EQ(tools.size(), 16);
    selector.show();
    QToolButton *sixteenth = nullptr;
    QToolButton *firstButton = nullptr;
    for (QToolButton *b : tools) {
        if (b->text() == "Tool 15")
            sixteenth = b;
        if (b->text() == "Tool 0")
            firstButton = b;
    }
    ASSERT_TRUE(sixteenth && firstButton);
    EXPECT_EQ(sixteenth->y(), firstButton->y());
    EXPECT_GT(sixteenth->x(), firstButton->x());
    saveScreen(&selector, "window-selector");
    // Clicking a button focuses its window.
    sixteenth->click();
    EXPECT_EQ(main.focused, selector.windowOf(sixteenth));
    EXPECT_FALSE(selector.isVisible());
}

TEST_F(WindowSelectorTest, NoDocumentsSelectsNothing)
{
    main.documentList.clear();
    WindowSelector selector(&main, "selector", +1);
    EXPECT_EQ(selector.currentIndex(), -1);
    tab(&selector);
    EXPECT_EQ(selector.currentIndex(), -1);
    EXPECT_TRUE(selector.titleLabel()->text().isEmpty());
}
