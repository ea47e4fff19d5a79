// The main window's event filter (focus lists, active dock site, current dock window, Control key,
// keypad keys), its toolkit overrides, window settings and colour scheme.

#include "VeskWindowStateTestSupport.h"

#include "editors/veskedit/VeskCodeEdit.h"
#include "foundation/ProductIdentity.h"
#include "ui/controls/TextLogWidget.h"
#include "ui/widgets/VeskDockHeader.h"

#include <QDialog>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QUrl>

namespace {

// The fixture adds one helper to the base: it reads a saved setting back through a separate
// program, so a check sees what reached the settings file and not what the window still holds in
// memory. The tests build editors and tool windows, move the focus or send events, and then
// compare the window's lists, actions and settings.
class VeskWindowEventsTest : public VeskWindowStateFixture
{
protected:
    // The stored text as the settings file holds it: the company is the section, the product and
    // key with "\\" for "/" and "%20" for blanks the key.
    static QString crudini(const QString &key)
    {
        // The text is taken by value, so the replacement works on a copy and the caller's string
        // stays as it was.
        auto escaped = [](QString text) { return text.replace(QLatin1Char(' '), QLatin1String("%20")); };
        QString iniKey = escaped(QString::fromUtf8(productName()) + QLatin1Char('/') + key);
        // This runs after the product name has been joined on, so that the joining slash is turned
        // as well: "Environment/Main Window/State" ends as the product name followed by
        // \Environment\Main%20Window\State.
        iniKey.replace(QLatin1Char('/'), QLatin1Char('\\'));
        QProcess p;
        // The arguments go as a list with no shell between, so the backslashes and percent signs
        // in the key arrive unchanged.
        p.start(QStringLiteral("crudini"), {QStringLiteral("--get"), EnvironmentSettings::storeFileName(),
                                            escaped(QString::fromUtf8(companyName())), iniKey});
        // The output is complete once the process has ended. If the program cannot be started
        // there is no output, the helper returns an empty string, and the comparison in the test
        // fails.
        p.waitForFinished();
        QString text = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        // Quotes come off in pairs. The length test keeps a lone quote, which both starts and ends
        // the text, from counting as a pair; "40,50" with its quotes has 7 characters, and mid(1,
        // 5) leaves 40,50.
        if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
            text = text.mid(1, text.size() - 2);
        return text;
    }
};

TEST_F(VeskWindowEventsTest, FocusMovesListsActiveSiteAndCurrentDockWindow)
{
    VeskWindow &w = window();
    CodeEdit *first = addEditor(QStringLiteral("/w/a.c"), QStringLiteral("a\n"));
    QWidget *output = addToolWindow(3, QStringLiteral("Output"));
    QWidget *project = addToolWindow(0, QStringLiteral("Project Explorer"));
    auto *field = new QLineEdit(project);
    // A plain widget takes no focus by default, so without a policy the later focus(output) would
    // have nothing to act on.
    output->setFocusPolicy(Qt::StrongFocus);
    field->show();

    focus(first);
    EXPECT_EQ(w.documentWindowsByFocus(), (QList<QWidget *>{first}));
    EXPECT_EQ(w.lastTabGroup(), documents);
    EXPECT_EQ(w.activeDockSite(), nullptr);

    // A widget inside a dock window: the window leads its list, its site is drawn active, the hide
    // command names it.
    focus(field);
    EXPECT_EQ(w.dockFocusOrder(), (QList<QWidget *>{project}));
    EXPECT_EQ(w.activeDockSite(), w.dockSite(0));
    EXPECT_TRUE(w.dockSite(0)->header()->isActive());
    EXPECT_EQ(w.currentDockWindow(), project);
    EXPECT_TRUE(actionTable->WindowDockHide->isEnabled());
    EXPECT_EQ(actionTable->WindowDockHide->text(), QStringLiteral("&Hide Project Explorer"));

    focus(output);
    // The latest focus comes first: project led alone, and output now goes in front of it without
    // removing it.
    EXPECT_EQ(w.dockFocusOrder(), (QList<QWidget *>{output, project}));
    EXPECT_FALSE(w.dockSite(0)->header()->isActive());
    EXPECT_TRUE(w.dockSite(3)->header()->isActive());

    // A second editor leads the document list; the dock list stays, the current dock window goes.
    CodeEdit *second = addEditor(QStringLiteral("/w/b.c"), QStringLiteral("b\n"));
    focus(second);
    EXPECT_EQ(w.documentWindowsByFocus(), (QList<QWidget *>{second, first}));
    EXPECT_EQ(w.dockFocusOrder(), (QList<QWidget *>{output, project}));
    EXPECT_EQ(w.activeDockSite(), nullptr);
    EXPECT_FALSE(w.dockSite(3)->header()->isActive());
    EXPECT_EQ(w.currentDockWindow(), nullptr);
    EXPECT_FALSE(actionTable->WindowDockHide->isEnabled());
    EXPECT_EQ(actionTable->WindowDockHide->text(), QStringLiteral("&Hide"));

    // A dialog's widget changes none of it.
    QDialog dialog(&w);
    auto *inDialog = new QLineEdit(&dialog);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    focus(inDialog);
    EXPECT_EQ(w.documentWindowsByFocus(), (QList<QWidget *>{second, first}));
    EXPECT_EQ(w.dockFocusOrder(), (QList<QWidget *>{output, project}));
    EXPECT_EQ(w.lastTabGroup(), documents);

    // The window selector's list: windows shown in the workspace that were never focused follow,
    // hidden ones drop out.
    QWidget *never = addToolWindow(4, QStringLiteral("Breakpoints"));
    // Before this line the focus order is {output, project}. Hiding project removes it, and the
    // never focused window goes to the end, which gives {output, never}.
    settings().dockVisibilities(1).value(project)->setValue(false);
    EXPECT_EQ(w.dockWindowsByFocus(), (QList<QWidget *>{output, never}));
}

TEST_F(VeskWindowEventsTest, ControlKeyIsTrackedWhereverTheFocusIs)
{
    VeskWindow &w = window();
    QWidget *output = addToolWindow(3, QStringLiteral("Output"));
    output->setFocusPolicy(Qt::StrongFocus);
    focus(output);
    EXPECT_FALSE(w.d->isControlKeyHeld());
    // The key goes to the tool window and not to the main window, so the main window can learn of
    // it only by watching other widgets' events.
    QTest::keyPress(output, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(w.d->isControlKeyHeld());
    QTest::keyRelease(output, Qt::Key_Control);
    EXPECT_FALSE(w.d->isControlKeyHeld());
}

// The keypad minus and plus cut and copy lines only in a code editor and only while the setting
// is on; everywhere else the key reaches the widget.
TEST_F(VeskWindowEventsTest, KeypadKeysCutAndCopyLinesInCodeEditorsOnly)
{
    CodeEdit *editor = addEditor(QStringLiteral("/w/k.c"), QStringLiteral("one\ntwo\n"));
    // The cut cases below still expect an activation in this state, and the text check at the end
    // relies on the editor refusing the change.
    editor->setReadOnly(Edit::ReadOnlyView, true);  // its cut-lines action is disabled
    auto *field = new QLineEdit(addToolWindow(3, QStringLiteral("Find")));
    field->show();
    // The dialog stays hidden until its own case, the last one, because showing it takes the
    // active window away from the editor and the tool window's field.
    QDialog dialog(&window());
    auto *dialogField = new QLineEdit(&dialog);

    QSignalSpy cut(actionTable->EditCutLines, &VeskAction::activated);
    QSignalSpy cutAppend(actionTable->EditCutLinesAppend, &VeskAction::activated);
    QSignalSpy copy(actionTable->EditCopyLines, &VeskAction::activated);
    QSignalSpy copyAppend(actionTable->EditCopyLinesAppend, &VeskAction::activated);
    // The order is what Case::spy counts by: 0 cut, 1 cut and append, 2 copy, 3 copy and append.
    QList<QSignalSpy *> spies = {&cut, &cutAppend, &copy, &copyAppend};

    struct Case
    {
        const char *what;
        bool setting;
        QWidget *target;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int spy;         // which activation, -1 none
        QString typed;   // what a line edit got
    };
    // Qt reports the same key code for both minus keys; this modifier alone tells the keypad's
    // from the main keyboard's.
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    const QList<Case> cases = {
        {"minus in the editor", true, editor, Qt::Key_Minus, keypad, 0, {}},
        {"shift minus in the editor", true, editor, Qt::Key_Minus, keypad | Qt::ShiftModifier, 1, {}},
        {"plus in the editor", true, editor, Qt::Key_Plus, keypad, 2, {}},
        {"shift plus in the editor", true, editor, Qt::Key_Plus, keypad | Qt::ShiftModifier, 3, {}},
        {"control plus in the editor", true, editor, Qt::Key_Plus, keypad | Qt::ControlModifier, -1, {}},
        {"main-keyboard minus in the editor", true, editor, Qt::Key_Minus, Qt::NoModifier, -1, {}},
        {"setting off", false, editor, Qt::Key_Minus, keypad, -1, {}},
        {"tool window's field", true, field, Qt::Key_Minus, keypad, -1, QStringLiteral("-")},
        {"dialog's field", true, dialogField, Qt::Key_Plus, keypad, -1, QStringLiteral("+")},
    };
    for (const Case &c : cases) {
        // The setting is written for each case, so the case that switches it off does not carry
        // over to the line edit cases, which must see it on.
        setSetting(EnvironmentSetting::TextEditorNumericKeypadEnabled, c.setting ? QStringLiteral("Yes")
                                                                                  : QStringLiteral("No"));
        if (c.target == dialogField) {
            dialog.show();
            dialog.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        }
        focus(c.target);
        // Clearing comes after the focus change, so the counts cover the key click alone.
        for (QSignalSpy *s : spies)
            s->clear();
        // For the code editor the cast gives null, and the typed text is then not checked; the
        // empty string in those rows is a filler.
        auto *line = qobject_cast<QLineEdit *>(c.target);
        if (line)
            line->clear();
        QTest::keyClick(c.target, c.key, c.modifiers);
        // With spy 1, the second count must be 1 and the others 0. With -1 no index matches, so
        // all four must be 0.
        for (int i = 0; i < spies.size(); ++i)
            EXPECT_EQ(spies[i]->count(), i == c.spy ? 1 : 0) << c.what << " spy " << i;
        if (line) {
            EXPECT_EQ(line->text(), c.typed) << c.what;
        }
    }
    // None of the key clicks may have changed the text, including the main-keyboard minus and the
    // one sent with the setting off.
    EXPECT_EQ(editor->text(), QStringLiteral("one\ntwo\n"));
}

TEST_F(VeskWindowEventsTest, TabStaysAndOnlyFileListsAreDropped)
{
    VeskWindow &w = window();
    auto *a = new QLineEdit(w.centralWidget());
    // The second field gives Tab somewhere to go; with one field, focus staying put would prove
    // little.
    auto *b = new QLineEdit(w.centralWidget());
    a->show();
    b->show();
    focus(a);
    QTest::keyClick(a, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), a);

    struct Case
    {
        const char *what;
        // A filling function stands in the table because QMimeData is a QObject and cannot be
        // copied into a list.
        std::function<void(QMimeData &)> fill;
        bool accepted;
    };
    // Both cases carry the same path, so the difference in the result comes from the kind of data
    // and not from its content.
    const QList<Case> cases = {
        {"files", [](QMimeData &m) { m.setUrls({QUrl::fromLocalFile(QStringLiteral("/w/a.c"))}); }, true},
        {"plain text", [](QMimeData &m) { m.setText(QStringLiteral("/w/a.c")); }, false},
    };
    for (const Case &c : cases) {
        // The event keeps a pointer to the data, so the data is made first and outlives it.
        QMimeData data;
        c.fill(data);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted) << c.what;
    }
}

