/*
 * Loads the binary help contents, fills the contents, index and search panes from it, and resolves
 * and looks up help addresses. The constructor only makes and wires the panes; initialize() clears
 * the old state, reads the file and then adds the imported PDF outlines. ContentsReader feeds
 * readContentsFile, which takes quick links, tree and word index in that fixed order and keeps
 * what it read before any damage. A choice in a pane travels through this object's own signals to
 * the UI host. The free functions at the end split text into help words and blank out conditional
 * blocks of help text.
 */
#include "ide/windows/tools/HelpSystem.h"

#include "foundation/FileUtil.h"
#include "foundation/ProductIdentity.h"
#include "ide/app/Splash.h"
#include "ide/mainwindow/VeskWindowActions.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/ui/UiHost.h"
#include "ide/ui/WindowAction.h"
#include "ide/windows/tools/HelpPanes.h"
#include "ide/windows/tools/HelpPdfImport.h"
#include "ui/controls/VeskLineEdit.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstring>
#include <functional>

HelpSystem *helpSystem = nullptr;

namespace {

// The contents tree nests no deeper than a book in a book this often.
constexpr int MaxContentsDepth = 200;

// Reads the big-endian 32-bit integers and UTF-16 strings of the contents file, checking every
// length against what is left, so a damaged file cannot make it allocate or read past the end.
class ContentsReader
{
public:
    // Keeps a reference to the bytes, not a copy, so the array must outlive the reader.
    explicit ContentsReader(const QByteArray &bytes) : m_bytes(bytes) {}

    bool ok() const { return m_ok; }
    qint64 left() const { return m_bytes.size() - m_pos; }

    // After a failure it returns 0 and doesn't advance, so callers may read several fields and
    // check ok() once. The bytes 00 00 01 02 give 258; they are widened to unsigned before
    // shifting because shifting into the sign bit of an int must be avoided.
    qint32 int32()
    {
        if (!m_ok || left() < 4) {
            m_ok = false;
            return 0;
        }
        const auto *p = reinterpret_cast<const uchar *>(m_bytes.constData() + m_pos);
        m_pos += 4;
        return qint32((quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]));
    }

    // The prefix counts bytes, not characters, and 0xFFFFFFFF marks a null string, as in
    // QDataStream. For example 00 00 00 04 00 48 00 69 reads as "Hi" and advances by 8 bytes.
    QString string()
    {
        const quint32 length = quint32(int32());
        if (!m_ok || length == 0xFFFFFFFFu)
            return QString();
        // An odd length can't be UTF-16. The comparison is done in 64 bits and before the
        // allocation, so a huge length fails here instead of requesting memory.
        if ((length & 1) || qint64(length) > left()) {
            m_ok = false;
            return QString();
        }
        QString text(qsizetype(length / 2), Qt::Uninitialized);
        const auto *p = reinterpret_cast<const uchar *>(m_bytes.constData() + m_pos);
        for (quint32 i = 0; i < length / 2; ++i)
            text[qsizetype(i)] = QChar(ushort((p[2 * i] << 8) | p[2 * i + 1]));
        m_pos += length;
        return text;
    }

private:
    const QByteArray &m_bytes;
    qint64 m_pos = 0;
    // Once false it stays false; there is no way to resume after a failed read.
    bool m_ok = true;
};

// The panes' entries for a node and its children.
void addContentsItems(const HelpSystem::Node &node, HelpContentsListItem *item)
{
    item->setText(0, node.title);
    item->setText(1, node.url);
    item->pageNumber = node.page;
    item->webLink = QUrl(node.url).scheme() == QLatin1String("http");
    // Each child entry is made with this item as its parent, so the pane mirrors the Node tree.
    // The recursion is bounded because readNode limits the depth.
    for (const auto &child : node.children)
        addContentsItems(*child, new HelpContentsListItem(item));
    item->updateIcon();
}

