// Menus the main window fills as they open: the undo and redo drop-downs, the tool bars and the
// tool-bar area's menu.

#include "VeskWindowFixture.h"

#include "editors/codeedit/CodeEdit.h"
#include "ide/mainwindow/UndoDropdown.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>

namespace {

void sendMouse(QWidget *target, QEvent::Type type, const QPoint &at, Qt::MouseButton button)
{
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button,
                      type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

using VeskWindowMenusTest = VeskWindowFixture;

TEST_F(VeskWindowMenusTest, SweepingFourStepsOfTheUndoDropDownUndoesFourSteps)
{
    VeskWindow &w = window();
    w.resize(900, 600);
    w.show();
    CodeEdit *edit = w.newUntitledTextFile(QStringLiteral("Text%1.txt"));
    ASSERT_NE(edit, nullptr);
    QApplication::processEvents();
    const QStringList words = {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                               QStringLiteral("four"), QStringLiteral("five")};
    for (const QString &word : words) {
        edit->insertTypedText(word);
        edit->enter();
    }
    const int steps = edit->undoList().size();
    ASSERT_GE(steps, 5);
    const QString before = edit->text();

    auto *menu = w.findChild<VeskPopupMenu *>(QStringLiteral("UndoMenu"));
    ASSERT_NE(menu, nullptr);
    menu->popup(w.mapToGlobal(QPoint(40, 40)));
    QApplication::processEvents();
    QUndoWidget *dropdown = w.undoDropdown();
    ASSERT_NE(dropdown, nullptr);
    QMyListBox *list = dropdown->list();
    ASSERT_EQ(list->count(), steps);
    for (int i = 0; i < steps; ++i)
        EXPECT_EQ(list->item(i)->text(), CodeEdit::transactionName(edit->undoList()[i])) << i;
    EXPECT_EQ(dropdown->countText(), QStringLiteral("Undo 1 Action"));

    const QPoint fourth = list->visualItemRect(list->item(3)).center();
    sendMouse(list->viewport(), QEvent::MouseMove, fourth, Qt::NoButton);
    EXPECT_EQ(dropdown->countText(), QStringLiteral("Undo 4 Actions"));
    for (int i = 0; i < steps; ++i)
        EXPECT_EQ(list->item(i)->isSelected(), i <= 3) << i;
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(menu->grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/undo-dropdown.png")));

    // A release outside the items does nothing; one over the fourth undoes four and closes the menu.
    sendMouse(list->viewport(), QEvent::MouseButtonRelease, QPoint(list->viewport()->width() / 2,
                                                                  list->viewport()->height() - 2),
              Qt::LeftButton);
    EXPECT_EQ(edit->undoList().size(), steps);
    sendMouse(list->viewport(), QEvent::MouseButtonRelease, fourth, Qt::LeftButton);
    EXPECT_EQ(edit->undoList().size(), steps - 4);
    EXPECT_EQ(edit->redoList().size(), 4);
    EXPECT_FALSE(menu->isVisible());

    // The redo list holds the four, the first redone first; redoing them all gives the text back.
    w.redoMenuAboutToShow();
    ASSERT_NE(w.redoDropdown(), nullptr);
    EXPECT_EQ(w.redoDropdown()->list()->count(), 4);
    w.redoMultiple(3);
    EXPECT_EQ(edit->text(), before);
}

TEST_F(VeskWindowMenusTest, UndoMenuWithoutACodeEditorKeepsWhatItHad)
{
    VeskWindow &w = window();
    auto *menu = w.findChild<VeskPopupMenu *>(QStringLiteral("UndoMenu"));
    ASSERT_NE(menu, nullptr);
    w.undoMenuAboutToShow();
    EXPECT_TRUE(menu->actions().isEmpty());
    EXPECT_EQ(w.undoDropdown(), nullptr);
    w.undoMultiple(2);
}

TEST_F(VeskWindowMenusTest, ToolbarMenuListsCaptionedToolBarsCheckedWhileShownThenCustomize)
{
    VeskWindow &w = window();
    auto *shown = w.addToolBar(QStringLiteral("Shown"));
    auto *hidden = w.addToolBar(QStringLiteral("Hidden"));
    w.addToolBar(QString());
    w.show();
    hidden->hide();
    auto *menu = w.findChild<VeskPopupMenu *>(QStringLiteral("ToolbarMenu"));
    ASSERT_NE(menu, nullptr);
    emit menu->aboutToShow();
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isChecked() ? QStringLiteral("*") : QString()));
    // The configuration's own tool bars come first.
    ASSERT_GE(texts.size(), 4);
    EXPECT_EQ(texts.mid(texts.size() - 4),
              QStringList({QStringLiteral("Shown*"), QStringLiteral("Hidden"), QStringLiteral("-"),
                           QStringLiteral("Customi&ze...")}));
    menu->actions()[texts.indexOf(QStringLiteral("Hidden"))]->trigger();
    EXPECT_TRUE(hidden->isVisible());
    EXPECT_TRUE(shown->isVisible());
}
