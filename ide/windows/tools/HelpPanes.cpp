/*
 * Runs the help panes: a contents tree, a keyword index and a word search. Index and search both
 * collect pages in a HelpSearchList through HelpIndexListItem::addPagesTo, which looks up titles
 * and addresses in the contents tree. Choosing an entry or topic emits a signal, and showing the
 * page is left to the receiver. An imported PDF goes through a job queue, then conversionDone
 * writes its outline file, and addPDFContents turns such a file into tree entries.
 * m_selectionEnabled and m_handling hold back reactions to selections the code makes itself.
 */
#include "ide/windows/tools/HelpPanes.h"

#include "build/JobQueue.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowActions.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/ui/UiHost.h"
#include "ide/windows/tools/FavoritesWindow.h"
#include "ide/windows/tools/HelpPdfImport.h"
#include "ide/windows/tools/HelpSystem.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/TextLogWidget.h"
#include "ui/controls/VeskLineEdit.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskStatusBar.h"
#include "ui/widgets/VeskToolBar.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace {
HelpContentsWidget *contentsPane()
{
    return helpSystem ? helpSystem->contentsPane() : nullptr;
}
} // namespace

namespace {

QString urlScheme(const QString &url)
{
    return QUrl(url).scheme();
}

// Every entry of a tree, depth first in display order.
void forEachItem(QTreeWidget *list, const std::function<bool(QTreeWidgetItem *)> &visit)
{
    // A visit that returns true ends the whole walk, not just its branch, so the finders below
    // stop at their first match.
    std::function<bool(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *item) {
        if (visit(item))
            return true;
        for (int i = 0; i < item->childCount(); ++i)
            if (walk(item->child(i)))
                return true;
        return false;
    };
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (walk(list->topLevelItem(i)))
            return;
}

QTreeWidgetItem *nextSibling(QTreeWidgetItem *item)
{
    QTreeWidgetItem *parent = item->parent();
    QTreeWidget *tree = item->treeWidget();
    // Top-level items have no parent item, so their position and count come from the tree itself.
    const int index = parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item);
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    if (index + 1 >= count)
        return nullptr;
    return parent ? parent->child(index + 1) : tree->topLevelItem(index + 1);
}

QTreeWidgetItem *previousSibling(QTreeWidgetItem *item)
{
    QTreeWidgetItem *parent = item->parent();
    QTreeWidget *tree = item->treeWidget();
    const int index = parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item);
    if (index <= 0)
        return nullptr;
    return parent ? parent->child(index - 1) : tree->topLevelItem(index - 1);
}

// The row after the item in the tree's order (its first child, else the next sibling of it or of
// its nearest ancestor that has one); null after the last.
QTreeWidgetItem *nextInTree(QTreeWidgetItem *item)
{
    if (item->childCount())
        return item->child(0);
    // The last child of a book has no next sibling, so the loop climbs: after the last page of
    // book A comes book B.
    for (QTreeWidgetItem *up = item; up; up = up->parent())
        if (QTreeWidgetItem *next = nextSibling(up))
            return next;
    return nullptr;
}

// The row before the item in the tree's order (the deepest last row under the previous sibling,
// else the parent); null before the first.
QTreeWidgetItem *previousInTree(QTreeWidgetItem *item)
{
    QTreeWidgetItem *before = previousSibling(item);
    if (!before)
        return item->parent();
    // Descends through last children, since the row just above an item is the deepest last row
    // under its previous sibling, whether or not that branch is expanded.
    while (before->childCount())
        before = before->child(before->childCount() - 1);
    return before;
}

EnvironmentPropertyValue *importedFilesSetting()
{
    return environmentSettings ? environmentSettings->value(EnvironmentSetting::HelpSystemFilesList) : nullptr;
}

QStringList importedFiles()
{
    EnvironmentPropertyValue *setting = importedFilesSetting();
    return setting ? setting->stringListValue() : QStringList();
}

void setImportedFiles(const QStringList &names)
{
    if (EnvironmentPropertyValue *setting = importedFilesSetting())
        setting->setValue(names);
}

bool isPdfFile(const QString &path)
{
    return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (data && data->hasUrls())
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
}

VeskStatusBar *statusBar()
{
    return veskWindow ? veskWindow->veskStatusBar() : nullptr;
}

