#include "ide/mainwindow/VeskWindowLayout.h"

#include "editors/codeedit/Edit.h"
#include "editors/veskedit/DisassemblyCodeEdit.h"
#include "ide/actions/Actions.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/windows/base/Pane.h"
#include "ide/windows/sourcecontrol/SourceCodeControlProviderList.h"
#include "ui/controls/TextIconLabel.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskStatusBar.h"
#include "ui/widgets/VeskTabGroup.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>

#include <utility>

QList<int> splitterSizesFromText(const QString &text)
{
    QList<int> sizes;
    const QStringList pieces = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        bool ok = false;
        const int n = piece.toInt(&ok, 10);
        sizes.append(ok ? n : 0);
    }
    return sizes;
}

SplitterSizes defaultSplitterSizes(const QRect &screen)
{
    const double w = screen.width();
    const double h = screen.height();
    const int row = static_cast<int>(h * 0.33);
    SplitterSizes s;
    s.left = {row, row, row};
    s.right = s.left;
    s.central = {static_cast<int>(h * 0.8), static_cast<int>(h * 0.2)};
    s.main = {static_cast<int>(w * 0.2), static_cast<int>(w * 0.6), static_cast<int>(w * 0.2)};
    return s;
}

QRect startGeometry(const QRect &stored, const QRect &desktop, const QList<QRect> &screens)
{
    const QRect fallback(50, 50, 650, 440);
    QRect r = stored.isEmpty() ? fallback : stored;
    bool onScreen = screens.isEmpty();
    for (const QRect &screen : screens)
        onScreen = onScreen || screen.intersects(r);
    if (!onScreen || !desktop.intersects(r))
        r = fallback;
    return r.intersected(desktop);
}

int reversedDockSite(int site)
{
    switch (site) {
    case 0: return 4;
    case 1: return 5;
    case 2: return 6;
    case 4: return 0;
    case 5: return 1;
    case 6: return 2;
    default: return site;
    }
}

// Named, not anonymous: the unity build puts the window's sources into one file.
namespace layoutRules {

EnvironmentPropertyValue *setting(EnvironmentSetting id)
{
    return environmentSettings ? environmentSettings->value(id) : nullptr;
}

QString settingText(EnvironmentSetting id)
{
    EnvironmentPropertyValue *v = setting(id);
    return v ? v->value() : QString();
}

bool settingBool(EnvironmentSetting id)
{
    EnvironmentPropertyValue *v = setting(id);
    return v && v->boolValue();
}

void setChecked(VeskAction *action, bool on)
{
    if (action)
        action->setChecked(on);
}

} // namespace layoutRules


void VeskWindow::applySplitterSizes()
{
    const QString left = layoutRules::settingText(EnvironmentSetting::MainWindowLeftSplitter);
    SplitterSizes sizes;
    if (left.isEmpty()) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        sizes = defaultSplitterSizes(screen ? screen->geometry() : QRect(0, 0, 1024, 768));
    } else {
        sizes.left = splitterSizesFromText(left);
        sizes.right = splitterSizesFromText(layoutRules::settingText(EnvironmentSetting::MainWindowRightSplitter));
        sizes.main = splitterSizesFromText(layoutRules::settingText(EnvironmentSetting::MainWindowMainSplitter));
        sizes.central = splitterSizesFromText(layoutRules::settingText(EnvironmentSetting::MainWindowCentralSplitter));
    }
    if (d->m_leftSplitter)
        d->m_leftSplitter->setSizes(sizes.left);
    if (d->m_rightSplitter)
        d->m_rightSplitter->setSizes(sizes.right);
    if (d->m_mainSplitter)
        d->m_mainSplitter->setSizes(sizes.main);
    if (d->m_middleSplitter)
        d->m_middleSplitter->setSizes(sizes.central);
}

void VeskWindow::restoreSplitterSizes()
{
    applySplitterSizes();
}

void VeskWindow::defaultLayout()
{
    for (EnvironmentSetting id : {EnvironmentSetting::MainWindowLeftSplitter, EnvironmentSetting::MainWindowRightSplitter,
                                  EnvironmentSetting::MainWindowMainSplitter, EnvironmentSetting::MainWindowCentralSplitter})
        if (EnvironmentPropertyValue *v = layoutRules::setting(id))
            v->resetToDefault();
    applySplitterSizes();
    if (GUIBuilder *builder = guiBuilder())
        builder->layoutWindows(0);
    for (int i = 0; i < 7; ++i)
        d->showOccupiedSite(i);
}

void VeskWindow::reverseLayout()
{
    if (!d->m_mainSplitter || !d->m_leftSplitter || !d->m_rightSplitter)
        return;
    d->m_mainSplitter->insertWidget(d->m_mainSplitter->count() - 1, d->m_leftSplitter);
    d->m_mainSplitter->insertWidget(0, d->m_rightSplitter);
    d->m_mainSplitter->refresh();
    std::swap(d->m_leftSplitter, d->m_rightSplitter);
    for (int i = 0; i < 3; ++i)
        std::swap(d->m_dockSites[i], d->m_dockSites[i + 4]);
    for (int i = 0; i < 7; ++i)
        d->showOccupiedSite(i);
    if (!environmentSettings)
        return;
    for (QObject *window : environmentSettings->dockWindows()) {
        const int site = environmentSettings->dockSite(window);
        const int reversed = reversedDockSite(site);
        if (reversed == site)
            continue;
        const QSignalBlocker blocker(environmentSettings);
        environmentSettings->setDockSite(window, reversed);
    }
}

