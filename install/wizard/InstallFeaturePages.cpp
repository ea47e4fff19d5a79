/*
 * Lets the user choose features in a tree, then follows the work on them with two progress bars.
 * The feature page has the configuration list walk its items and makes a row for each one it is
 * handed; a row holds no choice of its own but mirrors willInstall() of its item. A click on an
 * icon opens a menu, the menu entry changes the items, and the rows are redrawn from them. The
 * progress page counts the same items to size its total bar and advances on the list's starting,
 * finished and skipped signals.
 */
#include "install/wizard/InstallFeaturePages.h"

#include "install/engine/InstallCore.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTreeWidget>
#include <QVBoxLayout>

CustomItem::CustomItem(QTreeWidget *list, InstallConfigurationItem *item)
    : QTreeWidgetItem(list)
    , m_item(item)
{
    connectItem();
}

CustomItem::CustomItem(CustomItem *parent, InstallConfigurationItem *item)
    : QTreeWidgetItem(parent)
    , m_item(item)
{
    connectItem();
}

void CustomItem::connectItem()
{
    // The item must not be null: it is used at once and for as long as the row lives. The first
    // update() is called by hand because the signal reports later changes, not the present choice.
    connect(m_item, &InstallConfigurationItem::willInstallChanged, this, &CustomItem::update);
    update();
}

void CustomItem::update()
{
    setText(1, m_item->name());
    m_selected = m_item->willInstall();
    setIcon(0, QIcon(m_selected ? featureSelectedIcon() : featureUnselectedIcon()));
}

InstallCustomSetupDialog::InstallCustomSetupDialog(InstallApplication *application)
    : InstallWizardDialog(application, QStringLiteral("Custom Setup"),
                          QStringLiteral("Select the program features that you want to install"), 0, standardNextText(),
                          standardBackText(), standardHelpText(), standardCancelText())
    , m_list(new QTreeWidget(this))
    , m_description(new QLabel(this))
{
    pageLayout()->addWidget(
        new QLabel(QStringLiteral("Click on an icon in the list below to change how a feature is installed."), this));
    pageLayout()->addSpacerItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_list->setObjectName(QStringLiteral("features"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Icon"), QStringLiteral("Name")});
    m_list->setRootIsDecorated(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSortingEnabled(false);
    m_list->header()->hide();
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->setIconSize(featureSelectedIcon().size());
    // Mouse events of an item view arrive at its viewport, so a filter on m_list itself would not
    // see the clicks.
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *) { onSelection(current); });
    pageLayout()->addWidget(m_list);
    m_description->setTextFormat(Qt::RichText);
    m_description->setWordWrap(true);
    pageLayout()->addWidget(m_description);
    onSelection(nullptr);
    // The walk calls back into buildItem(), so m_list must be set up by now. expandAll() comes
    // after it because it opens just the rows that exist.
    if (application && application->configurationList())
        application->configurationList()->visit(*this, nullptr, false);
    m_list->expandAll();
}

void InstallCustomSetupDialog::showEvent(QShowEvent *event)
{
    update(nullptr);
    InstallWizardDialog::showEvent(event);
}

// parent is what an earlier call returned, or null for a top-level row. CustomItem has two bases,
// so the pointer must go into void * and come back as exactly CustomItem *; read as a
// QTreeWidgetItem * instead, it could point to the wrong part of the object.
void *InstallCustomSetupDialog::buildItem(void *parent, InstallConfigurationItem *item)
{
    // Rows stand in the order the walk meets the items.
    CustomItem *row = parent ? new CustomItem(static_cast<CustomItem *>(parent), item) : new CustomItem(m_list, item);
    return row;
}

QString InstallCustomSetupDialog::descriptionText() const
{
    return m_description->text();
}

bool InstallCustomSetupDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // One viewport position serves three uses: itemAt() gives null below the last row,
        // logicalIndexAt() finds the column, and the menu needs the point in screen coordinates.
        const QPoint at = mouse->position().toPoint();
        QTreeWidgetItem *row = m_list->itemAt(at);
        const int column = m_list->header()->logicalIndexAt(at.x());
        const int button = mouse->button() == Qt::LeftButton ? 1 : mouse->button() == Qt::RightButton ? 2 : 4;
        mouseButtonClicked(button, row, m_list->viewport()->mapToGlobal(at), column);
    }
    return InstallWizardDialog::eventFilter(watched, event);
}

