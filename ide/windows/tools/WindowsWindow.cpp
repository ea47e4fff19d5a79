#include "ide/windows/tools/WindowsWindow.h"

#include "editors/codeedit/CodeEdit.h"
#include "ide/mainwindow/VeskWindowActions.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ide/windows/tools/ToolSettings.h"
#include "ui/base/DisplayText.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/VeskListView.h"
#include "ui/dialogs/FileKindTable.h"
#include "ui/widgets/DropdownAction.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskToolBar.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QToolBar>
#include <QVBoxLayout>

namespace {


int lineCountOf(const Edit *edit)
{
    if (const auto *code = dynamic_cast<const CodeEdit *>(edit))
        return code->lineCount();
    return edit ? edit->savedLineCount() : -1;
}

int sizeOf(const Edit *edit)
{
    return dynamic_cast<const CodeEdit *>(edit) ? edit->savedSize() : -1;
}

QWidget *widgetOf(Edit *edit)
{
    return dynamic_cast<QWidget *>(edit);
}

VeskAction *makeAction(const char *text, const char *menuText, const char *status, QPixmap *(*icon)(),
                       QObject *parent, const char *name = nullptr, bool toggle = false)
{
    auto *action = icon ? new VeskAction(QString::fromLatin1(text), QIcon(*icon()), QString::fromLatin1(menuText),
                                         QKeySequence(), parent, name, toggle)
                        : new VeskAction(QString::fromLatin1(text), QString::fromLatin1(menuText), QKeySequence(),
                                         parent, name, toggle);
    action->setStatusTip(QString::fromLatin1(status));
    return action;
}

} // namespace

bool WindowListViewItem::operator<(const QTreeWidgetItem &other) const
{
    const auto *row = dynamic_cast<const WindowListViewItem *>(&other);
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    if (row && (column == 1 || column == 2)) {
        const int a = column == 1 ? lineCountOf(edit) : sizeOf(edit);
        const int b = column == 1 ? lineCountOf(row->edit) : sizeOf(row->edit);
        return a < b;
    }
    return VeskListViewItem::operator<(other);
}

SimpleFolderItem::SimpleFolderItem(QTreeWidget *view, QTreeWidgetItem *after, const QString &label)
    : VeskListViewItem(view, after, {label})
{
}

QVariant SimpleFolderItem::data(int column, int role) const
{
    if (column == 0 && role == Qt::DecorationRole)
        return QIcon(isExpanded() ? *iconFolderOpen() : *iconFolderClosed());
    return VeskListViewItem::data(column, role);
}