// A record is child count, title, URL and page, followed by the child records in the same form.
// The 16-byte minimum is the count, two string lengths and the page, at 4 bytes each. The fields
// are stored before the check, so even a node with a bad count keeps its title.
bool readNode(ContentsReader &in, HelpSystem::Node &node, int depth)
{
    const qint32 children = in.int32();
    node.title = in.string();
    node.url = in.string();
    node.page = in.int32();
    // A child record takes at least 16 bytes; a count beyond what is left is damage.
    if (!in.ok() || children < 0 || qint64(children) * 16 > in.left() || depth > MaxContentsDepth)
        return false;
    for (qint32 i = 0; i < children; ++i) {
        auto child = std::make_unique<HelpSystem::Node>();
        child->parent = &node;
        HelpSystem::Node &c = *child;
        // The child joins its parent before it is read, so a tree that breaks off inside it still
        // contains it. The reference stays valid because the vector holds pointers: growing it
        // doesn't move the nodes, which the parent pointers rely on too.
        node.children.push_back(std::move(child));
        if (!readNode(in, c, depth + 1))
            return false;
    }
    return true;
}

} // namespace

// Registers this object and builds the panes but doesn't read the contents file; initialize() does
// that. If parent isn't a widget, the panes are created without a parent.
HelpSystem::HelpSystem(QObject *parent, const QString &contentsSource, const QString &contentsFile)
    : QObject(parent), m_contentsSource(contentsSource), m_contentsFile(contentsFile)
{
    setObjectName(QStringLiteral("help-system"));
    uiHost()->setHelpContents(this);
    helpSystem = this;
    GUIBuilder::registerObject(this, QStringLiteral("HelpSystem"));
    auto *parentWidget = qobject_cast<QWidget *>(parent);
    splashMessage(QStringLiteral("Creating Help Contents Window..."));
    m_contents = new HelpContentsWidget(parentWidget);
    splashMessage(QStringLiteral("Creating Help Index Window..."));
    m_index = new HelpIndexWindow(parentWidget);
    splashMessage(QStringLiteral("Creating Help Search Window..."));
    m_search = new HelpSearchWindow(parentWidget);
    struct PaneRow
    {
        QWidget *pane;
        const char *action;
        const char *caption;
        const char *name;
        bool showInEditing;
    };
    const PaneRow rows[] = {{m_contents, "HelpContents", "Contents", "HelpContentsWindow", true},
                            {m_index, "HelpIndex", "Index", "HelpIndexWindow", false},
                            {m_search, "HelpSearch", "Search", "HelpSearchWindow", false}};
    // Docked when made under the main window.
    UiHost *host = uiHost();
    // Any other parent, or none, leaves the panes undocked.
    const bool underMain = parent && host->mainWidget() == parent;
    for (const PaneRow &row : rows) {
        // The action may be missing; the pane then simply gets no icon, while its title, docking
        // and registration go ahead.
        QAction *action = actionNamed(row.action);
        if (action)
            row.pane->setWindowIcon(QIcon(action->icon().pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off)));
        row.pane->setWindowTitle(QString::fromLatin1(row.caption));
        if (underMain)
            host->dockWindow(row.pane, 4, row.showInEditing, false, false);
        GUIBuilder::registerObject(row.pane, QString::fromLatin1(row.name));
        // Uses the window icon, so it has to come after the icon was set above.
        splashAddPixmap(row.pane->windowIcon().pixmap(QSize(16, 16)));
        (new WindowAction(parent, row.pane))->focusOn(action);
    }
    // The panes' choices are passed on as signals of this object, so other code can listen here
    // without knowing the panes. A search is the exception: it goes from the search pane straight
    // to the contents pane.
    connect(m_contents, &HelpContentsWidget::pageSelected, this, &HelpSystem::helpSelectionChanged);
    connect(m_contents, &HelpContentsWidget::pdfPageSelected, this, &HelpSystem::pdfPageSelected);
    connect(m_contents, &HelpContentsWidget::pdfDestSelected, this, &HelpSystem::pdfDestSelected);
    connect(m_index, &HelpIndexWindow::topicSelected, this, &HelpSystem::helpSelectionChanged);
    connect(m_search, &HelpSearchWindow::search, m_contents, &HelpContentsWidget::onSearch);
    connect(m_search, &HelpSearchWindow::topicSelected, this, &HelpSystem::helpSelectionChanged);
    // The host shows what the panes chose.
    connect(this, &HelpSystem::helpSelectionChanged, this,
            [](const QString &url, const QStringList &words) { uiHost()->showHelpURL(url, words); });
    connect(this, &HelpSystem::pdfPageSelected, this,
            [](const QString &file, int page) { uiHost()->showPDFPage(file, page); });
    connect(this, &HelpSystem::pdfDestSelected, this,
            [](const QString &file, const QString &destination) { uiHost()->showPDFDest(file, destination); });
}