void setUpList(VeskListView *list, const QString &column)
{
    list->setColumnCount(1);
    list->setHeaderLabels({column});
    list->header()->hide();
    list->header()->setStretchLastSection(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

} // namespace

// ---- contents

QString HelpContentsListItem::url(bool resolve) const
{
    return resolve ? HelpSystem::resolveHelpURL(text(1)) : text(1);
}

// Climbs to the nearest entry whose address has no '#', which is the page that holds this section.
// An entry without such an ancestor ends at its topmost parent, or at itself if it has none.
HelpContentsListItem *HelpContentsListItem::pageItem()
{
    if (!url().contains(QLatin1Char('#')))
        return this;
    auto *parentItem = dynamic_cast<HelpContentsListItem *>(parent());
    return parentItem ? parentItem->pageItem() : this;
}

void HelpContentsListItem::updateIcon()
{
    // The first top-level entry gets a book icon even when it has no children.
    const bool first = treeWidget() && treeWidget()->topLevelItemCount() > 0 && treeWidget()->topLevelItem(0) == this;
    QPixmap *icon;
    if (childCount() == 0 && !first) {
        icon = webLink ? iconWebPage() : iconHelpPage();
    } else {
        // Help entries (kind 0) keep their page address in column 1, while PDF entries point into
        // their document by page in column 4 or by destination in column 5. A book with any of
        // these gets the icon that shows it has a page of its own.
        const bool hasPage = kind == 0 ? !text(1).isEmpty() : !text(4).isEmpty() || !text(5).isEmpty();
        const bool open = isExpanded();
        icon = hasPage ? (open ? iconHelpBookOpenPage() : iconHelpBookClosedPage())
                       : (open ? iconHelpBookOpen() : iconHelpBookClosed());
    }
    setIcon(0, QIcon(*icon));
}

HelpContentsList::HelpContentsList(QWidget *parent) : VeskListView(parent)
{
    setUpList(this, QStringLiteral("Title"));
    setSorting(-1);
    setRootIsDecorated(true);
    // The book icons differ between open and closed, so each expand or collapse picks the icon
    // again.
    auto refresh = [](QTreeWidgetItem *item) {
        if (auto *entry = dynamic_cast<HelpContentsListItem *>(item))
            entry->updateIcon();
    };
    connect(this, &QTreeWidget::itemExpanded, this, refresh);
    connect(this, &QTreeWidget::itemCollapsed, this, refresh);
}

HelpContentsListItem *HelpContentsList::findPage(int pageNumber) const
{
    // PDF entries are passed over, because index page numbers refer to the help's own pages. The
    // const_cast is needed only for the walker's signature; the visit changes nothing.
    HelpContentsListItem *found = nullptr;
    forEachItem(const_cast<HelpContentsList *>(this), [&](QTreeWidgetItem *item) {
        auto *entry = dynamic_cast<HelpContentsListItem *>(item);
        if (entry && entry->kind == 0 && entry->pageNumber == pageNumber)
            found = entry;
        return found != nullptr;
    });
    return found;
}

void HelpContentsList::clearContents()
{
    clearSelection();
    while (topLevelItemCount() > 0)
        delete takeTopLevelItem(0);
    // The map is keyed by the entries just deleted, so it has to be emptied together with the
    // tree.
    pdfFiles.clear();
}

VeskPopupMenu *HelpContentsList::contextMenu(QTreeWidgetItem *item)
{
    // The caller deletes the menu, as showContextMenu does after exec. The commands added here act
    // on the first selected entry and not on the item passed in, so the two have to agree when the
    // menu opens.
    auto *menu = new VeskPopupMenu(this);
    if (!item) {
        menu->addAction(QIcon(*iconPdf()), QStringLiteral("&Import PDFs"), this, &HelpContentsList::importPDFs);
        return menu;
    }
    for (const char *name : {"ViewExpandAll", "ViewCollapseAll"})
        if (QAction *action = actionNamed(name))
            menu->addAction(action);
    auto *entry = dynamic_cast<HelpContentsListItem *>(item);
    const QString url = entry ? entry->url() : QString();
    if (entry && !url.isEmpty()) {
        const QString scheme = QUrl(url).scheme();
        // A resolved local page is an absolute path, a "file" page.
        if (scheme == QLatin1String("http") || scheme == QLatin1String("file") || scheme.isEmpty()) {
            menu->addSeparator();
            menu->addAction(QStringLiteral("&Open With External Browser"), this,
                            &HelpContentsList::openWithExternalBrowser);
        }
        // The shared action keeps its own connections: the entry only borrows its text and icon.
        menu->addSeparator();
        QAction *shared = actionNamed("AddToFavorites");
        QAction *favorite = menu->addAction(shared ? shared->icon() : QIcon(),
                                            shared ? shared->text() : QStringLiteral("Add To Favorites"));
        connect(favorite, &QAction::triggered, this, &HelpContentsList::addToFavorites);
        menu->addSeparator();
        menu->addAction(QStringLiteral("&Print Topic"), this, &HelpContentsList::print);
    }
    // Remove is offered only on the top entry of an imported document, the same condition that
    // remove checks again.
    if (entry && entry->kind == 1 && !entry->parent()) {
        menu->addSeparator();
        menu->addAction(QIcon(*iconDelete()), QStringLiteral("&Remove"), this, &HelpContentsList::remove);
    }
    return menu;
}

void HelpContentsList::showContextMenu(QTreeWidgetItem *item, const QPoint &globalPos)
{
    VeskPopupMenu *menu = contextMenu(item);
    menu->exec(globalPos);
    delete menu;
}

void HelpContentsList::contextMenuEvent(QContextMenuEvent *event)
{
    QTreeWidgetItem *item = itemAt(event->pos());
    if (item) {
        // Selecting the item under the mouse first makes the menu's commands, which read the
        // selection, work on the entry that was clicked.
        setCurrentItem(item);
        item->setSelected(true);
    }
    showContextMenu(item, event->globalPos());
}

// The topic is shown in the help view first; the main window's print command prints the view.
void HelpContentsList::print()
{
    auto *entry = dynamic_cast<HelpContentsListItem *>(selectedItems().value(0));
    HelpContentsWidget *pane = contentsPane();
    if (!entry || entry->url().isEmpty() || !pane)
        return;
    pane->selectContentsItem(entry);
    for (const char *name : {"ShowWebBrowser", "FilePrint"})
        if (QAction *action = actionNamed(name))
            action->trigger();
}

void HelpContentsList::addToFavorites()
{
    auto *entry = dynamic_cast<HelpContentsListItem *>(selectedItems().value(0));
    auto *favorites = qobject_cast<FavoritesWindow *>(GUIBuilder::namedObject(QStringLiteral("favoritesWindow")));
    if (entry && favorites && !entry->url().isEmpty())
        favorites->addFavorite(entry->title(), entry->url());
}

void HelpContentsList::remove()
{
    auto *entry = dynamic_cast<HelpContentsListItem *>(selectedItems().value(0));
    // Only whole imported documents go; the help's own entries stay.
    if (!entry || entry->kind != 1 || entry->parent())
        return;
    const auto found = pdfFiles.find(entry);
    if (found != pdfFiles.end()) {
        // The setting holds bare outline file names while pdfFiles holds full paths, so only the
        // file name is compared.
        QStringList names = importedFiles();
        names.removeAll(QFileInfo(found.value()).fileName());
        setImportedFiles(names);
        // Dropped before the entry is deleted, so that the map never holds a key to a deleted
        // item. Deleting the entry also takes its children out of the tree.
        pdfFiles.erase(found);
    }
    delete entry;
}

void HelpContentsList::importPDFs()
{
    const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("Import PDFs"), QString(),
                                                            QStringLiteral("*.pdf"));
    // A cancelled dialog returns an empty list, and then nothing is imported.
    if (HelpContentsWidget *pane = contentsPane(); pane && !files.isEmpty())
        pane->importPDFFiles(files);
}

