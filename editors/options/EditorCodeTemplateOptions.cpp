#include "editors/options/EditorCodeTemplateOptions.h"

#include "editors/codeedit/CodeEdit.h"
#include "editors/options/EditorOptionsHost.h"
#include "foundation/PropertyValue.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/VeskListView.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int ExpansionColumn = 2;

// A template row sorts by the shown text as the user reads it.
class TemplateRow : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).localeAwareCompare(other.text(column)) < 0;
    }
};

PropertyValue *templatesSetting()
{
    return environmentSettings ? environmentSettings->value(EnvironmentSetting::TextEditorCodeTemplates) : nullptr;
}

} // namespace

EditorCodeTemplateOptions::EditorCodeTemplateOptions(QWidget *parent, EditorOptionsHost *host)
    : QWidget(parent), PropertyAcceptorInterface(templatesSetting()), m_host(host)
{
}

EditorCodeTemplateOptions::~EditorCodeTemplateOptions() = default;

void EditorCodeTemplateOptions::initialize()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto button = [this](QPixmap *picture, const QString &text) {
        auto *b = new QToolButton(this);
        b->setIcon(QIcon(*picture));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return b;
    };
    m_new = button(iconNewTemplate(), QStringLiteral("New"));
    connect(m_new, &QToolButton::clicked, this, &EditorCodeTemplateOptions::newEntry);
    m_delete = button(iconDelete(), QStringLiteral("Delete"));
    connect(m_delete, &QToolButton::clicked, this, &EditorCodeTemplateOptions::deleteEntry);

    m_list = new VeskListView(this);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QStringLiteral("Key Sequence"), QStringLiteral("Description"), QString()});
    m_list->setColumnHidden(ExpansionColumn, true);
    m_list->setRootIsDecorated(false);
    // Sorted by key sequence, or by the heading clicked; the headings show no sort mark.
    m_list->setShowSortIndicator(false);
    m_list->header()->setStretchLastSection(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The rows in a fixed-pitch font, the header in the list's own.
    m_list->header()->setFont(m_list->font());

    auto *label = new QLabel(QStringLiteral("&Expansion:"), this);
    m_editor = m_host ? m_host->createExpansionEditor(this) : new CodeEdit(this);
    label->setBuddy(m_editor);

    const QStringList entries = m_value ? m_value->stringListValue(true) : QStringList();
    for (int i = 0; i < entries.size(); i += 3)
        addRow(entries.value(i), entries.value(i + 1), entries.value(i + 2));

    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { templateSelectionChanged(current); });
    connect(m_editor, &CodeEdit::finished, this, &EditorCodeTemplateOptions::expansionEdited);

    auto *row = new QHBoxLayout;
    row->addWidget(m_new, 10);
    row->addSpacing(5);
    row->addWidget(m_delete, 10);
    row->addStretch(40);
    layout->addLayout(row);
    layout->addSpacing(5);
    layout->addWidget(m_list, 50);
    layout->addWidget(label, 0);
    layout->addWidget(m_editor, 50);
}

QTreeWidgetItem *EditorCodeTemplateOptions::addRow(const QString &keys, const QString &description,
                                                   const QString &expansion)
{
    auto *item = new TemplateRow(m_list, QStringList{keys, description, expansion});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    QFont font(QStringLiteral("Courier New"));
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("courier"), QStringLiteral("monospace")});
    font.setPointSize(10);
    item->setFont(0, font);
    item->setFont(1, font);
    return item;
}

void EditorCodeTemplateOptions::templateSelectionChanged(QTreeWidgetItem *item)
{
    // Filling the editor is no edit of the row.
    const QSignalBlocker blocker(m_editor);
    if (!item)
        m_editor->clear();
    else
        m_editor->setText(item->text(ExpansionColumn));
}

void EditorCodeTemplateOptions::expansionEdited()
{
    if (QTreeWidgetItem *item = m_list->currentItem())
        item->setText(ExpansionColumn, m_editor->text());
}

void EditorCodeTemplateOptions::newEntry()
{
    QTreeWidgetItem *item = addRow(QString(), QString(), QString());
    m_list->setCurrentItem(item);
    item->setSelected(true);
    m_list->scrollToItem(item);
    m_list->setFocus();
    m_list->editItem(item, 0);
}

void EditorCodeTemplateOptions::renameEntry()
{
    if (QTreeWidgetItem *item = m_list->currentItem())
        m_list->editItem(item, 0);
}

void EditorCodeTemplateOptions::deleteEntry()
{
    QTreeWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    delete item;
    if (QTreeWidgetItem *next = m_list->currentItem()) {
        next->setSelected(true);
        templateSelectionChanged(next);
    } else {
        const QSignalBlocker blocker(m_editor);
        m_editor->setText(QString());
    }
}

void EditorCodeTemplateOptions::accept()
{
    if (!m_list || !m_value)
        return;
    QStringList entries;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_list->topLevelItem(i);
        entries << item->text(0) << item->text(1) << item->text(ExpansionColumn);
    }
    m_value->setValue(entries);
}
