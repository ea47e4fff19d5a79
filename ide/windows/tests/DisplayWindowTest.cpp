// The display-window base: when it refills, its context menu and its two save entries.

#include "foundation/FileUtil.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "project/ProjectElement.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ide/windows/debug/DisplayWindow.h"
#include "ide/windows/project/tests/EditorsStub.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QShowEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs a display window without a real debugger, using a subclass that counts what the base class
// asks of it. FakeSession registers itself as the global debug session and sends the signals, so
// tests that need one declare it ahead of the window: it is registered when the window is built
// and outlives it. CountingWindow turns the virtual calls into counters and takes its lines, menu
// entries and save permission from plain fields. Menus and file dialogs block their caller, so
// whenModal must be armed before the call that opens them.
class FakeSession : public DebugSessionInterface
{
public:
    FakeSession() { setDebugSessionInterface(this); }
    ~FakeSession() override { setDebugSessionInterface(nullptr); }
    // No frame is ever stopped here, so the counts in these tests come from signals and shows
    // alone.
    Frame *stoppedFrame() const override { return nullptr; }
};

class DocumentRecordingEditors : public EditorsStub
{
public:
    // Keeps the arguments and creates no editor. The caller gets null back, so a test can look
    // only at what was recorded.
    Edit *newTextDocument(const QString &pattern, const QStringList &lines) override
    {
        documents.append({pattern, lines});
        return nullptr;
    }
    QList<QPair<QString, QStringList>> documents;
};

class CountingWindow : public DisplayWindow
{
public:
    CountingWindow() : DisplayWindow(nullptr, "$ide_test_window") {}
    int updates = 0;
    int starts = 0;
    int resets = 0;
    // Returned by canSave(), so it has to be set before the menu is created or a save is invoked.
    bool saves = false;
    QStringList lines;
    QStringList ownEntries;
    QString startedConfiguration;

    // The project is ignored, which lets a test emit the signal with a null one. Only the last
    // configuration is kept.
    void start(ProjectElement *, const QString &configuration) override
    {
        ++starts;
        startedConfiguration = configuration;
    }
    void reset() override { ++resets; }
    using DisplayWindow::contextMenuEvent;

protected:
    // Counts and does nothing else, so `updates` is exactly the number of refills the base class
    // asked for.
    void updateDisplay() override { ++updates; }
    bool canSave() const override { return saves; }
    QStringList displayLines() const override { return lines; }
    void addContextMenuItems(QMenu *menu) override
    {
        for (const QString &entry : ownEntries)
            menu->addAction(entry);
    }
};

// Texts keep their '&' mnemonic marks, so expected lists must spell them too. A separator would
// show up as an empty string.
QStringList actionTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

// Runs the action once the next modal dialog or popup is up.
void whenModal(std::function<bool()> action)
{
    // The timer fires inside the nested event loop of the dialog or popup, while the code that
    // opened it is still blocked. An action that returns false is tried again 10 ms later; true
    // ends the polling. deleteLater is used because the timer is still emitting its signal at that
    // point.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (action())
            timer->deleteLater();
    });
    timer->start();
}

// Types the file name into the "save-display" dialog's file-name box and accepts it, as a user
// would (selectFile leaves a box that has the focus as it is), until the dialog has closed.
void answerSaveDialog(const QString &fileName)
{
    whenModal([fileName] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            // Matching on visibility and object name keeps the helper from answering some other
            // top-level widget.
            if (dialog && dialog->isVisible() && dialog->objectName() == QLatin1String("save-display")) {
                EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save Display As"));
                auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                if (!box)
                    return false;
                box->setText(fileName);
                // accept() is protected in QFileDialog, so it is called by name through the
                // meta-object.
                QMetaObject::invokeMethod(dialog, "accept");
                return !dialog->isVisible();
            }
        }
        return false;
    });
}

QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    // The marker tells a file that was never created from an empty one, which is a valid result of
    // saving no lines.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The window has refilled once and is up to date; showing it again does not refill it.