WindowsWindow::WindowsWindow(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_toolBar(new QToolBar(QStringLiteral("Windows Toolbar"), this)),
      m_list(new VeskListView(this))
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("windows-dialog"));
    setWindowTitle(QStringLiteral("Windows"));
    auto *layout = newPaneLayout(this, 2);
    setUpWindowToolBar(m_toolBar, QStringLiteral("windows-tool-bar"));
    layout->addWidget(m_toolBar, 0);

    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({QStringLiteral("Name")});
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->setSortingEnabled(true);
    m_list->setSorting(0, true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setAllColumnsShowFocus(true);
    layout->addWidget(m_list);

    m_save = makeAction("Save Selected", "&Save Selected", "Saves the selected windows", iconSave, this);
    m_close = makeAction("Close Selected", "&Close Selected", "Closes the selected windows", iconDelete, this);
    m_activate = makeAction("Activate Selected", "&Activate Selected", "Activates the selected window",
                            iconNextWindow, this);
    m_arrangement = new QActionGroup(this);
    m_arrangement->setExclusive(true);
    m_group = makeAction("Group By Type", "Group By &Type", "Groups the windows by the type of file they are editing",
                         iconGrouping, m_arrangement, nullptr, true);
    m_alphabetical = makeAction("View Alphabetically", "Sort &Alphabetically", "Displays the windows alphabetically",
                                iconSortAlphabetically, m_arrangement, nullptr, true);
    m_sortIndicator = makeAction("Show Sort Indicator", "Show Sort &Indicator",
                                 "Displays the sort indicator in the windows list", nullptr, this,
                                 "WindowsListShowSortIndicator", true);
    m_sizes = makeAction("Show Line Count/File Size", "Show &Line Count/File Size",
                         "Displays the line count and file size in the windows list", nullptr, this,
                         "WindowsListShowSizes", true);

    auto *optionsMenu = new VeskPopupMenu(this);
    optionsMenu->addAction(m_sizes);
    optionsMenu->insertSeparator();
    optionsMenu->addAction(m_sortIndicator);
    m_options = new DropdownAction(this, optionsMenu, "project-option-dropdown");
    m_options->setText(QStringLiteral("Options"));
    m_options->setIcon(QIcon(*iconProperties()));
    m_options->setStatusTip(QStringLiteral("Options for the project explorer window"));

    m_toolBar->addAction(m_save);
    if (QAction *saveAll = actionNamed("FileSaveAll"))
        m_toolBar->addAction(saveAll);
    m_toolBar->addAction(m_close);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_group);
    m_toolBar->addAction(m_alphabetical);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_activate);
    m_toolBar->addSeparator();
    m_options->addTo(m_toolBar);

    connect(m_sortIndicator, &QAction::toggled, this, &WindowsWindow::setSortIndicatorDisplay);
    connect(m_sizes, &QAction::toggled, this, &WindowsWindow::setSizeDisplay);
    connect(m_close, &VeskAction::activated, this, &WindowsWindow::close);
    connect(m_save, &VeskAction::activated, this, &WindowsWindow::save);
    connect(m_activate, &VeskAction::activated, this, &WindowsWindow::activate);
    connect(m_alphabetical, &QAction::triggered, this, &WindowsWindow::sortAlphabetically);
    connect(m_group, &QAction::triggered, this, &WindowsWindow::groupByType);
    connect(m_list, &QTreeWidget::itemActivated, this, &WindowsWindow::activate);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &WindowsWindow::selectionChanged);
    followSettingChanges(this, &WindowsWindow::settingChanged);
    setFocusProxy(m_list);
    m_toolBar->setFocusProxy(m_list);

    selectionChanged();
    settingChanged(QStringLiteral("Windows List/Show Sizes"));
    settingChanged(QStringLiteral("Windows List/Grouping"));
    settingChanged(QStringLiteral("Windows List/Show Sort Indicator"));
}

void WindowsWindow::sortAlphabetically()
{
    if (EnvironmentPropertyValue *grouping = toolSetting(EnvironmentSetting::WindowsListGrouping))
        grouping->setValue(1);
}

void WindowsWindow::groupByType()
{
    if (EnvironmentPropertyValue *grouping = toolSetting(EnvironmentSetting::WindowsListGrouping))
        grouping->setValue(0);
}

void WindowsWindow::setSortIndicatorDisplay(bool on)
{
    if (EnvironmentPropertyValue *value = toolSetting(EnvironmentSetting::WindowsListShowSortIndicator))
        value->setValue(on);
}

void WindowsWindow::setSizeDisplay(bool on)
{
    if (EnvironmentPropertyValue *value = toolSetting(EnvironmentSetting::WindowsListShowSizes))
        value->setValue(on);
}

void WindowsWindow::settingChanged(const QString &key)
{
    if (key == QLatin1String("Windows List/Show Sort Indicator")) {
        EnvironmentPropertyValue *value = toolSetting(EnvironmentSetting::WindowsListShowSortIndicator);
        const bool on = value && value->boolValue();
        m_list->header()->setSortIndicatorShown(on);
        const QSignalBlocker block(m_sortIndicator);
        m_sortIndicator->setChecked(on);
    } else if (key == QLatin1String("Windows List/Show Sizes")) {
        EnvironmentPropertyValue *value = toolSetting(EnvironmentSetting::WindowsListShowSizes);
        const bool on = !value || value->boolValue();
        {
            const QSignalBlocker block(m_sizes);
            m_sizes->setChecked(on);
        }
        m_list->setColumnCount(on ? 3 : 1);
        if (on) {
            m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Lines"), QStringLiteral("Size")});
            m_list->headerItem()->setTextAlignment(1, Qt::AlignRight);
            m_list->headerItem()->setTextAlignment(2, Qt::AlignRight);
            m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
            m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
            m_list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
            m_list->header()->setStretchLastSection(false);
            refresh();
        }
    } else if (key == QLatin1String("Windows List/Grouping")) {
        EnvironmentPropertyValue *value = toolSetting(EnvironmentSetting::WindowsListGrouping);
        m_grouped = !value || value->intValue() == 0;
        {
            const QSignalBlocker blockGroup(m_group);
            const QSignalBlocker blockAlphabetical(m_alphabetical);
            (m_grouped ? m_group : m_alphabetical)->setChecked(true);
        }
        m_list->clear();
        m_list->setRootIsDecorated(m_grouped);
        refresh();
    }
}

