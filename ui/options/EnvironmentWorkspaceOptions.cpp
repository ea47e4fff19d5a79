#include "ui/options/EnvironmentWorkspaceOptions.h"

#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/VeskListView.h"
#include "ui/controls/VeskListViewItem.h"
#include "ui/dialogs/BooleanCheckListItemPropertyAcceptor.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/WindowHost.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

EnvironmentSettings::DockMap emptyMap;

const EnvironmentSettings::DockMap &visibilities(int code)
{
    return environmentSettings ? environmentSettings->dockVisibilities(code) : emptyMap;
}

} // namespace

const QList<QPair<int, QString>> &WorkspaceTree::workspaces()
{
    static const QList<QPair<int, QString>> list{
        {1, QStringLiteral("Normal")}, {2, QStringLiteral("Debug")}, {4, QStringLiteral("Full Screen")}};
    return list;
}

VeskListView *WorkspaceTree::makeList(QWidget *parent)
{
    auto *list = new VeskListView(parent);
    list->setRootIsDecorated(true);
    list->setColumnCount(1);
    list->setHeaderLabels({QString()});
    list->header()->hide();
    list->header()->setStretchLastSection(true);
    list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The list's own sorting stays on: the maps are keyed by window, so their order means nothing to
    // the user, and every level is listed by name.
    return list;
}

void WorkspaceTree::addWorkspaceItems(QTreeWidget *list, const Map &map, QTreeWidgetItem *workspace, bool isCurrent,
                                      bool plainGroups, QList<PropertyAcceptorInterface *> *acceptors)
{
    workspace->setExpanded(true);
    QTreeWidgetItem *docking = plainGroups ? new VeskListViewItem(workspace, {QStringLiteral("Docking Windows")})
                                           : new QTreeWidgetItem(workspace, {QStringLiteral("Docking Windows")});
    QTreeWidgetItem *toolbars = plainGroups ? new VeskListViewItem(workspace, {QStringLiteral("Toolbars")})
                                            : new QTreeWidgetItem(workspace, {QStringLiteral("Toolbars")});
    docking->setExpanded(isCurrent);
    toolbars->setExpanded(isCurrent);
    if (isCurrent) {
        workspace->setSelected(true);
        list->setCurrentItem(workspace);
    }
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QObject *window = it.key();
        BooleanCheckListItemPropertyAcceptor *item = nullptr;
        if (window->inherits("VeskToolBar"))
            item = new BooleanCheckListItemPropertyAcceptor(toolbars, window->property("windowTitle").toString(), it.value());
        else if (window->isWidgetType())
            item = new BooleanCheckListItemPropertyAcceptor(docking, window->property("windowTitle").toString(), it.value());
        if (item && acceptors)
            acceptors->append(item);
    }
}

EnvironmentWorkspaceOptions::EnvironmentWorkspaceOptions(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

EnvironmentWorkspaceOptions::~EnvironmentWorkspaceOptions() = default;

void EnvironmentWorkspaceOptions::initialize()
{
    m_list = WorkspaceTree::makeList(this);
    layout()->addWidget(m_list);
    const int mode = windowHost()->workspaceMode();
    for (const auto &[code, text] : WorkspaceTree::workspaces()) {
        auto *row = new QTreeWidgetItem(m_list, {text});
        row->setIcon(0, QIcon(*iconProjectExplorer()));
        WorkspaceTree::addWorkspaceItems(m_list, visibilities(code), row, mode == code, false, nullptr);
    }
}

WorkspaceDialog::WorkspaceDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("workspace-dialog"));
    setModal(true);
    setFixedSize(630, 480);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(8);
    layout->addSpacing(4);
    m_list = WorkspaceTree::makeList(this);
    layout->addWidget(m_list, 1);
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    layout->addLayout(row);
    row->addStretch();
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setDefault(true);
    row->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &WorkspaceDialog::accept);

    const int mode = windowHost()->workspaceMode();
    for (const auto &[code, text] : WorkspaceTree::workspaces()) {
        auto *workspace = new VeskListViewItem(m_list, {text});
        WorkspaceTree::addWorkspaceItems(m_list, visibilities(code), workspace, mode == code, true, &m_acceptors);
    }
}

WorkspaceDialog::~WorkspaceDialog() = default;

void WorkspaceDialog::accept()
{
    for (PropertyAcceptorInterface *acceptor : std::as_const(m_acceptors))
        acceptor->accept();
    QDialog::accept();
}