void HelpContentsList::openWithExternalBrowser()
{
    auto *entry = dynamic_cast<HelpContentsListItem *>(selectedItems().value(0));
    if (entry && veskWindow)
        veskWindow->externalBrowserShowURL(entry->url());
}

HelpContentsWidget::HelpContentsWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_help_window"));
    setAcceptDrops(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_toolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    setUpWindowToolBar(m_toolBar, QStringLiteral("tool-bar"));
    // An action that cannot be found by name is left off the tool bar instead of being added as a
    // null pointer.
    auto add = [this](const char *name) {
        if (QAction *action = actionNamed(name))
            m_toolBar->addAction(action);
    };
    add("HelpIndex");
    add("HelpSearch");
    m_toolBar->addSeparator();
    add("HelpNextTopic");
    add("HelpPrevTopic");
    m_toolBar->addSeparator();
    add("ViewExpandAll");
    add("ViewCollapseAll");
    m_toolBar->addSeparator();
    add("FilePrint");
    layout->addWidget(m_toolBar);
    m_list = new HelpContentsList(this);
    layout->addWidget(m_list, 100);
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { clicked(item); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { doubleClicked(item); });
    // Return and Enter in the list are caught in eventFilter. The focus proxies below send
    // keyboard focus to the list even when the pane or its tool bar is asked to take it.
    m_list->installEventFilter(this);
    setFocusProxy(m_list);
    m_toolBar->setFocusProxy(m_list);
}

// The queue's output goes to the conversions' log page.
class HelpContentsWidget::LogOutput : public TextLogOutput
{
public:
    explicit LogOutput(TextLogWidget *log) : m_log(log) {}
    void append(const QString &text) override { m_log->append(text); }

private:
    // Not owned: the log widget must live as long as the queue can write to it.
    TextLogWidget *m_log;
};

// Members, the log output among them, are destroyed only after this body, so the queue has to be
// deleted inside it.
HelpContentsWidget::~HelpContentsWidget()
{
    // The queue may still report to the log output.
    delete m_jobs;
    m_jobs = nullptr;
}