// Geometry is tracked only while the window is normal, so the stored geometry keeps the last
// normal size; the state says Maximized or Fulled; the tool-bar layout reads back.
TEST_F(VeskWindowEventsTest, WindowSettingsKeepTheLastNormalGeometry)
{
    VeskWindow &w = window();
    w.setGeometry(40, 50, 700, 500);
    QApplication::processEvents();
    // The geometry is read back after the events have run, since the window system may place the
    // window other than asked.
    const QRect normal = w.geometry();
    EXPECT_EQ(w.d->lastNormalGeometry(), normal);
    w.saveSettings();
    EXPECT_EQ(crudini(QStringLiteral("Environment/Main Window/State")), QStringLiteral("Normal"));
    EXPECT_EQ(crudini(QStringLiteral("Environment/Main Window/Geometry")),
              QStringLiteral("%1,%2,%3,%4").arg(normal.x()).arg(normal.y()).arg(normal.width()).arg(normal.height()));

    // Maximizing moves and resizes the window.
    w.showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(w.isMaximized());
    // Without a real change of geometry here, the check that the normal one was kept would pass
    // for nothing.
    ASSERT_NE(w.geometry(), normal);
    w.saveSettings();
    EXPECT_EQ(w.d->lastNormalGeometry(), normal);
    EXPECT_EQ(crudini(QStringLiteral("Environment/Main Window/State")), QStringLiteral("Maximized"));

    w.showNormal();
    // Full screen is switched on before the resize, so 320 by 240 arrives while the window no
    // longer counts as normal and must not replace the stored geometry.
    actionTable->ViewFullScreen->setChecked(true);
    w.resize(320, 240);
    QApplication::processEvents();
    w.saveSettings();
    EXPECT_EQ(w.d->lastNormalGeometry(), normal);
    EXPECT_EQ(crudini(QStringLiteral("Environment/Main Window/State")), QStringLiteral("Fulled"));
    EXPECT_EQ(crudini(QStringLiteral("Environment/Main Window/Geometry")),
              QStringLiteral("%1,%2,%3,%4").arg(normal.x()).arg(normal.y()).arg(normal.width()).arg(normal.height()));
    const QString toolbars = crudini(QStringLiteral("Environment/Main Window/Toolbar State"));
    // The layout is stored as Base64 text. restoreState() returns false for data it does not
    // recognise, so this checks the content and not just its presence.
    EXPECT_TRUE(w.restoreState(QByteArray::fromBase64(toolbars.toLatin1())));

    // Some text is put there first, so that the empty clipboard below is the work of
    // clearClipboard().
    QApplication::clipboard()->setText(QStringLiteral("gone"));
    w.clearClipboard();
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

TEST_F(VeskWindowEventsTest, ColourSchemeReachesEditorsAndTextLogs)
{
    VeskWindow &w = window();
    CodeEditColorScheme scheme = CodeEdit::builtInColorSchemes().value(1);
    // Two colours are set by hand, so that finding them later shows the scheme came from the
    // setting and not from the built-in list.
    scheme.selection = QColor(0x12, 0x34, 0x56);
    scheme.elements[2].foreground = QColor(0xab, 0xcd, 0xef);
    EnvironmentPropertyValue *v = settings().value(EnvironmentSetting::TextEditorColorScheme);
    // The scheme is stored in its written form, so the update has to read it back before the
    // colours can match.
    v->setValue(VeskCodeEdit::writeColorScheme(scheme));
    // The log exists before the update and is not handed to the window, so the colours must reach
    // it through updateColorScheme().
    TextLogWidget log;
    w.updateColorScheme();
    EXPECT_EQ(CodeEdit::colorScheme().selection, scheme.selection);
    EXPECT_EQ(CodeEdit::colorScheme().elements[2].foreground, scheme.elements[2].foreground);
    // An invalid QColor means that no colour is set for selected text; the log takes over the
    // selection's background alone.
    EXPECT_FALSE(log.selectionTextColor().isValid());
    EXPECT_EQ(log.selectionBackgroundColor(), scheme.selection);

    // An empty setting is the default scheme.
    v->setValue(QStringList());
    w.updateColorScheme();
    EXPECT_EQ(CodeEdit::colorScheme().selection, CodeEdit::builtInColorSchemes().first().selection);
}

} // namespace
