#include "ide/mainwindow/DebugDialogs.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "ide/mainwindow/VeskWindow.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

DebugDialogRunner &dialogRunner()
{
    static DebugDialogRunner runner;
    return runner;
}

QDialogButtonBox *okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

void setDebugDialogRunner(DebugDialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

int runDebugDialog(QDialog &dialog)
{
    return dialogRunner() ? dialogRunner()(dialog) : dialog.exec();
}

DebugSearchPathDialog::DebugSearchPathDialog(QWidget *parent, const QStringList &globalPath,
                                             const QStringList &sessionPath, const SourceFileMap &fileMap,
                                             bool useMatchingRoots)
    : QDialog(parent), m_map(new QTreeWidget(this)), m_useRoots(new QCheckBox(QStringLiteral("Use matching root directories"), this)),
      m_roots(fileMap.rootPairs())
{
    setWindowTitle(QStringLiteral("Debug Search Paths"));
    auto *layout = new QVBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    const QStringList *paths[2] = {&globalPath, &sessionPath};
    const char *titles[2] = {"&Global Search Path", "Project &Session Search Path"};
    for (int page = 0; page < 2; ++page) {
        auto *widget = new QWidget(tabs);
        auto *row = new QHBoxLayout(widget);
        m_paths[page] = new QListWidget(widget);
        m_paths[page]->addItems(*paths[page]);
        row->addWidget(m_paths[page], 1);
        auto *buttons = new QVBoxLayout;
        auto *add = new QPushButton(QStringLiteral("&Add..."), widget);
        auto *remove = new QPushButton(QStringLiteral("&Remove"), widget);
        buttons->addWidget(add);
        buttons->addWidget(remove);
        buttons->addStretch();
        row->addLayout(buttons);
        connect(add, &QPushButton::clicked, this, [this, page] {
            const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Add Folder"));
            if (!folder.isEmpty())
                addFolder(page, folder);
        });
        connect(remove, &QPushButton::clicked, this, [this, page] { removeFolder(page, m_paths[page]->currentRow()); });
        tabs->addTab(widget, QString::fromLatin1(titles[page]));
    }
    auto *mapPage = new QWidget(tabs);
    auto *mapRow = new QHBoxLayout(mapPage);
    m_map->setParent(mapPage);
    m_map->setRootIsDecorated(false);
    m_map->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Found As")});
    const QStringList pairs = fileMap.toStringList();
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        new QTreeWidgetItem(m_map, {pairs[i], pairs[i + 1].isEmpty() ? QStringLiteral("(ignored)") : pairs[i + 1]});
    mapRow->addWidget(m_map, 1);
    auto *removeEntry = new QPushButton(QStringLiteral("&Remove"), mapPage);
    auto *mapButtons = new QVBoxLayout;
    mapButtons->addWidget(removeEntry);
    mapButtons->addStretch();
    mapRow->addLayout(mapButtons);
    connect(removeEntry, &QPushButton::clicked, this,
            [this] { removeMapEntry(m_map->indexOfTopLevelItem(m_map->currentItem())); });
    tabs->addTab(mapPage, QStringLiteral("Project Session File &Map"));
    layout->addWidget(tabs);
    m_useRoots->setChecked(useMatchingRoots);
    layout->addWidget(m_useRoots);
    layout->addWidget(okCancel(this));
    resize(520, 320);
}

QStringList DebugSearchPathDialog::globalPath() const
{
    QStringList folders;
    for (int i = 0; i < m_paths[0]->count(); ++i)
        folders << m_paths[0]->item(i)->text();
    return folders;
}

QStringList DebugSearchPathDialog::sessionPath() const
{
    QStringList folders;
    for (int i = 0; i < m_paths[1]->count(); ++i)
        folders << m_paths[1]->item(i)->text();
    return folders;
}

SourceFileMap DebugSearchPathDialog::fileMap() const
{
    QStringList pairs;
    for (int i = 0; i < m_map->topLevelItemCount(); ++i) {
        const QString found = m_map->topLevelItem(i)->text(1);
        pairs << m_map->topLevelItem(i)->text(0) << (found == QLatin1String("(ignored)") ? QString() : found);
    }
    SourceFileMap map;
    map.setFromStringList(pairs);
    map.setRootPairs(m_roots);
    return map;
}

bool DebugSearchPathDialog::useMatchingRoots() const
{
    return m_useRoots->isChecked();
}

void DebugSearchPathDialog::addFolder(int page, const QString &folder)
{
    if (page >= 0 && page < 2 && !folder.isEmpty())
        m_paths[page]->addItem(folder);
}

void DebugSearchPathDialog::removeFolder(int page, int row)
{
    if (page >= 0 && page < 2 && row >= 0 && row < m_paths[page]->count())
        delete m_paths[page]->takeItem(row);
}

void DebugSearchPathDialog::removeMapEntry(int row)
{
    if (row >= 0 && row < m_map->topLevelItemCount())
        delete m_map->takeTopLevelItem(row);
}

DebugLocateDialog::DebugLocateDialog(QWidget *parent) : QDialog(parent), m_list(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("Debug Locate"));
    auto *layout = new QVBoxLayout(this);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Register"), QStringLiteral("Value")});
    layout->addWidget(m_list);
    layout->addWidget(okCancel(this));
    Frame *frame = theDebugger && veskWindow ? veskWindow->currentFrame() : nullptr;
    if (theDebugger) {
        for (const QString &name : theDebugger->registerNames()) {
            std::uint64_t value = 0;
            const int number = theDebugger->registerNumberOfName(name);
            if (!frame || number < 0 || !theDebugger->readRegister(frame, std::uint32_t(number), 4, true, value))
                value = 0;
            auto *item = new QTreeWidgetItem(
                m_list, {name, QStringLiteral("0x%1").arg(std::uint32_t(value), 8, 16, QLatin1Char('0'))});
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
    }
    resize(300, 420);
}

bool DebugLocateDialog::values(std::vector<std::uint32_t> &out) const
{
    out.clear();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        bool ok = false;
        // Base 0: "0x" hexadecimal, a leading "0" octal, otherwise decimal.
        const std::uint32_t value = m_list->topLevelItem(i)->text(1).trimmed().toUInt(&ok, 0);
        if (!ok)
            return false;
        out.push_back(value);
    }
    return true;
}

void DebugLocateDialog::accept()
{
    std::vector<std::uint32_t> registers;
    if (!values(registers))
        return;
    if (theDebugger && registers.size() >= 17)
        theDebugger->setCurrentRegisters(registers.data());
    QDialog::accept();
}