void HelpContentsWidget::importPDFFiles(const QStringList &files)
{
    // The queue, its log page and their connections are made once, at the first import, and then
    // reused by later ones. When a batch is finished, HelpSystem::initialize runs.
    if (!m_jobs) {
        m_log = new TextLogWidget(this);
        m_log->setObjectName(QStringLiteral("pdf-conversion-log"));
        if (veskWindow)
            veskWindow->addPlainOutputLog(m_log, QStringLiteral("&PDF Conversion"));
        m_logOutput = std::make_unique<LogOutput>(m_log);
        m_jobs = new JobQueue(this, m_logOutput.get(), false);
        connect(m_jobs, &JobQueue::jobDone, this, &HelpContentsWidget::conversionDone);
        if (helpSystem)
            connect(m_jobs, &JobQueue::allJobsDone, helpSystem, &HelpSystem::initialize);
    }
    const QString folder = helpPdfOutlineFolder();
    QDir().mkpath(folder);
    QStringList names = importedFiles();
    // Maps the outline names already given out to their PDF files, starting with conversions still
    // waiting. It lets helpPdfOutlineName see names whose files may not exist yet, such as those
    // of two PDFs called guide.pdf from different folders in one batch.
    QMap<QString, QString> taken;
    for (const Conversion &c : m_conversions)
        taken.insert(QFileInfo(c.outline).fileName(), c.pdf);
    for (const QString &file : files) {
        if (!isPdfFile(file))
            continue;
        const QFileInfo info(file);
        const QString pdf = info.absoluteFilePath();
        const QString name = helpPdfOutlineName(pdf, folder, taken);
        taken.insert(name, pdf);
        Conversion conversion;
        conversion.pdf = pdf;
        conversion.outline = folder + QLatin1Char('/') + name;
        // chopped(4) takes off a dot and a three-letter extension: an outline called guide.xml
        // gives the base guide.pdftohtml and the converter output guide.pdftohtml.xml, so the two
        // files never share a name.
        const QString base = conversion.outline.chopped(4) + QStringLiteral(".pdftohtml");
        conversion.converterOutput = base + QStringLiteral(".xml");
        // A file left from an earlier run must not be taken for the output of this one.
        QFile::remove(conversion.converterOutput);
        // Each conversion is queued here in the same order as its job below. conversionDone relies
        // on that order, since the queue reports only a status and not which file it belongs to.
        m_conversions.push_back(conversion);
        QJob job;
        job.caption = QStringLiteral("Convert ") + info.fileName() + QLatin1Char('\n');
        job.workingDirectory = info.absolutePath();
        // Absolute, so that no name can pass for an option of the converter.
        job.arguments = pdfConverterArguments(pdf, base);
        m_jobs->addJob(job);
        names << name;
    }
    // Stored before the queue starts, so the setting already lists the new outlines when
    // allJobsDone leads to HelpSystem::initialize.
    setImportedFiles(names);
    m_jobs->start();
}

void HelpContentsWidget::conversionDone(int status)
{
    if (m_conversions.empty())
        return;
    // The finished job is the oldest one waiting. It is copied and taken off the list before any
    // other work, whether the conversion succeeded or not, so that the next report meets its own
    // entry.
    const Conversion conversion = m_conversions.front();
    m_conversions.pop_front();
    QString error;
    // A non-zero status skips the outline step. Otherwise writePdfOutline fills in the error
    // itself, and an empty text after this chain means success.
    if (status != 0)
        error = QStringLiteral("%1 is not a PDF file the converter can read").arg(QDir::toNativeSeparators(conversion.pdf));
    else if (writePdfOutline(conversion.converterOutput, conversion.pdf, conversion.outline, &error))
        error.clear();
    // The converter's output is only an intermediate file and goes in both cases; the outline is
    // what stays.
    QFile::remove(conversion.converterOutput);
    if (!error.isEmpty()) {
        m_log->append(QStringLiteral("Error: ") + error + QLatin1Char('\n'));
        if (VeskStatusBar *bar = statusBar())
            bar->error(QStringLiteral("PDF import failed: ") + error);
    }
}

void HelpContentsWidget::addPDFContents(const QString &outlinePath)
{
    PdfOutlineNode root;
    if (!readPdfOutline(outlinePath, root))
        return;
    // The path is taken from the root, because start may be a child whose own file name can
    // differ. start refers into root, so root must live until the nodes are added.
    const QString pdf = root.filename;
    // A root with a single outline element shows that element as the document entry.
    const PdfOutlineNode &start = root.children.size() == 1 ? root.children.front() : root;
    // Remembering which outline file an entry came from is what lets remove find its name in the
    // setting.
    if (HelpContentsListItem *entry = addPDFNodes(pdf, start, nullptr, 0))
        m_list->pdfFiles.insert(entry, outlinePath);
}