void InstallCustomSetupDialog::mouseButtonClicked(int button, QTreeWidgetItem *row, const QPoint &position,
                                                  int column)
{
    // Only a left click on the icon column of a real row opens the menu. The row is not passed on;
    // popupSelected() works on the tree's current row.
    if (button != 1 || column != 0 || !row)
        return;
    // The menu is built on the first click and reused, which works because its entries depend on
    // no row.
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("feature-menu"));
        const auto entry = [this](const QPixmap &icon, const QString &text, int id) {
            QAction *action = m_menu->addAction(QIcon(icon), text);
            action->setData(id);
            connect(action, &QAction::triggered, this, [this, id] { popupSelected(id); });
        };
        entry(installFeatureMenuIcon(), QStringLiteral("This feature will be installed on the local hard drive."),
              InstallFeature);
        entry(installFeatureTreeMenuIcon(),
              QStringLiteral("This feature, and all subfeatures, will be installed on the local hard drive."),
              InstallFeatureTree);
        m_menu->addSeparator();
        entry(removeFeatureMenuIcon(), QStringLiteral("This feature will not be available."), RemoveFeature);
    }
    // popup() returns at once; the choice arrives later through the triggered signal.
    m_menu->popup(position);
}

void InstallCustomSetupDialog::popupSelected(int id)
{
    auto *row = static_cast<CustomItem *>(m_list->currentItem());
    if (row) {
        InstallConfigurationItem *item = row->item();
        if (id == InstallFeatureTree)
            item->setInstall(true, true);
        if (id == InstallFeature || id == InstallFeatureTree) {
            // Starting with the row itself, each ancestor is switched on too, so that a chosen
            // feature does not hang below one that is left out. For a row two levels down that
            // makes three calls. parent() is qualified because QObject has one as well.
            for (CustomItem *at = row; at; at = static_cast<CustomItem *>(at->QTreeWidgetItem::parent()))
                at->item()->setInstall(true, false);
        } else if (id == RemoveFeature) {
            // Level 0 marks what the minimal installation requires, so its removal has to be
            // confirmed. The return on No comes before any change, so no redraw is needed.
            if (item->level() == 0) {
                using namespace InstallButton;
                const int answer = askMessage(
                    QStringLiteral("Remove ") + item->name() + QLatin1Char('?'),
                    QStringLiteral("The ") + item->name()
                        + QStringLiteral(" component is required for the minimal installation.<p>Are you sure you want "
                                         "to remove it?"),
                    Yes | No, No);
                // Only No keeps it; a box closed through its frame is no No.
                if (answer == No)
                    return;
            }
            item->setInstall(false, false);
        }
    }
    update(nullptr);
}

// Redraws the rows below the given one, each before its own children. Null stands for the
// invisible root and so covers the whole tree; a given row is not redrawn itself.
void InstallCustomSetupDialog::update(CustomItem *row)
{
    const int count = row ? row->childCount() : m_list->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        auto *child = static_cast<CustomItem *>(row ? row->child(i) : m_list->topLevelItem(i));
        child->update();
        update(child);
    }
}

// Rebuilds the whole text from the row, or just the three headings for null. An item described as
// "Help files" shows as "Help files.", so descriptions are expected without a final full stop. A
// level outside 0 to 3 leaves its heading without a value.
void InstallCustomSetupDialog::onSelection(QTreeWidgetItem *current)
{
    auto *row = static_cast<CustomItem *>(current);
    QString text = QStringLiteral("<b>Description:</b> ");
    if (row && !row->item()->description().isEmpty())
        text += row->item()->description() + QLatin1Char('.');
    text += QStringLiteral("<p><b>Installation Level:</b> ");
    if (row) {
        switch (row->item()->level()) {
        case 0: text += QStringLiteral("Required for minimal installation."); break;
        case 1: text += QStringLiteral("Required for typical installation."); break;
        case 2: text += QStringLiteral("Required for full installation."); break;
        case 3: text += QStringLiteral("Optional installation."); break;
        default: break;
        }
    }
    text += QStringLiteral("<p><b>Status:</b> ");
    if (row) {
        switch (row->item()->installed()) {
        case notInstalled: text += QStringLiteral("Not currently installed."); break;
        case partiallyInstalled: text += QStringLiteral("Only partially installed."); break;
        case fullyInstalled: text += QStringLiteral("Currently installed."); break;
        }
    }
    m_description->setText(text);
}

