/*
 * Gathers the actions found directly under the main window into a sortable table and can write
 * that table out as HTML. The constructor fills the list once; later changes to the actions do not
 * show up. The report is built from the rows of the list and not from the actions, so it follows
 * the current sorting. It is handed to a function shared by all instances, which has to be
 * installed beforehand for the report to open anywhere.
 */
#include "ui/dialogs/KeyboardMapDialog.h"

#include "ui/base/DisplayText.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/WindowHost.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A local static is created on first use, so the opener can be installed at any point of program
// start. It stays empty until then.
KeyboardMapDialog::UntitledTextFileOpener &opener()
{
    static KeyboardMapDialog::UntitledTextFileOpener o;
    return o;
}

void addRow(QTreeWidget *list, const QString &name, const QKeySequence &keys, const QString &tip)
{
    // The tree passed as parent owns the item. The two spaces only indent the name on screen;
    // reportText() strips them again.
    new QTreeWidgetItem(list, QStringList{QStringLiteral("  ") + name, keys.toString(), tip});
}

// Lines of the report, each with its indentation.
constexpr const char *reportHead[] = {
    "<body>", "  <table>", "    <tr bgcolor=\"#cccccc\">", "      <th>Name</th>", "      <th>Keys</th>",
    "      <th>Description</th>", "    </tr>",
};
constexpr const char *reportTail[] = {"  </table>", "</body>"};

} // namespace

// The window flags ask for a title bar without the usual system buttons, leaving the dialog's own
// buttons for closing.
KeyboardMapDialog::KeyboardMapDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setModal(true);
    setFixedSize(700, 450);
    setWindowTitle(QStringLiteral("Keyboard Map"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(6);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("keyboard-map"));
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setHeaderLabels({QStringLiteral("Command"), QStringLiteral("Keys"), QStringLiteral("Description")});
    m_list->header()->setSortIndicatorShown(true);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_list);

    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *report = new QPushButton(QStringLiteral("Report"), this);
    report->setObjectName(QStringLiteral("report-button"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("close-button"));
    close->setDefault(true);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    row->addWidget(report);
    row->addWidget(close);
    layout->addLayout(row);
    connect(close, &QPushButton::clicked, this, &KeyboardMapDialog::accept);
    connect(report, &QPushButton::clicked, this, &KeyboardMapDialog::generateReport);

    fill(parent ? static_cast<QObject *>(parent) : windowHost()->mainWidget());
    // Turned on after filling, so the rows are not sorted again with each insertion.
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(0, Qt::AscendingOrder);
}

void KeyboardMapDialog::fill(QObject *mainWindow)
{
    if (!mainWindow)
        return;
    // Looks at direct children only; actions nested deeper are not listed.
    for (QObject *child : mainWindow->children()) {
        auto *action = qobject_cast<QAction *>(child);
        if (!action)
            continue;
        const QString name = action->objectName().isEmpty() ? QStringLiteral("unnamed") : action->objectName();
        // A row needs at least a name or a description to be of use. An action whose object name
        // is literally "unnamed" is treated like one without a name.
        if (name == QLatin1String("unnamed") && action->statusTip().isEmpty())
            continue;
        // An action with a global key gets a row of its own for it, followed by the ordinary row,
        // which is added even when the shortcut is empty.
        if (auto *vesk = qobject_cast<VeskAction *>(action))
            if (!vesk->globalAccel().isEmpty())
                addRow(m_list, name, vesk->globalAccel(), action->statusTip());
        addRow(m_list, name, action->shortcut(), action->statusTip());
    }
}

QString KeyboardMapDialog::reportText() const
{
    QString text;
    for (const char *line : reportHead)
        text += QLatin1String(line) + QLatin1Char('\n');
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_list->topLevelItem(i);
        // Every second row is shaded: row 0 is plain, row 1 grey, row 2 plain again.
        text += QLatin1String(i % 2 ? "    <tr bgcolor=\"#e8e8e8\">\n" : "    <tr>\n");
        for (int column = 0; column < 3; ++column)
            text += QStringLiteral("      <td>%1</td>\n").arg(escapeHtml(item->text(column).simplified()));
        text += QLatin1String("    </tr>\n");
    }
    for (const char *line : reportTail)
        text += QLatin1String(line) + QLatin1Char('\n');
    return text;
}

// Replaces the opener for all dialogs; an empty function turns the output off.
void KeyboardMapDialog::setUntitledTextFileOpener(UntitledTextFileOpener o)
{
    opener() = std::move(o);
}

// The dialog closes even when no opener is installed. The %1 in the name is passed on unfilled, as
// the opener expects a pattern.
void KeyboardMapDialog::generateReport()
{
    if (opener())
        opener()(QStringLiteral("File%1.htm"), reportText());
    accept();
}