HelpContentsListItem *HelpContentsWidget::addPDFNodes(const QString &pdf, const PdfOutlineNode &node,
                                                      HelpContentsListItem *parent, int depth)
{
    // Adds one node and then its children by recursion. Column 0 holds the title, 2 the node's own
    // file name, 3 the PDF to open, 4 the page and 5 the destination; column 1, the address of
    // help pages, stays empty.
    HelpContentsListItem *item;
    if (parent) {
        item = new HelpContentsListItem(parent);
    } else {
        item = new HelpContentsListItem;
        // The item joins the tree before anything else, because setExpanded below has no effect on
        // an item outside a tree.
        m_list->addTopLevelItem(item);
    }
    item->kind = 1;
    QString title = node.title;
    if (title.isEmpty() || title == QLatin1String("Untitled Document"))
        title = QFileInfo(pdf).baseName();
    item->setText(0, title);
    item->setText(2, node.filename);
    item->setText(3, pdf);
    item->setText(4, node.page);
    item->setText(5, node.dest);
    // Bounds the recursion for deeply nested outlines: nodes at the limit are still added, but
    // their children are left out.
    if (depth < MaxPdfOutlineDepth)
        for (const PdfOutlineNode &child : node.children)
            addPDFNodes(pdf, child, item, depth + 1);
    // Only the document's top entry starts open. The icon comes last because it depends on both
    // the child count and the expanded state.
    item->setExpanded(!parent);
    item->updateIcon();
    return item;
}

void HelpContentsWidget::dragEnterEvent(QDragEnterEvent *event)
{
    const QStringList files = localFiles(event->mimeData());
    // Every drag is accepted, and only the message depends on the content. Files that are not PDFs
    // are passed over later, in importPDFFiles.
    event->acceptProposedAction();
    if (VeskStatusBar *bar = statusBar()) {
        if (std::any_of(files.begin(), files.end(), isPdfFile))
            bar->showMessage(QStringLiteral("Integrate PDF file into help system."));
        else
            bar->clearMessage();
    }
}

void HelpContentsWidget::dragLeaveEvent(QDragLeaveEvent *)
{
    if (VeskStatusBar *bar = statusBar())
        bar->clearMessage();
}

void HelpContentsWidget::dropEvent(QDropEvent *event)
{
    const QStringList files = localFiles(event->mimeData());
    event->acceptProposedAction();
    if (!files.isEmpty())
        importPDFFiles(files);
}

