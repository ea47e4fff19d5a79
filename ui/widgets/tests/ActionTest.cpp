#include "ui/base/EmbeddedIcons.h"
#include "ui/widgets/DropdownAction.h"
#include "ui/widgets/ProxyAction.h"
#include "ui/widgets/QuickLinkAction.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/WidgetStrip.h"
#include "ui/widgets/WindowHost.h"

#include "WidgetTestSupport.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// An editor-like widget with the slots of the editor commands.
class Editor : public QWidget
{
    Q_OBJECT
public:
    int deletes = 0;
public slots:
    void del() { ++deletes; }
};

class RegisteringHost : public WindowHost
{
public:
    void registerObject(QObject *object) override { registered.append(object->objectName()); }
    QWidget *activeEdit(int fallback) const override { return fallback == 1 ? editor : nullptr; }
    QStringList registered;
    QWidget *editor = nullptr;
};

class ActionTest : public ::testing::Test
{
protected:
    void SetUp() override { setWindowHost(&host); }
    void TearDown() override { setWindowHost(nullptr); }
    RegisteringHost host;
    QWidget owner;
};

} // namespace

TEST_F(ActionTest, MenuTextTemplates)
{
    EXPECT_EQ(VeskAction::expandMenuText("&Build%1", "Blinky"), "&Build Blinky");
    EXPECT_EQ(VeskAction::expandMenuText("&Build%1", ""), "&Build");
    EXPECT_EQ(VeskAction::expandMenuText("Save%1 An&d Close", "main.c"), "Save main.c An&d Close");
    EXPECT_EQ(VeskAction::expandMenuText("&Open", "ignored"), "&Open");
    EXPECT_EQ(VeskAction::expandMenuText("&Open", ""), "&Open");

    VeskAction build("Build", "&Build%1", QKeySequence("F7"), &owner, "BuildProject");
    EXPECT_EQ(build.text(), "&Build");
    EXPECT_EQ(build.menuTextTemplate(), "&Build%1");
    EXPECT_EQ(build.shortcut(), QKeySequence("F7"));
    EXPECT_EQ(host.registered, QStringList{"BuildProject"});
    build.setMenuTextArgument("Blinky");
    EXPECT_EQ(build.text(), "&Build Blinky");
    QSignalSpy changed(&build, &QAction::changed);
    build.setMenuText("&Build%1");   // same expansion: the toolkit is not told
    EXPECT_EQ(changed.count(), 0);
    build.setMenuText("&Rebuild%1");
    EXPECT_EQ(build.text(), "&Rebuild Blinky");
    EXPECT_EQ(changed.count(), 1);
    build.setMenuText("Plain");
    EXPECT_EQ(build.text(), "Plain");
}

TEST_F(ActionTest, ActivateIgnoresDisabledAndToggleActions)
{
    VeskAction plain("Cut", "Cu&t", QKeySequence("Ctrl+X"), &owner, "Cut");
    VeskAction toggle("Wrap", "&Wrap", QKeySequence(), &owner, "Wrap", true);
    QSignalSpy plainSpy(&plain, &VeskAction::activated);
    QSignalSpy toggleSpy(&toggle, &VeskAction::activated);
    plain.activate();
    EXPECT_EQ(plainSpy.count(), 1);
    plain.setEnabled(false);
    plain.activate();
    EXPECT_EQ(plainSpy.count(), 1);
    toggle.activate();
    toggle.setEnabled(false);
    toggle.activate();
    EXPECT_EQ(toggleSpy.count(), 0);
    // Triggering from a menu or key activates a plain action.
    plain.setEnabled(true);
    plain.trigger();
    EXPECT_EQ(plainSpy.count(), 2);
    // A new key sequence never enables a disabled action.
    plain.setEnabled(false);
    plain.setAccel(QKeySequence("Shift+Delete"));
    EXPECT_FALSE(plain.isEnabled());
    EXPECT_EQ(plain.shortcut(), QKeySequence("Shift+Delete"));
}