// Withdraws only its own registrations. If a second help system was made after this one, both
// pointers already refer to that one and must survive.
HelpSystem::~HelpSystem()
{
    if (uiHost()->helpContents() == this)
        uiHost()->setHelpContents(nullptr);
    if (helpSystem == this)
        helpSystem = nullptr;
}

// Also serves reload(), so it has to be repeatable. Everything is emptied first because
// readContentsFile appends links, entries and words to what is there.
void HelpSystem::initialize()
{
    m_quickLinks.clear();
    m_root.reset();
    m_wordCount = 0;
    m_contents->list()->clearContents();
    m_index->list()->clear();
    m_index->forgetShownEntry();
    // The result is ignored on purpose of the flow: with a missing or damaged file, the part that
    // was read stays and the imported PDFs are still added.
    readContentsFile(m_contentsFile);
    // Imported PDFs: their outlines are kept in the user's data folder.
    EnvironmentPropertyValue *imported =
        environmentSettings ? environmentSettings->value(EnvironmentSetting::HelpSystemFilesList) : nullptr;
    const QString folder = helpPdfOutlineFolder();
    // The setting holds bare file names, which are joined to the outline folder here. Without
    // settings the list is empty.
    for (const QString &name : imported ? imported->stringListValue() : QStringList())
        m_contents->addPDFContents(folder + QLatin1Char('/') + name);
}

bool HelpSystem::readContentsFile(const QString &path)
{
    // Read at start-up without being asked: a pipe or device there would block the open.
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    ContentsReader in(bytes);
    const qint32 links = in.int32();
    // A link takes at least 8 bytes, its two string lengths, so a larger count can't be genuine.
    // The product is formed in 64 bits to avoid overflow.
    if (!in.ok() || links < 0 || qint64(links) * 8 > in.left())
        return false;
    // Stops at the first failed read, and a link that was only half read is dropped.
    for (qint32 i = 0; i < links && in.ok(); ++i) {
        QuickLink link;
        link.title = in.string();
        link.url = in.string();
        if (in.ok())
            m_quickLinks.append(link);
    }
    auto root = std::make_unique<Node>();
    const bool treeRead = readNode(in, *root, 0);
    // A tree cut short keeps the entries read before the damage.
    m_root = std::move(root);
    auto *top = new HelpContentsListItem;
    m_contents->list()->insertTopLevelItem(0, top);
    addContentsItems(*m_root, top);
    top->setExpanded(true);
    top->updateIcon();
    // Checked only now so that the partial tree is already in the pane. The word index isn't
    // attempted, because after damage its start is unknown.
    if (!treeRead)
        return false;
    const qint32 words = in.int32();
    if (!in.ok() || words < 0)
        return false;
    // A word record takes at least 8 bytes.
    if (qint64(words) * 8 > in.left())
        return false;
    HelpIndexList *index = m_index->list();
    // Entries are collected and added in one call with sorting suspended, so the list isn't sorted
    // again for each word.
    QList<QTreeWidgetItem *> entries;
    bool complete = true;
    for (qint32 i = 0; i < words; ++i) {
        const QString word = in.string();
        const qint32 pages = in.int32();
        // Each page takes two integers, 8 bytes. This check guarantees that the reads in the loop
        // below succeed and keeps reserve() within the file's size. On damage the loop ends, but
        // the words before it are still added.
        if (!in.ok() || pages < 0 || qint64(pages) * 8 > in.left()) {
            complete = false;
            break;
        }
        auto *entry = new HelpIndexListItem;
        entry->setText(0, word);
        entry->pages.reserve(size_t(pages));
        for (qint32 p = 0; p < pages; ++p) {
            HelpIndexPage page;
            page.pageNumber = in.int32();
            page.occurrences = in.int32();
            entry->pages.push_back(page);
        }
        entries.append(entry);
        ++m_wordCount;
    }
    index->suspendSorting();
    index->addTopLevelItems(entries);
    index->resumeSorting();
    return complete;
}