InstallProgressDialog::InstallProgressDialog(InstallApplication *application, const QString &title,
                                             const QString &subtitle)
    : InstallWizardDialog(application, title, subtitle, DisableBack | DisableNext, standardNextText(), standardBackText(), standardHelpText(),
                          standardCancelText())
    , m_item(new QLabel(this))
    , m_task(new QLabel(this))
    , m_currentLabel(new QLabel(QStringLiteral("Current Progress"), this))
    , m_currentBar(new QProgressBar(this))
    , m_totalBar(new QProgressBar(this))
{
    pageLayout()->setSpacing(4);
    m_item->setObjectName(QStringLiteral("item"));
    m_task->setObjectName(QStringLiteral("task"));
    m_currentBar->setObjectName(QStringLiteral("current"));
    m_totalBar->setObjectName(QStringLiteral("total"));
    m_currentBar->setTextVisible(false);
    m_totalBar->setTextVisible(false);
    pageLayout()->addWidget(m_item);
    pageLayout()->addWidget(m_task);
    pageLayout()->addWidget(new InstallSpacer(this, 8, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    pageLayout()->addWidget(m_currentLabel);
    pageLayout()->addWidget(m_currentBar);
    pageLayout()->addWidget(new InstallSpacer(this, 8, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    pageLayout()->addWidget(new QLabel(QStringLiteral("Total Progress"), this));
    pageLayout()->addWidget(m_totalBar);
    pageLayout()->addWidget(new InstallSpacer(this, 0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    if (application && application->configurationList()) {
        InstallConfigurationList *list = application->configurationList();
        connect(list, &InstallConfigurationList::starting, this, &InstallProgressDialog::starting);
        connect(list, &InstallConfigurationList::finished, this, &InstallProgressDialog::finished);
        connect(list, &InstallConfigurationList::skipped, this, &InstallProgressDialog::skipped);
    }
    showCurrentProgress(true);
}

QString InstallProgressDialog::itemText() const
{
    return m_item->text();
}

QString InstallProgressDialog::taskText() const
{
    return m_task->text();
}

void InstallProgressDialog::setMode(int mode)
{
    m_mode = mode;
    update();
}

// Sets title and total for the mode and puts the total bar back to zero; m_done is left alone.
// With 4 chosen items not installed and 2 partly installed, Install gives a maximum of 6. A mode
// outside the enum leaves the title empty and the maximum at 1.
void InstallProgressDialog::update()
{
    InstallConfigurationList *list = application() ? application()->configurationList() : nullptr;
    const auto count = [list](InstalledState state, bool will) { return list ? list->countInState(state, will) : 0; };
    QString title;
    int todo = 0;
    switch (m_mode) {
    case Install:
        title = QStringLiteral("Installing");
        todo = count(notInstalled, true) + count(partiallyInstalled, true);
        showCurrentProgress(true);
        break;
    case Removal:
        title = QStringLiteral("Removing");
        // Removal counts items that are present, wholly or in part, but not chosen to stay.
        todo = count(fullyInstalled, false) + count(partiallyInstalled, false);
        showCurrentProgress(true);
        break;
    case Repair:
        title = QStringLiteral("Repairing");
        todo = count(notInstalled, true) + count(partiallyInstalled, true) + count(fullyInstalled, true);
        showCurrentProgress(true);
        break;
    case Check:
        title = QStringLiteral("Checking For Installed Components");
        todo = list ? list->countItems() : 0;
        showCurrentProgress(false);
        break;
    default:
        break;
    }
    setTitle(title, QString());
    // A range of 0 to 0 would turn QProgressBar into a busy indicator, hence at least 1.
    m_totalBar->setMaximum(std::max(todo, 1));
    m_totalBar->setValue(0);
}

void InstallProgressDialog::show()
{
    // Each showing starts a new count, and update() counts the items afresh, as the choices may
    // have changed since the page was made.
    m_done = 0;
    update();
    InstallWizardDialog::show();
}

void InstallProgressDialog::disconnectItem()
{
    // The kept handles make it possible to cut the lambda connection, which has no slot to name.
    for (const QMetaObject::Connection &connection : std::as_const(m_itemConnections))
        disconnect(connection);
    m_itemConnections.clear();
}

// Counts the item at its start, while the total bar moves in finished(): during the third item
// m_done is 3 and the bar still stands at 2.
void InstallProgressDialog::starting(InstallConfigurationItem *item)
{
    ++m_done;
    m_item->setText(item->name());
    // Cut first, so that an earlier item whose end was not reported cannot go on moving the bar.
    disconnectItem();
    m_itemConnections << connect(item, &InstallConfigurationItem::totalSteps, m_currentBar,
                                 [this](int steps) { m_currentBar->setMaximum(std::max(steps, 1)); })
                      << connect(item, qOverload<int>(&InstallConfigurationItem::progress), m_currentBar,
                                 &QProgressBar::setValue)
                      << connect(item, qOverload<const QString &>(&InstallConfigurationItem::progress), this,
                                 &InstallProgressDialog::setTask);
    // The page changes while other work is running, so events are handled here to let the new text
    // appear.
    installHost().processEvents();
}

void InstallProgressDialog::finished(InstallConfigurationItem *)
{
    disconnectItem();
    // QProgressBar ignores a value above its maximum, so without the limit the bar would stick: at
    // a maximum of 6, an m_done of 7 is shown as 6.
    m_totalBar->setValue(std::min(m_done, m_totalBar->maximum()));
    m_currentBar->reset();
    m_item->clear();
    m_task->clear();
    installHost().processEvents();
}

void InstallProgressDialog::skipped(int count)
{
    m_done += count;
    m_totalBar->setValue(std::min(m_done, m_totalBar->maximum()));
    installHost().processEvents();
}

void InstallProgressDialog::setTask(const QString &text)
{
    m_task->setText(text);
    installHost().processEvents();
}

void InstallProgressDialog::showCurrentProgress(bool on)
{
    // Kept apart from the widgets because isVisible() is false for them as long as the page itself
    // is hidden.
    m_showCurrent = on;
    m_currentLabel->setVisible(on);
    m_currentBar->setVisible(on);
}