QWidget *VeskWindow::Private::frontPage(int site) const
{
    VeskDockSite *s = q->dockSite(site);
    if (!s)
        return nullptr;
    // The stack keeps its current page while the site is hidden (collapsed side bars), so the
    // front survives a workspace change made in collapsed mode.
    VeskTabGroup *group = s->tabGroup();
    QWidget *page = group->stack()->currentWidget();
    return page && group->isTabShown(page) ? page : nullptr;
}

void VeskWindow::saveDockSiteFronts()
{
    EnvironmentPropertyValue *fronts = environmentSettings ? environmentSettings->frontTabs(d->m_workspaceMode) : nullptr;
    if (!fronts)
        return;
    QStringList captions;
    for (int i = 0; i < 7; ++i) {
        QWidget *page = d->frontPage(i);
        captions.append(page ? page->windowTitle() : unsetFrontTab());
    }
    fronts->setValue(captions);
}

void VeskWindow::restoreDockSiteFronts()
{
    EnvironmentPropertyValue *fronts = environmentSettings ? environmentSettings->frontTabs(d->m_workspaceMode) : nullptr;
    if (!fronts)
        return;
    const QStringList captions = fronts->stringListValue(true);
    for (int i = 0; i < 7 && i < captions.size(); ++i) {
        VeskDockSite *site = dockSite(i);
        if (!site || captions[i] == unsetFrontTab())
            continue;
        VeskTabGroup *group = site->tabGroup();
        for (int t = 0; t < group->count(); ++t) {
            QWidget *page = group->page(t);
            // A window hidden in this workspace stays behind its tab.
            if (page && page->windowTitle() == captions[i] && group->isTabShown(page)) {
                group->showPage(page, true);
                break;
            }
        }
    }
}

void VeskWindow::Private::updateStatusBarPanes()
{
    const std::pair<QWidget *, EnvironmentSetting> panes[] = {
        {m_runStatePane, EnvironmentSetting::StatusBarShowTarget},
        {m_overwritePane, EnvironmentSetting::StatusBarShowInsertMode},
        {m_caretPane, EnvironmentSetting::StatusBarShowCaretPos},
        {m_capsLockPane, EnvironmentSetting::StatusBarShowCapsLock},
        {m_numLockPane, EnvironmentSetting::StatusBarShowNumLock},
        {m_scrollLockPane, EnvironmentSetting::StatusBarShowScrollLock},
        {m_buildPane, EnvironmentSetting::StatusBarShowBuildStatus},
        {m_readOnlyPane, EnvironmentSetting::StatusBarShowReadOnly},
        {m_clockPane, EnvironmentSetting::StatusBarShowTime},
    };
    // A pane changes only itself: showing it must not show a status bar that its own setting hides.
    for (const auto &[pane, id] : panes)
        if (pane)
            pane->setVisible(layoutRules::settingBool(id));
    if (m_statusBar && !q->isMaximized() && m_workspaceMode != 4)
        m_statusBar->setSizeGripEnabled(layoutRules::settingBool(EnvironmentSetting::StatusBarShowSizeGrip));
    if (actionTable) {
        const std::pair<VeskAction *, EnvironmentSetting> toggles[] = {
            {actionTable->ToggleTargetDeviceStatus, EnvironmentSetting::StatusBarShowTarget},
            {actionTable->ToggleBuildStatus, EnvironmentSetting::StatusBarShowBuildStatus},
            {actionTable->ToggleInsertOverwriteStatus, EnvironmentSetting::StatusBarShowInsertMode},
            {actionTable->ToggleCaretPositionStatus, EnvironmentSetting::StatusBarShowCaretPos},
            {actionTable->ToggleCapsLockStatus, EnvironmentSetting::StatusBarShowCapsLock},
            {actionTable->ToggleNumLockStatus, EnvironmentSetting::StatusBarShowNumLock},
            {actionTable->ToggleScrollLockStatus, EnvironmentSetting::StatusBarShowScrollLock},
            {actionTable->ToggleReadOnlyStatus, EnvironmentSetting::StatusBarShowReadOnly},
            {actionTable->ToggleTimeStatus, EnvironmentSetting::StatusBarShowTime},
            {actionTable->ToggleStatusBarSizeGrip, EnvironmentSetting::StatusBarShowSizeGrip},
            {actionTable->ToggleStatusBarFramePane, EnvironmentSetting::StatusBarFramePanes},
        };
        for (const auto &[action, id] : toggles)
            layoutRules::setChecked(action, layoutRules::settingBool(id));
    }
    if (m_statusBar)
        m_statusBar->update();
}

