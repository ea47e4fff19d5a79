// Menus the main window fills as they open: the undo and redo drop-downs, the tool bars and the
// tool-bar area's menu.

#include "VeskWindowFixture.h"

#include "editors/codeedit/CodeEdit.h"
#include "ide/mainwindow/UndoDropdown.h"
#include "ide/actions/Actions.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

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
    QUndoWidget *dropdown = w.d->undoDropdown();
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
    ASSERT_NE(w.d->redoDropdown(), nullptr);
    EXPECT_EQ(w.d->redoDropdown()->list()->count(), 4);
    w.redoMultiple(3);
    EXPECT_EQ(edit->text(), before);
}

TEST_F(VeskWindowMenusTest, TheUndoButtonsListDropsBelowTheButtonAndItsArrow)
{
    VeskWindow &w = window();
    auto *button = w.findChild<QToolButton *>(QStringLiteral("EditUndoMultiple"));
    ASSERT_NE(button, nullptr);
    auto *bar = w.addToolBar(QStringLiteral("Undo"));
    bar->addWidget(button);
    button->show();
    w.resize(600, 400);
    w.show();
    CodeEdit *edit = w.newUntitledTextFile(QStringLiteral("Text%1.txt"));
    ASSERT_NE(edit, nullptr);
    for (const char *word : {"one", "two", "three"}) {
        edit->insertTypedText(QString::fromLatin1(word));
        edit->enter();
    }
    QApplication::processEvents();
    // Enabled as while the editor has the focus (that rule has tests of its own).
    button->setEnabled(true);
    auto *menu = qobject_cast<QMenu *>(button->menu());
    ASSERT_NE(menu, nullptr);

    // The arrow opens the list; it is looked at while it is open and then closed.
    QRect shown;
    QImage screen;
    QTimer::singleShot(0, menu, [&] {
        if (!QTest::qWaitFor([&] { return menu->isVisible(); }, 5000))
            ADD_FAILURE() << "the undo list did not open";
        shown = menu->geometry();
        QPixmap both(w.size().width(), w.size().height() + 200);
        both.fill(Qt::white);
        {
            QPainter p(&both);
            p.drawPixmap(0, 0, w.grab());
            p.drawPixmap(w.mapFromGlobal(shown.topLeft()), menu->grab());
        }
        screen = both.toImage();
        menu->close();
    });
    button->showMenu();
    ASSERT_FALSE(shown.isNull());
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(screen.save(QStringLiteral(KESTRUN_SCREENS_DIR "/undo-button-dropdown.png")));
    const QRect buttonArea(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_GE(shown.top(), buttonArea.bottom()) << "the list covers the button and its arrow";
    EXPECT_FALSE(shown.intersects(buttonArea));
    EXPECT_EQ(shown.left(), buttonArea.left());
}

TEST_F(VeskWindowMenusTest, AddToFavoritesTakesCtrlWithTheFavoritesKeyWithoutShowingIt)
{
    // Ctrl with the keyboard's Favorites key reaches the command, but the menu shows no
    // "Ctrl+Favorites" beside it.
    VeskWindow &w = window();
    ASSERT_NE(actionTable, nullptr);
    VeskAction *add = actionTable->AddToFavorites;
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->shortcut().isEmpty());
    ASSERT_NE(add->globalShortcut(), nullptr);
    EXPECT_EQ(add->globalShortcut()->key(), QKeySequence(Qt::CTRL | Qt::Key_Favorites));
    int activated = 0;
    QObject::connect(add, &VeskAction::activated, &w, [&] { ++activated; });
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, Qt::Key_Favorites, Qt::ControlModifier);
    EXPECT_EQ(activated, 1);
    VeskPopupMenu menu(&w);
    menu.addAction(add);
    menu.popup(w.mapToGlobal(QPoint(20, 20)));
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(KESTRUN_SCREENS_DIR));
    EXPECT_TRUE(menu.grab().save(QStringLiteral(KESTRUN_SCREENS_DIR "/add-to-favorites-menu.png")));
    menu.close();
}

TEST_F(VeskWindowMenusTest, UndoMenuWithoutACodeEditorKeepsWhatItHad)
{
    VeskWindow &w = window();
    auto *menu = w.findChild<VeskPopupMenu *>(QStringLiteral("UndoMenu"));
    ASSERT_NE(menu, nullptr);
    w.undoMenuAboutToShow();
    EXPECT_TRUE(menu->actions().isEmpty());
    EXPECT_EQ(w.d->undoDropdown(), nullptr);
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