// Brings addresses into the one form that findNode compares. "guide.html#top" becomes the
// installation folder plus "/html/guide.html#top", while schemes other than "file" pass through
// unchanged.
QString HelpSystem::resolveHelpURL(const QString &url)
{
    // An empty address must stay empty; otherwise a heading without a page would resolve to the
    // html folder and homeURL would return it.
    if (url.isEmpty())
        return url;
    const QUrl parsed(url);
    const QString scheme = parsed.scheme();
    if (!scheme.isEmpty() && scheme != QLatin1String("file"))
        return url;
    // toLocalFile() drops the fragment, so it is put back to keep the anchor.
    QString local = scheme.isEmpty() ? url : parsed.toLocalFile() + (parsed.hasFragment() ? QStringLiteral("#") + parsed.fragment() : QString());
    if (QDir::isRelativePath(local))
        local = installDir() + QStringLiteral("/html/") + local;
    return QDir::cleanPath(local);
}

// Follows only the first child at each level until a node has an address, without looking at
// siblings. With an untitled root, a first book without URL and its first entry "intro.html", the
// result is the resolved intro.html. Empty before anything was read.
QString HelpSystem::homeURL() const
{
    const Node *node = m_root.get();
    while (node) {
        const QString url = resolveHelpURL(node->url);
        if (!url.isEmpty())
            return url;
        node = node->children.empty() ? nullptr : node->children.front().get();
    }
    return QString();
}

QList<QPair<QString, QString>> HelpSystem::quickLinks() const
{
    QList<QPair<QString, QString>> links;
    for (const QuickLink &link : m_quickLinks)
        links.append({link.title, link.url});
    return links;
}

// Searches depth first with the parent before its children, so the earliest entry wins when
// several share an address. The comparison includes the anchor, and absoluteURL must already be in
// the form resolveHelpURL returns.
const HelpSystem::Node *HelpSystem::findNode(const QString &absoluteURL) const
{
    // A std::function is used because the lambda has to call itself by name.
    std::function<const Node *(const Node *)> walk = [&](const Node *node) -> const Node * {
        if (!node)
            return nullptr;
        if (!node->url.isEmpty() && resolveHelpURL(node->url) == absoluteURL)
            return node;
        for (const auto &child : node->children)
            if (const Node *found = walk(child.get()))
                return found;
        return nullptr;
    };
    return walk(m_root.get());
}

// The title is set only when true is returned. For an entry "guide.html#setup" below "guide.html",
// the title is that of the guide.html entry. The climb also ends at a heading without a URL, and
// at the root.
bool HelpSystem::findPage(const QString &absoluteURL, QString &title) const
{
    const Node *node = findNode(absoluteURL);
    if (!node)
        return false;
    // The page entry: the entry itself, or the nearest ancestor whose URL has no anchor.
    while (node->parent && resolveHelpURL(node->url).contains(QLatin1Char('#')))
        node = node->parent;
    title = node->title;
    return true;
}

// The contents pane's selection decides: the main window asks after the user chose an entry there.
bool HelpSystem::hasNextTopic() const
{
    return m_contents->hasNextTopic();
}

