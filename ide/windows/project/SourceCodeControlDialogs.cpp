#include "ide/windows/project/SourceCodeControlDialogs.h"

#include "ide/windows/project/ProjectItem.h"
#include "plugins/SourceCodeControlSystemProviderInterface.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/VeskListView.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const QString commentPrompt = QStringLiteral("<Comment Here>");

// A row with a stretch and the dialog's accepting and rejecting buttons.
QHBoxLayout *buttonRow(QDialog *dialog, const QString &accept, const QString &reject, QWidget *first = nullptr)
{
    auto *row = new QHBoxLayout;
    if (first)
        row->addWidget(first);
    row->addStretch();
    auto *ok = new QPushButton(accept, dialog);
    ok->setDefault(true);
    auto *cancel = new QPushButton(reject, dialog);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

QLabel *buddyLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

constexpr Qt::WindowFlags dialogFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

} // namespace

// Login

SourceCodeControlLoginDialog::SourceCodeControlLoginDialog(QWidget *parent, const QString &user, const QString &password,
                                                           const QString &database, const QStringList &databases,
                                                           const QString &repositoryName, const QString &browseFilter)
    : QDialog(parent, dialogFlags), m_repositoryName(repositoryName), m_browseFilter(browseFilter)
{
    setObjectName(QStringLiteral("SourceCodeControlLoginDialog"));
    setWindowTitle(QStringLiteral("Source Control Login"));
    setModal(true);
    m_userEdit = new QLineEdit(user, this);
    m_passwordEdit = new QLineEdit(password, this);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_databaseCombo = new QComboBox(this);
    m_databaseCombo->setEditable(true);
    m_databaseCombo->addItems(databases);
    const int index = int(databases.indexOf(database));
    if (index >= 0) {
        m_databaseCombo->setCurrentIndex(index);
    } else if (!database.isEmpty()) {
        m_databaseCombo->addItem(database);
        m_databaseCombo->setCurrentIndex(m_databaseCombo->count() - 1);
    }
    auto *grid = new QGridLayout;
    grid->addWidget(buddyLabel(QStringLiteral("Username:"), m_userEdit, this), 0, 0);
    grid->addWidget(m_userEdit, 0, 1);
    grid->addWidget(buddyLabel(QStringLiteral("Password:"), m_passwordEdit, this), 1, 0);
    grid->addWidget(m_passwordEdit, 1, 1);
    grid->addWidget(buddyLabel(repositoryName + QLatin1Char(':'), m_databaseCombo, this), 2, 0);
    grid->addWidget(m_databaseCombo, 2, 1);
    grid->setColumnMinimumWidth(1, 260);
    if (!browseFilter.isEmpty()) {
        auto *browseButton = new QPushButton(QStringLiteral("Browse"), this);
        connect(browseButton, &QPushButton::clicked, this, &SourceCodeControlLoginDialog::browse);
        grid->addWidget(browseButton, 2, 2);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(10);
    layout->addLayout(buttonRow(this, QStringLiteral("&Login"), QStringLiteral("Cancel")));
    (user.isEmpty() ? m_userEdit : m_passwordEdit)->setFocus();
}

void SourceCodeControlLoginDialog::browse()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Locate ") + m_repositoryName, QString(), m_browseFilter);
    if (!file.isEmpty())
        m_databaseCombo->setCurrentText(QDir::toNativeSeparators(file));
}

// Root mappings