void expectRefilledOnceAndKept(CountingWindow &window)
{
    EXPECT_EQ(window.updates, 1);
    EXPECT_TRUE(window.isUpToDate());
    // Without the hide, show() on a visible window would deliver no new show event and the last
    // check would prove nothing.
    window.hide();
    window.show();
    EXPECT_EQ(window.updates, 1);
}

} // namespace

TEST(DisplayWindow, HiddenWindowRefillsOnceWhenNextShown)
{
    FakeSession session;
    CountingWindow window;
    EXPECT_EQ(window.objectName(), QStringLiteral("$ide_test_window"));
    // Up to date from the start: a first show does not refill.
    window.show();
    EXPECT_EQ(window.updates, 0);
    window.hide();
    // Three invalidations while hidden must collapse into one refill: the count stays 0 here and
    // is 1 after the show.
    for (int i = 0; i < 3; ++i)
        emit session.invalidateDisplayWindows();
    EXPECT_EQ(window.updates, 0);
    EXPECT_FALSE(window.isUpToDate());
    window.show();
    expectRefilledOnceAndKept(window);
}

TEST(DisplayWindow, VisibleWindowRefillsAtOnceAndStaysUpToDate)
{
    FakeSession session;
    CountingWindow window;
    // The first show adds nothing to the count, so the one refill checked below comes from the
    // signal.
    window.show();
    emit session.invalidateDisplayWindows();
    expectRefilledOnceAndKept(window);
}

TEST(DisplayWindow, SpontaneousShowWaitsForTheNextRealShow)
{
    FakeSession session;
    CountingWindow window;
    emit session.invalidateDisplayWindows();
    QShowEvent restored;
    // Marks the event as coming from the window system, as when a minimized window is restored.
    // The handler is then called directly, so the window itself is still hidden and the later
    // show() sends an ordinary event.
    QSpontaneKeyEvent::setSpontaneous(&restored);
    window.showEvent(&restored);
    EXPECT_EQ(window.updates, 0);
    EXPECT_FALSE(window.isUpToDate());
    window.show();
    EXPECT_EQ(window.updates, 1);
}

TEST(DisplayWindow, StartAndStopReachTheWindowWithoutTouchingTheFlag)
{
    FakeSession session;
    CountingWindow window;
    emit session.startingDebugger(nullptr, QStringLiteral("Debug"));
    emit session.stoppingDebugger();
    EXPECT_EQ(window.starts, 1);
    EXPECT_EQ(window.startedConfiguration, QStringLiteral("Debug"));
    EXPECT_EQ(window.resets, 1);
    EXPECT_EQ(window.updates, 0);
    // The window was never shown, so a count of 0 alone would not rule out an invalidation; the
    // flag does.
    EXPECT_TRUE(window.isUpToDate());
}

TEST(DisplayWindow, WindowWithoutASessionStillWorksByHand)
{
    // No session is registered here, so invalidate() is called directly in place of the signal.
    CountingWindow window;
    window.invalidate();
    window.show();
    EXPECT_EQ(window.updates, 1);
}

TEST(DisplayWindow, ContextMenuHoldsOwnEntriesThenRefreshThenTheSaveEntries)
{
    struct Case
    {
        QStringList own;
        bool saves;
        QStringList expected;
    };
    const Case cases[] = {
        {{}, false, {"&Refresh"}},
        {{"&Clear"}, false, {"&Clear", "&Refresh"}},
        {{"&Clear", "&Hex"}, true, {"&Clear", "&Hex", "&Refresh", "&Save To File", "&Export To Vesk"}},
    };
    for (const Case &c : cases) {
        CountingWindow window;
        window.ownEntries = c.own;
        window.saves = c.saves;
        // The window is also the menu's parent. Declared after the window, the pointer deletes the
        // menu first, which takes it off the parent's child list and avoids a second delete.
        std::unique_ptr<VeskPopupMenu> menu(window.createContextMenu());
        EXPECT_EQ(menu->objectName(), QStringLiteral("display-popup"));
        EXPECT_EQ(menu->parent(), &window);
        EXPECT_EQ(actionTexts(menu.get()), c.expected);
        for (QAction *action : menu->actions())
            EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
    }
}