bool HelpContentsWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentItem()) {
            returnPressed(m_list->currentItem());
            // Returning true keeps the key from the list's own handling. Other keys, and Return
            // without a current item, go on as usual.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

HelpContentsListItem *HelpContentsWidget::findItemByURL(const QString &url) const
{
    HelpContentsListItem *found = nullptr;
    forEachItem(m_list, [&](QTreeWidgetItem *item) {
        auto *entry = dynamic_cast<HelpContentsListItem *>(item);
        if (entry && entry->url() == url)
            found = entry;
        return found != nullptr;
    });
    return found;
}

QStringList HelpContentsWidget::itemPath(QTreeWidgetItem *item) const
{
    // Walks from the item up to the root, putting the address in front and then the title before
    // it. The result reads root title, root address, and so on down to the item, the alternating
    // order that HelpHeader::setLinks takes.
    QStringList path;
    for (; item; item = item->parent()) {
        auto *entry = dynamic_cast<HelpContentsListItem *>(item);
        path.prepend(entry ? entry->url() : QString());
        path.prepend(item->text(0));
    }
    return path;
}

QString HelpContentsWidget::homeURL() const
{
    QTreeWidgetItem *item = m_list->topLevelItemCount() ? m_list->topLevelItem(0) : nullptr;
    // Follows first children down from the first top-level entry until one has an address, so a
    // leading book without a page of its own yields its first page. The text is null when there is
    // none.
    for (; item; item = item->childCount() ? item->child(0) : nullptr) {
        auto *entry = dynamic_cast<HelpContentsListItem *>(item);
        if (entry && !entry->url().isEmpty())
            return entry->url();
    }
    return QString();
}

void HelpContentsWidget::selectContentsItem(HelpContentsListItem *item)
{
    if (!m_selectionEnabled || !item)
        return;
    // Off while the signals go out, so a receiver that calls straight back into this method
    // returns at once instead of emitting again.
    m_selectionEnabled = false;
    if (item->kind == 0) {
        if (!item->url().isEmpty())
            emit pageSelected(item->url(), QStringList());
    } else if (!item->text(3).isEmpty()) {
        // A page number wins over a named destination. A document's top entry with neither opens
        // page 1, while a nested entry with neither emits nothing.
        if (!item->text(4).isEmpty())
            emit pdfPageSelected(item->text(3), item->text(4).toInt());
        else if (!item->text(5).isEmpty())
            emit pdfDestSelected(item->text(3), item->text(5));
        else if (!item->parent())
            emit pdfPageSelected(item->text(3), 1);
    }
    m_selectionEnabled = true;
}

bool HelpContentsWidget::makeCurrent(QTreeWidgetItem *item)
{
    if (!item)
        return false;
    // None of these calls emits itemClicked, the signal this pane listens to, so making an entry
    // current does not open its page.
    m_list->scrollToItem(item);
    m_list->setCurrentItem(item);
    item->setSelected(true);
    return true;
}

void HelpContentsWidget::select(HelpContentsListItem *item)
{
    // Unlike setTopic, this does not go through clicked and so opens web links too.
    if (makeCurrent(item))
        selectContentsItem(item);
}

void HelpContentsWidget::setTopic(QTreeWidgetItem *item)
{
    // A web link is only made current, as a click on it is.
    if (makeCurrent(item))
        clicked(item);
}

void HelpContentsWidget::clicked(QTreeWidgetItem *item)
{
    auto *entry = dynamic_cast<HelpContentsListItem *>(item);
    if (entry && !entry->webLink)
        selectContentsItem(entry);
}

void HelpContentsWidget::returnPressed(QTreeWidgetItem *item)
{
    // Return opens a web link as well, whereas a single click leaves it alone.
    selectContentsItem(dynamic_cast<HelpContentsListItem *>(item));
}

void HelpContentsWidget::doubleClicked(QTreeWidgetItem *item)
{
    auto *entry = dynamic_cast<HelpContentsListItem *>(item);
    UiHost *host = uiHost();
    if (!entry || !host->mainWidget())
        return;
    const QString scheme = urlScheme(entry->url());
    const QString url = entry->url();
    // An address without a scheme counts as a local page here; an empty one, which also has no
    // scheme, is ruled out.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("file") || (!url.isEmpty() && scheme.isEmpty()))
        host->externalBrowserShowURL(url);
}

HelpContentsListItem *HelpContentsWidget::topicFrom(QTreeWidgetItem *(*step)(QTreeWidgetItem *)) const
{
    // Starts from the first selected entry, or from the current one if nothing is selected. The
    // step is taken before the test, so the starting entry is never the answer, and books without
    // an address are skipped. Null means no topic lies further in that direction.
    QTreeWidgetItem *item = m_list->selectedItems().isEmpty() ? m_list->currentItem() : m_list->selectedItems().first();
    while (item && (item = step(item))) {
        auto *entry = dynamic_cast<HelpContentsListItem *>(item);
        if (entry && !entry->url().isEmpty())
            return entry;
    }
    return nullptr;
}

HelpContentsListItem *HelpContentsWidget::nextTopicItem() const
{
    return topicFrom(nextInTree);
}

HelpContentsListItem *HelpContentsWidget::previousTopicItem() const
{
    return topicFrom(previousInTree);
}

void HelpContentsWidget::nextTopic()
{
    if (HelpContentsListItem *item = nextTopicItem())
        setTopic(item);
}

void HelpContentsWidget::previousTopic()
{
    if (HelpContentsListItem *item = previousTopicItem())
        setTopic(item);
}

HelpContentsListItem *HelpContentsWidget::syncContents(const QString &url)
{
    const QString resolved = HelpSystem::resolveHelpURL(url);
    HelpContentsListItem *item = findItemByURL(resolved);
    // A section without an entry of its own falls back to its page: page.html#part is looked up
    // again as page.html.
    if (!item && resolved.contains(QLatin1Char('#')))
        item = findItemByURL(resolved.section(QLatin1Char('#'), 0, 0));
    // With selection off, setTopic only highlights the entry and pageSelected is not emitted, so
    // following a page already on show does not ask for it again.
    m_selectionEnabled = false;
    if (item)
        setTopic(item);
    m_selectionEnabled = true;
    return item;
}

void HelpContentsWidget::onSearch(const QStringList &words, HelpSearchList *results)
{
    results->clear();
    // Words the index does not know add nothing. The pages of all words are gathered first, and
    // showResults then ranks them together.
    for (const QString &word : words)
        if (HelpIndexListItem *entry = helpSystem ? helpSystem->indexPane()->findWord(word) : nullptr)
            entry->addPagesTo(results);
    results->showResults();
}

// ---- index

void HelpIndexListItem::addPagesTo(HelpSearchList *list)
{
    for (HelpIndexPage &page : pages) {
        // Finding a page walks the contents tree, so the entry found is kept in the index page for
        // later calls. Such a pointer is good only as long as that contents entry exists.
        if (HelpContentsWidget *pane = contentsPane(); !page.contentsItem && pane)
            page.contentsItem = pane->list()->findPage(page.pageNumber);
        // A page no contents entry carries is left out.
        if (page.contentsItem)
            list->addPage(page.contentsItem->title(), page.contentsItem->url(), page.occurrences);
    }
}

HelpIndexList::HelpIndexList(QWidget *parent) : VeskListView(parent)
{
    setUpList(this, QStringLiteral("Word"));
    setRootIsDecorated(false);
    setSorting(0, true);
}

HelpSearchList::HelpSearchList(QWidget *parent) : VeskListView(parent)
{
    setUpList(this, QStringLiteral("Topic"));
    setRootIsDecorated(false);
    setSorting(-1);
}

void HelpSearchList::addPage(const QString &title, const QString &url, int count)
{
    // The pending results are kept sorted by address, so a page has one record however many words
    // lead to it. The first title given for an address is the one kept.
    auto it = std::lower_bound(m_pending.begin(), m_pending.end(), url,
                               [](const Result &r, const QString &u) { return r.url < u; });
    if (it == m_pending.end() || it->url != url)
        it = m_pending.insert(it, Result{title, url, 0, 0});
    it->occurrences += quint32(count);
    // Counts calls for this address, which equals the number of matching words as long as each
    // word names a page once.
    it->matchedWords += 1;
}

void HelpSearchList::showResults()
{
    // The word count sits above the lower 20 bits, so a page matching more words ranks higher as
    // long as occurrences stay below 1048576. Two words with 3 occurrences give 2097155, more than
    // one word with 50, which gives 1048626.
    auto key = [](const Result &r) { return quint32(r.matchedWords << 20) + r.occurrences; };
    std::stable_sort(m_pending.begin(), m_pending.end(),
                     [&](const Result &a, const Result &b) { return key(a) < key(b); });
    for (const Result &r : m_pending) {
        auto *item = new QTreeWidgetItem;
        item->setText(0, r.title);
        item->setText(1, r.url);
        item->setText(2, QString::number(key(r), 16));
        item->setIcon(0, QIcon(*iconHelpPage()));
        // The records run from lowest to highest rank, and each goes in at the top, so the best
        // page ends up first.
        insertTopLevelItem(0, item);
    }
    // Emptied so that the next search starts its counts afresh.
    m_pending.clear();
}

HelpTopicsPane::HelpTopicsPane(QWidget *parent, const QString &heading, int topicStep)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_topicStep(topicStep)
{
    setObjectName(QStringLiteral("$ide_help_window"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
    m_layout->addSpacing(5);
    m_layout->addWidget(new QLabel(heading, this));
    m_word = new VeskLineEdit(this);
    m_layout->addWidget(m_word);
    setFocusProxy(m_word);
}

// Called by the derived panes once their own widgets are in the layout, since the count label and
// the topic list are appended below whatever is there.
void HelpTopicsPane::addTopics(const std::function<void(QTreeWidgetItem *)> &chosen)
{
    m_result = new QLabel(this);
    m_layout->addWidget(m_result);
    m_topics = new HelpSearchList(this);
    m_layout->addWidget(m_topics);
    showTopicCount(0);
    // A click on the row that is already current changes no current item, so itemClicked is needed
    // to open it again. The callback can receive a null item when the list is emptied and must
    // check for it.
    connect(m_topics, &QTreeWidget::currentItemChanged, this, [chosen](QTreeWidgetItem *item) { chosen(item); });
    connect(m_topics, &QTreeWidget::itemClicked, this, [chosen](QTreeWidgetItem *item) { chosen(item); });
}

void HelpTopicsPane::showTopicCount(int count)
{
    // With step 3 and five topics the label reads "3. Choose a topic (5 found)".
    m_result->setText(QStringLiteral("%1. Choose a topic (%2 found)").arg(m_topicStep).arg(count));
}

HelpIndexWindow::HelpIndexWindow(QWidget *parent) : HelpTopicsPane(parent, QStringLiteral("1. Type keywords"), 3)
{
    paneLayout()->addWidget(new QLabel(QStringLiteral("2. Or choose keywords"), this));
    m_list = new HelpIndexList(this);
    paneLayout()->addWidget(m_list);
    addTopics([this](QTreeWidgetItem *item) { topicSelectionChanged(item); });
    connect(m_word, &QLineEdit::textChanged, this, &HelpIndexWindow::wordChanged);
    connect(m_word, &QLineEdit::returnPressed, this, &HelpIndexWindow::searchClicked);
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { indexSelectionChanged(item); });
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { indexSelectionChanged(item); });
}

HelpIndexListItem *HelpIndexWindow::findWord(const QString &word) const
{
    // The key is lowercased and compared exactly, so the words in the list are expected in lower
    // case.
    const QString key = word.toLower();
    // The list is sorted: bisect it.
    int low = 0;
    int high = m_list->topLevelItemCount();
    while (low < high) {
        const int mid = (low + high) / 2;
        const QString w = m_list->topLevelItem(mid)->text(0);
        if (w < key)
            low = mid + 1;
        else
            high = mid;
    }
    // Checks the row found and one on either side, which allows for a list order slightly
    // different from the comparison above. With low at 5 in a long list, rows 4 to 6 are tried.
    for (int i = std::max(0, low - 1); i < std::min(m_list->topLevelItemCount(), low + 2); ++i)
        if (m_list->topLevelItem(i)->text(0) == key)
            return static_cast<HelpIndexListItem *>(m_list->topLevelItem(i));
    return nullptr;
}

QString HelpIndexWindow::currentWord() const
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text(0);
}