SourceCodeControlRootMappingsDialog::SourceCodeControlRootMappingsDialog(QWidget *parent, const QString &localRoot,
                                                                         const QString &remoteRoot,
                                                                         SourceCodeControlSystemProviderInterface *provider)
    : QDialog(parent, dialogFlags), m_provider(provider)
{
    setObjectName(QStringLiteral("SourceCodeControlRootMappingsDialog"));
    setWindowTitle(QStringLiteral("Select Source Control Root Mappings"));
    setModal(true);
    m_localEdit = new QLineEdit(localRoot, this);
    m_remoteEdit = new QLineEdit(remoteRoot, this);
    auto *localBrowse = new QPushButton(QStringLiteral("Browse"), this);
    localBrowse->setObjectName(QStringLiteral("browseLocal"));
    auto *remoteBrowse = new QPushButton(QStringLiteral("Browse"), this);
    remoteBrowse->setObjectName(QStringLiteral("browseRemote"));
    connect(localBrowse, &QPushButton::clicked, this, &SourceCodeControlRootMappingsDialog::browseLocal);
    connect(remoteBrowse, &QPushButton::clicked, this, &SourceCodeControlRootMappingsDialog::browseRemote);
    auto *grid = new QGridLayout;
    grid->addWidget(buddyLabel(QStringLiteral("Local Root:"), m_localEdit, this), 0, 0);
    grid->addWidget(m_localEdit, 0, 1);
    grid->addWidget(localBrowse, 0, 2);
    grid->addWidget(buddyLabel(QStringLiteral("Remote Root:"), m_remoteEdit, this), 1, 0);
    grid->addWidget(m_remoteEdit, 1, 1);
    grid->addWidget(remoteBrowse, 1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(10);
    layout->addLayout(buttonRow(this, QStringLiteral("&OK"), QStringLiteral("&Cancel")));
    setFixedSize(500, qMax(100, sizeHint().height()));
}

void SourceCodeControlRootMappingsDialog::browseLocal()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Select Local Root"), m_localEdit->text(),
                                                             QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        m_localEdit->setText(folder);
}

void SourceCodeControlRootMappingsDialog::browseRemote()
{
    if (!m_provider)
        return;
    SourceCodeControlExplorer explorer(this, QStringLiteral("Select Remote Root"), m_provider);
    if (explorer.exec() == QDialog::Accepted)
        m_remoteEdit->setText(explorer.selectedDirectory().join(QLatin1Char('/')));
}

// The operation's list of files

QString sourceCodeControlOperationName(int operation)
{
    const SourceCodeControlOwner::Operation *row = SourceCodeControlOwner::operation(operation);
    return row ? QString::fromLatin1(row->name) : QString();
}

SourceCodeControlMultiDialogCheckBoxItem::SourceCodeControlMultiDialogCheckBoxItem(QTreeWidget *view, QTreeWidgetItem *after,
                                                                                   ProjectItem *row)
    : VeskListViewItem(view, after), m_row(row)
{
    setText(0, QDir::toNativeSeparators(row->filePath()));
    setText(1, row->sourceCodeControlStatus().repositoryPath);
    setFlags(flags() | Qt::ItemIsUserCheckable);
    setCheckState(0, Qt::Checked);
}

SourceCodeControlMultiDialog::SourceCodeControlMultiDialog(QWidget *parent, int operation, bool offerInhibit)
    : QDialog(parent, dialogFlags)
{
    setObjectName(QStringLiteral("SourceCodeControlMultiDialog"));
    setWindowTitle(sourceCodeControlOperationName(operation));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->setSpacing(4);
    m_listView = new VeskListView(this);
    m_listView->setHeaderLabels({QStringLiteral("Local Name"), QStringLiteral("Remote Name")});
    m_listView->setRootIsDecorated(false);
    m_listView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_listView);
    if (const SourceCodeControlOwner::Operation *row = SourceCodeControlOwner::operation(operation); row && row->comment) {
        m_commentEdit = new QLineEdit(commentPrompt, this);
        layout->addWidget(m_commentEdit);
    }
    if (offerInhibit)
        m_dontShowCheck = new QCheckBox(QStringLiteral("&Don't show this dialog again"), this);
    layout->addLayout(buttonRow(this, QStringLiteral("&OK"), QStringLiteral("&Cancel"), m_dontShowCheck));
    resize(560, 300);
    // What is typed replaces the prompt.
    if (m_commentEdit) {
        m_commentEdit->setFocus();
        m_commentEdit->selectAll();
    }
}

QString SourceCodeControlMultiDialog::comment() const
{
    if (!m_commentEdit || m_commentEdit->text() == commentPrompt)
        return QString();
    return m_commentEdit->text();
}

QList<SourceCodeControlMultiDialogCheckBoxItem *> SourceCodeControlMultiDialog::items() const
{
    QList<SourceCodeControlMultiDialogCheckBoxItem *> rows;
    for (int i = 0; i < m_listView->topLevelItemCount(); ++i)
        rows << static_cast<SourceCodeControlMultiDialogCheckBoxItem *>(m_listView->topLevelItem(i));
    return rows;
}