TEST(DisplayWindow, RefreshFromTheContextMenuRefillsAndLeavesTheFlag)
{
    FakeSession session;
    CountingWindow window;
    window.show();
    window.hide();
    // The window is hidden, so this clears the flag without a refill. The single update counted
    // below can come only from the Refresh entry.
    emit session.invalidateDisplayWindows();
    whenModal([] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        for (QAction *action : menu->actions())
            if (action->text() == QLatin1String("&Refresh"))
                action->trigger();
        // trigger() runs the action but does not close the popup, and the handler below returns
        // only once it is closed.
        menu->close();
        return true;
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    window.contextMenuEvent(&event);
    EXPECT_TRUE(event.isAccepted());
    EXPECT_EQ(window.updates, 1);
    EXPECT_FALSE(window.isUpToDate());
    // The popup is a child of the window, so one left behind by each right click would pile up
    // until the window is destroyed.
    EXPECT_TRUE(window.findChildren<VeskPopupMenu *>().isEmpty());
}

TEST(DisplayWindow, SaveToFileWritesEachLineAndAnEmptyListAnEmptyFile)
{
    QTemporaryDir dir;
    const struct
    {
        QStringList lines;
        QByteArray expected;
    } cases[] = {
        {{"main  0x0800012c", "  count = 3"}, "main  0x0800012c\n  count = 3\n"},
        {{}, ""},
    };
    int n = 0;
    for (const auto &c : cases) {
        CountingWindow window;
        window.saves = true;
        window.lines = c.lines;
        // Each case gets its own file, display0.txt then display1.txt, so the second never meets
        // an existing file and its overwrite question.
        const QString name = dir.filePath(QStringLiteral("display%1.txt").arg(n++));
        answerSaveDialog(name);
        // A direct call by name: it returns only after the dialog is answered, so the file can be
        // read on the next line.
        QMetaObject::invokeMethod(&window, "saveToFile", Qt::DirectConnection);
        EXPECT_EQ(fileBytes(name), c.expected);
    }
}

TEST(DisplayWindow, DeclinedOverwriteKeepsTheFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("kept.txt"));
    {
        // The inner block closes the file, so its bytes are on disk before the save looks at it.
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept\n");
    }
    int asked = 0;
    // Declines every question but counts only the overwrite one. It holds a reference to the local
    // `asked`, so it must be removed before this test returns.
    setConfirmAsker([&asked](ConfirmQuestion question, const QString &, const QString &) {
        asked += question == ConfirmQuestion::Overwrite;
        return false;
    });
    CountingWindow window;
    window.saves = true;
    window.lines = QStringList{"new"};
    answerSaveDialog(name);
    QMetaObject::invokeMethod(&window, "saveToFile", Qt::DirectConnection);
    setConfirmAsker({});
    // The count is exact because answerSaveDialog accepts again while the dialog stays open; a
    // question raised on each try would count higher.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(fileBytes(name), QByteArray("kept\n"));
}

TEST(DisplayWindow, ExportOpensADocumentOfTheLinesAndNoneForAnEmptyList)
{
    DocumentRecordingEditors editors;
    CountingWindow window;
    window.saves = true;
    QMetaObject::invokeMethod(&window, "exportToVesk", Qt::DirectConnection);
    EXPECT_TRUE(editors.documents.isEmpty());
    window.lines = QStringList{"r0  0x00000001", "r1  0x00000002"};
    QMetaObject::invokeMethod(&window, "exportToVesk", Qt::DirectConnection);
    ASSERT_EQ(editors.documents.size(), 1);
    // The pattern arrives with its %1 still unfilled.
    EXPECT_EQ(editors.documents[0].first, QStringLiteral("File%1.txt"));
    EXPECT_EQ(editors.documents[0].second, window.lines);
}