void HelpIndexWindow::wordChanged(const QString &text)
{
    const int count = m_list->topLevelItemCount();
    if (count == 0)
        return;
    // indexSelectionChanged returns at once while this is off, so moving to the first row cannot
    // show that row's topics.
    m_handling = false;
    m_list->setCurrentItem(m_list->topLevelItem(0));
    m_handling = true;
    // Stays the choice when the text is empty or no word begins with it.
    QTreeWidgetItem *target = m_list->topLevelItem(0);
    if (!text.isEmpty()) {
        // The first word that begins with the text: bisect to where it would stand.
        const QString key = text.toLower();
        int low = 0;
        int high = count;
        while (low < high) {
            const int mid = (low + high) / 2;
            if (m_list->topLevelItem(mid)->text(0) < key)
                low = mid + 1;
            else
                high = mid;
        }
        // Looks from two rows before the bisected place to three after it: with low at 10, rows 8
        // to 13 are tried before giving up. The first match in that span is taken.
        for (int i = std::max(0, low - 2); i < count; ++i) {
            if (m_list->topLevelItem(i)->text(0).startsWith(key, Qt::CaseInsensitive)) {
                target = m_list->topLevelItem(i);
                break;
            }
            if (i > low + 2)
                break;
        }
    }
    m_list->setCurrentItem(target);
    target->setSelected(true);
    m_list->scrollToItem(target);
}