// A file that differs

SourceCodeControlDifferentDialog::SourceCodeControlDifferentDialog(QWidget *parent, const QString &caption, const QString &text,
                                                                   bool offerMerge)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("sc-different-dialog"));
    setWindowTitle(caption);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->setSpacing(4);
    layout->addWidget(new QLabel(text, this));
    auto *box = new QGroupBox(this);
    auto *choices = new QHBoxLayout(box);
    m_choiceGroup = new QButtonGroup(this);
    const QStringList names = {QStringLiteral("Overwrite"), QStringLiteral("Leave"), QStringLiteral("Use Provider Merge")};
    for (int id = 0; id < (offerMerge ? 3 : 2); ++id) {
        auto *button = new QRadioButton(names.at(id), box);
        m_choiceGroup->addButton(button, id);
        choices->addWidget(button);
    }
    m_choiceGroup->button(Overwrite)->setChecked(true);
    layout->addWidget(box);
    m_applyToAllCheck = new QCheckBox(QStringLiteral("&Apply to all subsequent files"), this);
    layout->addLayout(buttonRow(this, QStringLiteral("&OK"), QStringLiteral("&Cancel"), m_applyToAllCheck));
}

int SourceCodeControlDifferentDialog::choice() const { return m_choiceGroup->checkedId(); }

void SourceCodeControlDifferentDialog::setChoice(int choice)
{
    if (QAbstractButton *button = m_choiceGroup->button(choice))
        button->setChecked(true);
}

bool SourceCodeControlDifferentDialog::applyToAll() const { return m_applyToAllCheck->isChecked(); }

// The explorer

SourceCodeControlExplorerDirectoryItem::SourceCodeControlExplorerDirectoryItem(SourceCodeControlExplorer *explorer,
                                                                               QTreeWidget *view, const QString &name)
    : VeskListViewItem(view), m_explorer(explorer)
{
    if (!name.isEmpty())
        m_path << name;
    setText(0, name);
    setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    updateIcon();
}

SourceCodeControlExplorerDirectoryItem::SourceCodeControlExplorerDirectoryItem(SourceCodeControlExplorer *explorer,
                                                                               SourceCodeControlExplorerDirectoryItem *parent,
                                                                               QTreeWidgetItem *after, const QString &name)
    : VeskListViewItem(parent, after), m_explorer(explorer), m_path(parent->path())
{
    m_path << name;
    setText(0, name);
    setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    updateIcon();
}

void SourceCodeControlExplorerDirectoryItem::setOpen(bool open)
{
    if (open && childCount() == 0) {
        if (!populated)
            m_explorer->populateDirectory(this);
        if (childCount() == 0) {
            setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
            setExpanded(false);
            updateIcon();
            return;
        }
    }
    setExpanded(open);
    updateIcon();
}

void SourceCodeControlExplorerDirectoryItem::updateIcon()
{
    setIcon(0, QIcon(isExpanded() ? *iconFolderOpen() : *iconFolderClosed()));
}

SourceCodeControlExplorer::SourceCodeControlExplorer(QWidget *parent, const QString &caption,
                                                     SourceCodeControlSystemProviderInterface *provider)
    : QDialog(parent, dialogFlags), m_provider(provider)
{
    setObjectName(QStringLiteral("SourceCodeControlExplorer"));
    setWindowTitle(caption);
    setModal(true);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    m_directoryView = new VeskListView(splitter);
    m_directoryView->setHeaderLabels({QStringLiteral("Options")});
    m_directoryView->setHeaderHidden(true);
    m_directoryView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_fileView = new VeskListView(splitter);
    m_fileView->setHeaderLabels({QStringLiteral("Filename")});
    m_fileView->setHeaderHidden(true);
    m_fileView->setRootIsDecorated(false);
    for (VeskListView *view : {m_directoryView, m_fileView})
        view->resize(200, 400);
    splitter->setSizes({200, 200});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addLayout(buttonRow(this, QStringLiteral("OK"), QStringLiteral("Cancel")));
    resize(420, 460);

    connect(m_directoryView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *row) { directorySelected(row); });
    connect(m_directoryView, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        QTreeWidgetItem *row = m_directoryView->itemAt(point);
        contextMenuRequested(row, m_directoryView->viewport()->mapToGlobal(point), 0);
    });
    // The toolkit opens rows itself; our rows list their folders first.
    connect(m_directoryView, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *row) {
        auto *directory = static_cast<SourceCodeControlExplorerDirectoryItem *>(row);
        if (directory->childCount() == 0)
            directory->setOpen(true);
        directory->updateIcon();
    });
    connect(m_directoryView, &QTreeWidget::itemCollapsed, this,
            [](QTreeWidgetItem *row) { static_cast<SourceCodeControlExplorerDirectoryItem *>(row)->updateIcon(); });

    QString rootName;
    if (m_provider)
        m_provider->getRootName(rootName);
    auto *top = new SourceCodeControlExplorerDirectoryItem(this, m_directoryView, rootName);
    m_directoryView->setCurrentItem(top);
    top->setOpen(true);
    // The user starts in the folders, not on a button.
    m_directoryView->setFocus();
}