bool HelpSystem::hasPreviousTopic() const
{
    return m_contents->hasPreviousTopic();
}

void HelpSystem::syncContents(const QString &url)
{
    m_contents->syncContents(url);
}

// The text is set before the current word is read, and searchClicked() runs only if that word
// equals the lower-cased keyword. Otherwise the keyword just stays in the field.
void HelpSystem::showHelpOnKeyword(const QString &keyword)
{
    if (WindowHost *host = windowHost(); host->mainWidget())
        host->focusWindow(m_index);
    m_index->wordField()->setText(keyword);
    if (m_index->currentWord() == keyword.toLower())
        m_index->searchClicked();
}

bool isHelpWordChar(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    // The test for the terminator is needed because strchr also finds the '\0' that ends the list,
    // which would make the end of a text a word character.
    return c != '\0' && std::strchr("!#$%&/@\\_-", c) != nullptr;
}

// Collects the longest runs of word characters: "open-file (F3)" gives "open-file" and "F3". A
// null text gives an empty list.
QStringList splitHelpWords(const char *text)
{
    QStringList words;
    if (!text)
        return words;
    const char *p = text;
    while (*p) {
        while (*p && !isHelpWordChar(*p))
            ++p;
        const char *start = p;
        while (*p && isHelpWordChar(*p))
            ++p;
        // The run is empty when the text ends in separators, and no word is added then.
        if (p > start)
            words.append(QString::fromLatin1(start, int(p - start)));
    }
    return words;
}

// Handles blocks of the form "#htmlif ide=(A,B) ... #endhtmlif". A removed block is overwritten
// with blanks, so positions in the text stay valid; a kept block retains its directive and end
// mark.
void applyHelpConditionals(QString &text)
{
    const QString product = QString::fromLatin1(productShortName());
    const QString platform = QString::fromLatin1(platformName());
    struct Head
    {
        const char *text;
        bool platform;
        bool removeWhenListed;
    };
    // The text before the parenthesis must equal one of these exactly, including the blank after
    // the word. A head without "ide=" or "platform=" tests the product.
    static const Head heads[] = {{"#htmlif ide=", false, false},    {"#htmlif ", false, false},
                                 {"#htmlif platform=", true, false}, {"#htmlifnot ide=", false, true},
                                 {"#htmlifnot ", false, true},       {"#htmlifnot platform=", true, true}};
    const QString directive = QStringLiteral("#htmlif");
    const QString end = QStringLiteral("#endhtmlif");
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = text.indexOf(directive, from);
        if (start < 0)
            return;
        const qsizetype open = text.indexOf(QLatin1Char('('), start);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(')'), open);
        if (open < 0 || close < 0) {
            // Steps over the 7 characters of "#htmlif", so the next search can't find the same
            // directive again.
            from = start + 7;
            continue;
        }
        const QString head = text.mid(start, open - start);
        // An empty list "()" contains nothing, so "#htmlif" then removes its block and
        // "#htmlifnot" keeps it.
        const QStringList list = text.mid(open + 1, close - open - 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        const Head *matched = nullptr;
        for (const Head &h : heads)
            if (head == QLatin1String(h.text))
                matched = &h;
        if (!matched) {
            from = start + 7;
            continue;
        }
        const bool listed = list.contains(matched->platform ? platform : product);
        // Keeps the block when the two flags differ. For "#htmlif ide=(X)" with product X, listed
        // is true and removeWhenListed false, so it stays; for "#htmlifnot ide=(X)" both are true
        // and it goes. The scan resumes right after the directive, so directives inside a kept
        // block are examined too.
        if (listed != matched->removeWhenListed) {
            from = start + 7;
            continue;
        }
        const qsizetype stop = text.indexOf(end, start);
        // Without an end mark nothing is blanked, and the rest of the text is left as it is.
        if (stop < 0)
            return;
        for (qsizetype i = start; i < stop + end.size(); ++i)
            text[i] = QLatin1Char(' ');
        from = stop;
    }
}