WindowListViewItem *WindowsWindow::itemOf(Edit *edit) const
{
    for (QTreeWidgetItemIterator it(m_list); *it; ++it)
        if (auto *row = dynamic_cast<WindowListViewItem *>(*it); row && row->edit == edit)
            return row;
    return nullptr;
}

void WindowsWindow::refresh()
{
    if (QCoreApplication::closingDown())
        return;
    const QList<Edit *> editors = editorsInterface() ? editorsInterface()->editors() : QList<Edit *>();
    for (int i = m_list->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *top = m_list->topLevelItem(i);
        if (auto *row = dynamic_cast<WindowListViewItem *>(top)) {
            if (!editors.contains(row->edit))
                delete row;
            continue;
        }
        for (int c = top->childCount() - 1; c >= 0; --c)
            if (auto *row = dynamic_cast<WindowListViewItem *>(top->child(c)); row && !editors.contains(row->edit))
                delete row;
        if (top->childCount() == 0)
            delete top;
    }
    for (Edit *edit : editors) {
        if (itemOf(edit))
            continue;
        WindowListViewItem *row = nullptr;
        if (!m_grouped) {
            row = new WindowListViewItem(m_list);
        } else {
            const QString kind = FileKindTable::kindName(QFileInfo(edit->path().key()).suffix().toLower());
            QTreeWidgetItem *group = nullptr;
            for (int i = 0; i < m_list->topLevelItemCount() && !group; ++i)
                if (m_list->topLevelItem(i)->text(0) == kind)
                    group = m_list->topLevelItem(i);
            if (!group) {
                group = new SimpleFolderItem(m_list, nullptr, kind);
                group->setExpanded(true);
            }
            row = new WindowListViewItem(group);
        }
        row->edit = edit;
    }
    Edit *active = editorsInterface() ? editorsInterface()->activeEdit(false) : nullptr;
    for (Edit *edit : editors)
        if (WindowListViewItem *row = itemOf(edit))
            updateRow(row, active);
    m_list->sort();
    selectionChanged();
}

void WindowsWindow::updateRow(WindowListViewItem *row, Edit *active)
{
    Edit *edit = row->edit;
    QWidget *widget = widgetOf(edit);
    const QIcon icon = widget && !widget->windowIcon().isNull() ? widget->windowIcon() : QIcon(*iconDocument());
    row->setIcon(0, icon);
    row->setText(0, edit->path().fileName() + (edit->isModified() ? QStringLiteral(" *") : QString()));
    if (m_list->columnCount() > 2) {
        const int lines = lineCountOf(edit);
        const int size = sizeOf(edit);
        EnvironmentPropertyValue *unit = toolSetting(EnvironmentSetting::SizeDisplayUnit);
        row->setText(1, lines >= 0 ? groupedNumber(std::uint32_t(lines)) + QLatin1Char(' ') : QString());
        row->setText(2, size >= 0 ? byteSizeText(std::uint64_t(size), unit ? unit->intValue() : 1) + QLatin1Char(' ')
                                  : QString());
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (edit == active) {
        m_list->setCurrentItem(row);
        row->setSelected(true);
    } else {
        row->setSelected(false);
    }
}

QList<Edit *> WindowsWindow::selectedEditors() const
{
    QList<Edit *> list;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = m_list->topLevelItem(i);
        for (int c = 0; c < top->childCount(); ++c)
            if (auto *row = dynamic_cast<WindowListViewItem *>(top->child(c)); row && row->isSelected())
                list << row->edit;
        if (auto *row = dynamic_cast<WindowListViewItem *>(top); row && row->isSelected())
            list << row->edit;
    }
    return list;
}

void WindowsWindow::selectionChanged()
{
    const int n = int(selectedEditors().size());
    m_activate->setEnabled(n == 1);
    m_close->setEnabled(n > 0);
    m_save->setEnabled(n > 0);
}

void WindowsWindow::activate()
{
    const QList<Edit *> selected = selectedEditors();
    if (selected.size() == 1 && editorsInterface())
        editorsInterface()->focusEdit(selected.first());
}

void WindowsWindow::save()
{
    for (Edit *edit : selectedEditors())
        if (!edit->save())
            break;
}

void WindowsWindow::close()
{
    for (Edit *edit : selectedEditors())
        if (!edit->close(true))
            break;
}

void WindowsWindow::print()
{
    if (!m_list->selectedItems().isEmpty())
        refresh();
}