QStringList SourceCodeControlExplorer::selectedDirectory() const
{
    const auto *row = static_cast<SourceCodeControlExplorerDirectoryItem *>(m_directoryView->currentItem());
    return row ? row->path() : QStringList{QString()};
}

QString SourceCodeControlExplorer::selectedFileName() const
{
    const QTreeWidgetItem *row = m_fileView->currentItem();
    return row ? row->text(0) : QString();
}

void SourceCodeControlExplorer::showProviderError()
{
    QString title;
    const QString text = m_provider->getLastError(title);
    VeskMessageBox::warning(this, title, text, VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
}

void SourceCodeControlExplorer::populateDirectory(SourceCodeControlExplorerDirectoryItem *row)
{
    if (!m_provider || !row)
        return;
    row->populated = true;
    QStringList names;
    if (!m_provider->listDirectories(row->path(), names))
        showProviderError();
    QTreeWidgetItem *after = nullptr;
    for (const QString &name : std::as_const(names))
        after = new SourceCodeControlExplorerDirectoryItem(this, row, after, name);
    if (!names.isEmpty())
        row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

void SourceCodeControlExplorer::directorySelected(QTreeWidgetItem *item)
{
    auto *row = static_cast<SourceCodeControlExplorerDirectoryItem *>(item);
    if (!row || !m_provider)
        return;
    if (!row->filesListed) {
        if (!m_provider->listFiles(row->path(), row->files))
            showProviderError();
        row->filesListed = true;
    }
    m_fileView->clear();
    QTreeWidgetItem *after = nullptr;
    for (const QString &name : std::as_const(row->files)) {
        auto *file = new VeskListViewItem(m_fileView, after, {name});
        file->setIcon(0, QIcon(*iconDocument()));
        after = file;
    }
}

void SourceCodeControlExplorer::createDirectory(SourceCodeControlExplorerDirectoryItem *row, const QString &name)
{
    if (!m_provider->createDirectory(row->path(), name)) {
        showProviderError();
        return;
    }
    qDeleteAll(row->takeChildren());
    populateDirectory(row);
    row->setOpen(true);
}

void SourceCodeControlExplorer::refreshDirectory(SourceCodeControlExplorerDirectoryItem *row)
{
    if (!m_provider->refreshDirectory(row->path()))
        showProviderError();
}

void SourceCodeControlExplorer::contextMenuRequested(QTreeWidgetItem *item, const QPoint &point, int)
{
    auto *row = static_cast<SourceCodeControlExplorerDirectoryItem *>(item);
    if (!row || !m_provider)
        return;
    VeskPopupMenu menu(this);
    QAction *newFolder = menu.addAction(QStringLiteral("New"));
    QAction *refresh = menu.addAction(QStringLiteral("Refresh"));
    QAction *chosen = menu.exec(point);
    if (chosen == newFolder) {
        bool ok = false;
        const QString name = QInputDialog::getText(this, QStringLiteral("New"), QStringLiteral("Name:"), QLineEdit::Normal,
                                                   QString(), &ok);
        if (ok)
            createDirectory(row, name);
    } else if (chosen == refresh) {
        refreshDirectory(row);
    }
}