TEST_F(ActionTest, ApplicationWideSecondKey)
{
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    VeskAction copy("Copy", QIcon(), "&Copy", QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Insert"), &owner, "Copy");
    EXPECT_EQ(copy.globalAccel(), QKeySequence("Ctrl+Insert"));
    QSignalSpy activated(&copy, &VeskAction::activated);
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QApplication::setActiveWindow(&other);
    QTest::keyClick(&other, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(activated.count(), 1);
    copy.addGlobalAccel(QKeySequence("Ctrl+F12"));
    EXPECT_EQ(owner.findChildren<QShortcut *>().size(), 1);
    EXPECT_EQ(copy.globalShortcut()->key(), QKeySequence("Ctrl+F12"));
    QTest::keyClick(&other, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(activated.count(), 1);
    QTest::keyClick(&other, Qt::Key_F12, Qt::ControlModifier);
    EXPECT_EQ(activated.count(), 2);
}

TEST_F(ActionTest, DeferredActionsWaitForNestedLoopsToEnd)
{
    DeferredVeskAction build("Build", "&Build%1", QKeySequence("F7"), &owner, "Build");
    QSignalSpy deferred(&build, &DeferredVeskAction::deferredActivated);
    QEventLoop mainLoop;
    int atOnce = -1;
    int afterMenu = -1;
    QTimer::singleShot(0, [&] {
        build.activate();   // from the main loop: at once
        atOnce = deferred.count();
        VeskPopupMenu menu;
        menu.addAction(&build);
        QTimer::singleShot(20, &menu, [&] {
            menu.setActiveAction(&build);
            QTest::keyClick(&menu, Qt::Key_Return);
        });
        menu.exec(QPoint(20, 20));
        afterMenu = deferred.count();   // chosen in the menu's loop: not yet
        QTimer::singleShot(0, &mainLoop, &QEventLoop::quit);
    });
    mainLoop.exec();
    QCoreApplication::processEvents();
    EXPECT_EQ(atOnce, 1);
    EXPECT_EQ(afterMenu, 1);
    EXPECT_EQ(deferred.count(), 2);   // exactly once more, after the menu closed

    QEvent other(QEvent::Type(QEvent::User));
    QCoreApplication::sendEvent(&build, &other);
    EXPECT_EQ(deferred.count(), 2);
    DeferredActivateEvent own;
    QCoreApplication::sendEvent(&build, &own);
    EXPECT_EQ(deferred.count(), 3);
    EXPECT_EQ(int(DeferredActivateEvent::eventType), 1001);
}

TEST_F(ActionTest, ProxyActionCallsTheFocusChainOrTheEditor)
{
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QApplication::setActiveWindow(&owner);
    auto *editor = new Editor;
    editor->setParent(&owner);
    auto *child = new QLineEdit(editor);
    editor->show();
    child->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), child);
    ProxyAction proxy(&owner, "1del()");
    EXPECT_EQ(proxy.slot(), "1del()");
    proxy.activated();
    EXPECT_EQ(editor->deletes, 1);

    auto *tool = new QLineEdit(&owner);
    tool->show();
    tool->setFocus();
    proxy.activated();   // no slot on the chain, no editor
    EXPECT_EQ(editor->deletes, 1);
    host.editor = editor;
    proxy.activated();
    EXPECT_EQ(editor->deletes, 2);
}

TEST_F(ActionTest, DropdownActionButtonsFollowPopupAndEnabledState)
{
    QToolBar bar;
    QMenu first, second;
    DropdownAction action("Targets", QIcon(), "&Targets", QKeySequence(), &owner, &first, "Targets");
    EXPECT_TRUE(action.addTo(&bar));
    ASSERT_EQ(action.buttons().size(), 1);
    QToolButton *button = action.buttons().first();
    EXPECT_EQ(button->menu(), &first);
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    action.setPopup(&second);
    EXPECT_EQ(button->menu(), &second);
    action.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(action.isEnabled());
    QMenu menu;
    EXPECT_TRUE(action.addTo(&menu));
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions().first()->menu(), &second);
    EXPECT_EQ(menu.actions().first()->text(), "&Targets");
    bar.clear();   // the button goes; the list does not keep it
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    action.setEnabled(true);
    action.setPopup(&first);
    EXPECT_TRUE(action.buttons().isEmpty());
}

TEST_F(ActionTest, QuickLinkHandsOnItsUrl)
{
    QuickLinkAction link("https://example.org/docs", "Docs", QIcon(), "&Docs", QKeySequence(), &owner, "Docs");
    // Without an icon of its own it shows the embedded download picture.
    EXPECT_EQ(link.icon().pixmap(16, 16).toImage(), iconDownloadPackages()->toImage());
    QSignalSpy url(&link, &QuickLinkAction::urlSelected);
    link.trigger();
    ASSERT_EQ(url.count(), 1);
    EXPECT_EQ(url.at(0).at(0).toString(), "https://example.org/docs");
}

TEST_F(ActionTest, WidgetStripGetsAButtonPerAction)
{
    WidgetStrip strip;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    VeskAction a("Comment", QIcon(pixmap), "Co&mment", QKeySequence(), &owner, "Comment");
    VeskAction b("Indent", QIcon(pixmap), "&Indent", QKeySequence(), &owner, "Indent");
    EXPECT_TRUE(a.addTo(&strip));
    EXPECT_TRUE(b.addTo(&strip));
    strip.newRow();
    VeskAction c("Outdent", QIcon(pixmap), "&Outdent", QKeySequence(), &owner, "Outdent");
    c.addTo(&strip);
    strip.finish();
    const QList<QToolButton *> buttons = strip.findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons.first()->size(), QSize(24, 24));
    EXPECT_TRUE(buttons.first()->autoRaise());
    EXPECT_EQ(strip.maxRowWidth(), 48);
    EXPECT_EQ(strip.maximumWidth(), 48);
    QSignalSpy activated(&b, &VeskAction::activated);
    buttons.at(1)->click();
    EXPECT_EQ(activated.count(), 1);
    // Faint while the mouse is outside.
    EXPECT_DOUBLE_EQ(strip.windowOpacity(), 0.2);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&strip, &enter);
    EXPECT_DOUBLE_EQ(strip.windowOpacity(), 1.0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&strip, &leave);
    EXPECT_DOUBLE_EQ(strip.windowOpacity(), 0.2);
}

#include "ActionTest.moc"