void VeskWindow::settingChanged(const QString &key)
{
    if (key.startsWith(QLatin1String("Environment/Show Contents While Sizing"))) {
        const bool opaque = layoutRules::settingBool(EnvironmentSetting::ShowContentsWhileSizing);
        for (QSplitter *s : {d->m_mainSplitter, d->m_leftSplitter, d->m_middleSplitter, d->m_rightSplitter})
            if (s)
                s->setOpaqueResize(opaque);
    }
    if (key == QLatin1String("Environment/Large Icons"))
        d->applyLargeIcons();
    if (key.startsWith(QLatin1String("Environment/Workspace")))
        updateWindowVisibilities();
    if (key.startsWith(QLatin1String("Environment/Status Bar"))) {
        const bool on = layoutRules::settingBool(EnvironmentSetting::StatusBar);
        if (d->m_statusBar)
            d->m_statusBar->setVisible(on);
        if (actionTable)
            layoutRules::setChecked(actionTable->ToggleStatusBar, on);
    }
    if (key.startsWith(QLatin1String("Environment/General/Status Bar")))
        d->updateStatusBarPanes();
    if (key.startsWith(QLatin1String("Environment/Full Path In Title Bar")))
        updateGUI(nullptr);
    if (key.startsWith(QLatin1String("Environment/General/Interface Style")))
        interfaceChanged();
    if (key == QLatin1String("Text Editor/Color Scheme"))
        updateColorScheme();
    if (key == QLatin1String("Text Editor/Backup File Depth")) {
        if (EnvironmentPropertyValue *v = layoutRules::setting(EnvironmentSetting::TextEditorBackupFileDepth))
            Edit::setBackupDepth(v->intValue());
    }
    switch (sourceCodeControlSettingChange(key)) {
    case SourceCodeControlSettingChange::Reload: {
        // The project window drops its connection before the provider goes, and shows what is left.
        const QList<QObject *> explorers = connectionPeers("ProjectWindow");
        auto *explorer = explorers.isEmpty() ? nullptr : dynamic_cast<SourceControlPane *>(explorers.first());
        if (explorer)
            explorer->closeSourceCodeControlSystem();
        if (sourceCodeControlProviders) {
            sourceCodeControlProviders->unloadSourceCodeControlProvider();
            if (layoutRules::settingBool(EnvironmentSetting::SourceCodeControlEnabled))
                sourceCodeControlProviders->loadSourceCodeControlProvider();
        }
        if (explorer)
            explorer->updateSourceCodeControlActions();
        break;
    }
    case SourceCodeControlSettingChange::Property:
        if (sourceCodeControlProviders)
            sourceCodeControlProviders->setSourceCodeControlProviderProperty(key);
        break;
    case SourceCodeControlSettingChange::None:
        break;
    }
    if (key.startsWith(QLatin1String("Environment/Debugger/Disassembly"))) {
        // The debugger's listings were made with the old display settings.
        if (auto *view = qobject_cast<DisassemblyCodeEdit *>(firstCodeEditorOfMode(DebugModes::DisassemblyMode)))
            view->reload();
    }
}

void VeskWindow::Private::applyLargeIcons()
{
    const int edge = layoutRules::settingBool(EnvironmentSetting::LargeIcons) ? 32 : 16;
    q->setIconSize(QSize(edge, edge));
}

void VeskWindow::restoreLayout()
{
    d->applyLargeIcons();
    // The tool-bar layout is the toolkit's own state dump, kept as Base64 text.
    const QByteArray toolbarState = QByteArray::fromBase64(layoutRules::settingText(EnvironmentSetting::MainWindowToolbarState).toLatin1());
    if (!toolbarState.isEmpty())
        restoreState(toolbarState);
    settingChanged(QStringLiteral("Environment/General/Status Bar"));
    settingChanged(QStringLiteral("Environment/Show Contents While Sizing"));
    if (environmentSettings)
        connect(environmentSettings, &EnvironmentSettings::settingChanged, this, &VeskWindow::settingChanged,
                Qt::UniqueConnection);

    EnvironmentPropertyValue *storedGeometry = layoutRules::setting(EnvironmentSetting::MainWindowGeometry);
    const QRect stored = storedGeometry ? storedGeometry->rectValue() : QRect();
    const QString state = layoutRules::settingText(EnvironmentSetting::MainWindowState);

    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QRect desktop = primary ? primary->virtualGeometry() : QRect(0, 0, 1024, 768);
    const QRect place = startGeometry(stored, desktop, screens);
    setGeometry(place);
    // A stored place that had to move is remembered where the window now is, so it is not stored
    // off screen again.
    d->m_normalGeometry = stored.isEmpty() ? stored : place;

    placeWindows();
    updateWindowVisibilities();
    restoreDockSiteFronts();
    restoreSplitterSizes();

    if (state == QLatin1String("Fulled"))
        viewFullScreenToggled(true);
    else if (state == QLatin1String("Maximized"))
        showMaximized();
    else
        showNormal();

    if (auto *mdi = qobject_cast<QMdiArea *>(d->m_documentArea))
        mdi->cascadeSubWindows();
    updateColorScheme();
}