void HelpIndexWindow::indexSelectionChanged(QTreeWidgetItem *item)
{
    auto *entry = dynamic_cast<HelpIndexListItem *>(item);
    // The entry already on show is not filled in again, so repeated clicks on it keep the topic
    // the user has chosen.
    if (!m_handling || !entry || entry == m_shown)
        return;
    // Changing the text runs wordChanged, which selects the word in the list again; currentWord,
    // sent along with the topic, reads that selection.
    m_word->setText(entry->word());
    // Clearing and refilling the list would otherwise run the topic callback for rows in between.
    // With signals blocked, the first topic is reported just once, by the direct call further
    // down.
    m_topics->blockSignals(true);
    m_topics->clear();
    entry->addPagesTo(m_topics);
    m_topics->showResults();
    m_shown = entry;
    if (m_topics->topLevelItemCount() > 0) {
        m_topics->setCurrentItem(m_topics->topLevelItem(0));
        m_topics->topLevelItem(0)->setSelected(true);
    }
    m_topics->blockSignals(false);
    if (m_topics->topLevelItemCount() > 0)
        topicSelectionChanged(m_topics->topLevelItem(0));
    setSearchResult(m_topics->topLevelItemCount());
}

void HelpIndexWindow::searchClicked()
{
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    // Return in the word box shows the topics of the word selected in the list, which typing has
    // already moved to. A null entry is ignored there.
    indexSelectionChanged(selected.isEmpty() ? nullptr : selected.first());
}

void HelpIndexWindow::clearClicked()
{
    m_word->setText(QString());
}

void HelpIndexWindow::topicSelectionChanged(QTreeWidgetItem *item)
{
    // Column 1 of a topic row holds its address. The index word goes along with it as the only
    // search word.
    if (item)
        emit topicSelected(item->text(1), {currentWord()});
}

// ---- search

HelpSearchWindow::HelpSearchWindow(QWidget *parent)
    : HelpTopicsPane(parent, QStringLiteral("1. What are you searching for?"), 2)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    row->addStretch(1);
    auto *button = new QPushButton(QIcon(*iconSearch()), QStringLiteral(" Search"), this);
    button->setObjectName(QStringLiteral("search-button"));
    row->addWidget(button);
    paneLayout()->addLayout(row);
    addTopics([this](QTreeWidgetItem *item) { topicSelectionChanged(item); });
    // Typing alone does not search: wordChanged does nothing.
    connect(m_word, &QLineEdit::textChanged, this, &HelpSearchWindow::wordChanged);
    connect(m_word, &QLineEdit::returnPressed, this, &HelpSearchWindow::searchClicked);
    connect(button, &QPushButton::clicked, this, &HelpSearchWindow::searchClicked);
}

void HelpSearchWindow::searchClicked()
{
    // The text is converted to Latin-1 first, so characters outside that set do not survive into
    // the words. The temporary byte array lives until the end of this statement, long enough for
    // the pointer taken from it.
    const QStringList words = splitHelpWords(m_word->text().toLatin1().constData());
    // A repeated search of the same words still shows its best page.
    m_topics->blockSignals(true);
    // The rows are read right after this, so the receiver has to fill the list before the signal
    // returns, as HelpContentsWidget::onSearch does in a direct connection.
    emit search(words, m_topics);
    m_topics->blockSignals(false);
    if (m_topics->topLevelItemCount() > 0) {
        m_topics->setCurrentItem(m_topics->topLevelItem(0));
        m_topics->topLevelItem(0)->setSelected(true);
        // Called directly because the signals were blocked while the list was filled; the best
        // page is opened even when it is the same as last time.
        topicSelectionChanged(m_topics->topLevelItem(0));
    }
    setSearchResult(m_topics->topLevelItemCount());
}

void HelpSearchWindow::topicSelectionChanged(QTreeWidgetItem *item)
{
    // The words are split again from the box as it stands now, so an edit made after the search
    // goes along with the topic too.
    if (item)
        emit topicSelected(item->text(1), splitHelpWords(m_word->text().toLatin1().constData()));
}
