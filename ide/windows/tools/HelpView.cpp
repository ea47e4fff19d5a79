/*
 * Shows help pages as rich text under a title header, and prints them. A page name goes through
 * showPage, which resolves it to an absolute path, reads and decodes the file and hands the text
 * to setViewText; setText enters at that last step with ready HTML. Links and mouse movement go up
 * as signals from the inner view through HelpView, so whoever listens decides where a link leads.
 * Highlights are extra selections of the inner view, shared by the find dialog, findWords and
 * findNextWord. Printing works on a separate copy of the document, which layoutPages must make
 * before pageCount or printPage have anything to work with.
 */
#include "ide/windows/tools/HelpView.h"

#include "foundation/SearchText.h"
#include "ide/mainwindow/VeskWindowActions.h"
#include "ide/windows/tools/HelpHeader.h"
#include "ide/windows/tools/HelpPanes.h"
#include "ide/windows/tools/HelpSystem.h"
#include "ide/windows/tools/PDFViewer.h"
#include "ide/windows/tools/ToolSettings.h"
#include "ui/dialogs/FindDialog.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// The reason is escaped because it holds a file path, and a path with & or < in it would otherwise
// be read as markup.
QString notShownPage(const QString &reason)
{
    return QStringLiteral("<html><body><p>") + escaped(reason) + QStringLiteral("</p></body></html>");
}

// The margins, colours and list bullets of help pages, in pixels; dt and dd indent by the
// rich-text lists' 40 pixels.
const char pageStyle[] = "p { margin-left: 5px }"
                         "h1 { margin: 25px 5px 25px 5px }"
                         "h2, h3 { margin: 15px 5px 15px 5px }"
                         "h4 { margin-left: 5px; margin-right: 5px }"
                         "h5 { margin: 15px 5px 15px 5px; font-size: 8pt; color: #00008b }"
                         "h6 { font-weight: bold; margin: 15px 5px 15px 5px; font-size: 8pt; color: #00008b }"
                         "dt { margin: 4px 5px 3px 40px }"
                         "dd { margin: 3px 10px 4px 60px }"
                         "pre, table { margin-left: 5px; margin-right: 5px }"
                         "li { margin-top: 4px; margin-bottom: 4px }"
                         "ul { list-style-type: square }";

// Links are underlined unless the setting exists and says no.
bool webLinksUnderlined()
{
    EnvironmentPropertyValue *underline = toolSetting(EnvironmentSetting::UnderlineWebLinks);
    return !underline || underline->boolValue();
}

// Underlines every link of the document or not, and gives the links a colour when one is given.
void formatLinks(QTextDocument *document, bool underlined, const QColor &colour = QColor())
{
    // The ranges are collected before any is changed: merging a format can split or join
    // fragments, which would upset the iteration over them.
    QList<QPair<int, int>> links;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid() && it.fragment().charFormat().isAnchor())
                links.append({it.fragment().position(), it.fragment().position() + it.fragment().length()});
    // Only the properties set here are merged, so a link keeps its font, size and, without a valid
    // colour, its own colour.
    QTextCharFormat format;
    format.setFontUnderline(underlined);
    if (colour.isValid())
        format.setForeground(colour);
    for (const auto &[from, to] : links) {
        QTextCursor cursor(document);
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    }
}

// The mouse's back and forward buttons step through the main window's page history. True for
// those two buttons; the action runs only when it is enabled.
bool historyButton(Qt::MouseButton button, bool activate)
{
    const char *name = button == Qt::BackButton      ? "WebBrowserBack"
                       : button == Qt::ForwardButton ? "WebBrowserForward"
                                                     : nullptr;
    if (!name)
        return false;
    // With activate false the button is still reported as handled but nothing is triggered. The
    // release handler uses this, so that press and release together make one step.
    QAction *action = activate ? actionNamed(name) : nullptr;
    if (action && action->isEnabled() && !action->isCheckable())
        action->trigger();
    return true;
}

} // namespace

// Clicks are only reported, never followed. Mouse tracking is needed on the viewport because moves
// arrive there; without it they would come only while a button is held, and hovering over a link
// would go unnoticed.
HTMLView::HTMLView(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The link's text as written: the toolkit's resolved form would change what the main window
    // decides by.
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        // m_pressedAnchor is empty when a link is activated without a mouse press on it, as from
        // the keyboard; the URL's text then has to do. It is cleared before the signal goes out,
        // so that a later activation does not report this link again.
        const QString link = m_pressedAnchor.isEmpty() ? url.toString() : m_pressedAnchor;
        m_pressedAnchor.clear();
        emit linkClicked(link);
    });
}

// Searches block by block, starting at the cursor's offset in its block. The starting block is
// searched twice if need be: first from the cursor on, then, after the wrap, from its far end,
// which covers the part that was skipped. Earlier highlights go even when nothing is found.
bool HTMLView::find(const QRegularExpression &expression, bool backwards, bool wholeWords)
{
    QTextDocument *doc = document();
    const QTextCursor cursor = textCursor();
    const int start = cursor.block().blockNumber();
    const int count = doc->blockCount();
    int p = start;
    int i = cursor.position() - cursor.block().position();
    bool wrapped = false;
    clearHighlights();
    for (;;) {
        const QTextBlock block = doc->findBlockByNumber(p);
        QString matched;
        const int q = findText(expression, block.text(), i, !backwards, wholeWords, matched);
        if (q >= 0) {
            // findText gives an offset within the block, the cursor needs a document position. A
            // match at offset 4 of a block at position 100 is at 104; the cursor then goes to 105
            // forwards or to 103 backwards, so that the next search does not meet the same match
            // first.
            const int at = block.position() + q;
            addHighlight(at, at + int(matched.size()));
            QTextCursor moved(doc);
            moved.setPosition(at);
            moved.movePosition(backwards ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter);
            setTextCursor(moved);
            return true;
        }
        // Both conditions are needed: without wrapped the search would end after the first block,
        // and without the comparison it would circle for ever. In a document of one block, p
        // returns to start at once with wrapped set, and the block gets its second search.
        if (wrapped && p == start)
            return false;
        if (backwards) {
            if (p == 0) {
                p = count;
                wrapped = true;
            }
            --p;
            // Going backwards, a new block is entered at its end; forwards, at offset 0.
            i = int(doc->findBlockByNumber(p).text().size());
        } else {
            if (++p == count) {
                p = 0;
                wrapped = true;
            }
            i = 0;
        }
    }
}

void HTMLView::addHighlight(int from, int to)
{
    addHighlights({{from, to}});
}

// Adds to the highlights already there; call clearHighlights first to replace them. Extra
// selections are only drawn over the text, so they change neither the document nor the HTML that
// html() returns. The list is set once for all ranges, not once for each.
void HTMLView::addHighlights(const QList<QPair<int, int>> &ranges)
{
    QList<ExtraSelection> selections = extraSelections();
    for (const auto &[from, to] : ranges) {
        ExtraSelection selection;
        selection.format.setBackground(QColor(Qt::darkBlue));
        selection.format.setForeground(QColor(Qt::white));
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(from);
        selection.cursor.setPosition(to, QTextCursor::KeepAnchor);
        selections.append(selection);
    }
    setExtraSelections(selections);
}

void HTMLView::clearHighlights()
{
    setExtraSelections({});
}

void HTMLView::setLinksUnderlined(bool underlined)
{
    formatLinks(document(), underlined);
    viewport()->update();
}

void HTMLView::find()
{
    FindDialog dialog(this, this);
    dialog.exec();
}

void HTMLView::mousePressEvent(QMouseEvent *event)
{
    if (historyButton(event->button(), true)) {
        event->accept();
        return;
    }
    // Remembered before the base class sees the press, for the anchorClicked handler: anchorAt
    // gives the href as the page has it.
    m_pressedAnchor = anchorAt(event->position().toPoint());
    QTextBrowser::mousePressEvent(event);
}

void HTMLView::mouseReleaseEvent(QMouseEvent *event)
{
    if (historyButton(event->button(), false)) {
        event->accept();
        return;
    }
    QTextBrowser::mouseReleaseEvent(event);
}

// The second of two quick presses arrives as a double-click and not as a press. Without this
// handler, fast clicks on the back button would lose every other step.
void HTMLView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (historyButton(event->button(), true)) {
        event->accept();
        return;
    }
    QTextBrowser::mouseDoubleClickEvent(event);
}

void HTMLView::mouseMoveEvent(QMouseEvent *event)
{
    const QString anchor = anchorAt(event->position().toPoint());
    // One signal for each change, not for each move. Leaving a link sends an empty string, which
    // lets the receiver clear what it shows.
    if (anchor != m_hoveredAnchor) {
        m_hoveredAnchor = anchor;
        emit highlightedLink(anchor);
    }
    QTextBrowser::mouseMoveEvent(event);
}

void HTMLView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    emit contextMenuRequested(event->globalPos());
}

HelpView::HelpView(QWidget *parent, const char *name) : HelpPageView(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_header = new HelpHeader(this, "help-header");
    m_header->hide();
    m_view = new HTMLView(this);
    layout->addWidget(m_header, 0);
    layout->addWidget(m_view, 1);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(8);
    m_view->setFont(font);
    // The style sheet is applied while HTML is being parsed, so it has to be in place before the
    // first setHtml.
    m_view->document()->setDefaultStyleSheet(QString::fromLatin1(pageStyle));
    setFocusProxy(m_view);
    connect(m_view, &HTMLView::linkClicked, this, &HelpPageView::linkClicked);
    connect(m_view, &HTMLView::highlightedLink, this, &HelpPageView::highlighted);
    connect(m_view, &HTMLView::contextMenuRequested, this, &HelpPageView::contextMenuRequested);
    connect(m_header, &HelpHeader::linkClicked, this, &HelpPageView::linkClicked);
    connect(m_header, &HelpHeader::linkHighlighted, this, &HelpPageView::highlighted);
    m_header->setFocusProxy(m_view);
    if (environmentSettings)
        connect(environmentSettings, &EnvironmentSettings::settingChanged, this, &HelpView::settingChanged);
}

// Reformats the links of the page on show, so a changed setting takes effect without reading the
// page again.
void HelpView::settingChanged(const QString &key)
{
    if (key.startsWith(QLatin1String("Environment/Underline Web Links")))
        m_view->setLinksUnderlined(webLinksUnderlined());
}

void HelpView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    emit contextMenuRequested(event->globalPos());
}

void HelpView::setViewText(const QString &html, const QUrl &baseUrl)
{
    m_view->setUpdatesEnabled(false);
    m_view->document()->setBaseUrl(baseUrl);
    m_view->setHtml(html);
    // This must follow setHtml, which replaces the contents and with them all link formats.
    // Updates are off meanwhile, so the page is not painted with the wrong underlining first.
    formatLinks(m_view->document(), webLinksUnderlined());
    m_view->setUpdatesEnabled(true);
}

HelpView::~HelpView() = default;

// Replaces the context only. The laid-out copy stays as the last layoutPages left it, and before
// the first one pageCount gives 0.
void HelpView::preparePrinting(const PrintContext &context)
{
    m_print = context;
}

// Lays out a clone, so that the printer's page width and the black links do not touch the page on
// screen. The view's current font is used, so a changed help text size shows in print too.
int HelpView::layoutPages(const PrintContext &context)
{
    m_print = context;
    m_printDocument.reset(m_view->document()->clone());
    QTextDocument *document = m_printDocument.get();
    // Text is measured with the printer's metrics; with the screen's, line breaks and page heights
    // would not fit the printed output.
    if (context.metrics)
        document->documentLayout()->setPaintDevice(context.metrics);
    document->setDefaultFont(m_view->font());
    // Links print black, underlined as the help browser shows them.
    formatLinks(document, webLinksUnderlined(), Qt::black);
    const QSize page = context.printableArea.size();
    // The height matters as well as the width: it makes the layout break between pages instead of
    // running lines across the edge, and printPage cuts its slices at just these heights.
    document->setPageSize(QSizeF(page.width(), page.height()));
    return pageCount();
}

int HelpView::pageCount()
{
    const int height = m_print.printableArea.height();
    // Without a laid-out copy, a usable height or any text there is nothing to print; the height
    // check also keeps the division below from dividing by zero.
    if (!m_printDocument || height <= 0 || m_printDocument->isEmpty())
        return 0;
    const int documentHeight = int(m_printDocument->documentLayout()->documentSize().height());
    // Rounds up, so a part of a page counts as one: a document 2300 high on pages of 1000 gives
    // 3299 / 1000 = 3.
    return (documentHeight + height - 1) / height;
}

// Draws one slice of the long document, counting pages from 0. For page 2 at height 1000 the
// painter moves up by 2000 and the clip covers 2000 to 3000 in document coordinates, which lands
// at 0 to 1000 on the paper.
void HelpView::printPage(int page)
{
    QPainter *painter = m_print.painter;
    if (!m_printDocument || !painter)
        return;
    const int width = m_print.printableArea.width();
    const int height = m_print.printableArea.height();
    painter->save();
    painter->translate(0, -page * height);
    QAbstractTextDocumentLayout::PaintContext paint;
    paint.clip = QRectF(0, page * height, width, height);
    paint.palette = m_view->palette();
    paint.palette.setColor(QPalette::Text, Qt::black);
    // Set after the translation, because the rectangle is in document coordinates.
    painter->setClipRect(paint.clip);
    m_printDocument->documentLayout()->draw(painter, paint);
    painter->restore();
}

QString HelpView::title() const
{
    return m_header->title();
}

// An empty title falls back on the one in the document, so the text has to be set before this is
// called. The header's links are the path to the page in the contents tree and stay empty when the
// page is not listed there. Without any title the header is hidden.
void HelpView::setTitle(const QString &title, const QString &pageName)
{
    const QString shown = title.isEmpty() ? m_view->documentTitle() : title;
    QStringList trail;
    HelpContentsWidget *contents = helpSystem ? helpSystem->contentsPane() : nullptr;
    if (contents && !pageName.isEmpty())
        if (HelpContentsListItem *item = contents->findItemByURL(pageName))
            trail = contents->itemPath(item);
    m_header->setTitle(shown);
    m_header->setLinks(trail);
    m_header->setVisible(!shown.isEmpty());
}

// The list of the entries below the page's contents entry, for a page that asks for it with "<links".
QString HelpView::sectionLinks(const QString &page) const
{
    HelpContentsListItem *item = helpSystem ? helpSystem->contentsPane()->findItemByURL(page) : nullptr;
    if (!item)
        return QString();
    QString list;
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem *child = item->child(i);
        // Column 1 holds the link target, column 0 the label. Entries without a target cannot be
        // linked and are left out.
        if (child->text(1).isEmpty())
            continue;
        // The heading comes with the first usable entry, so a section without any gives an empty
        // string and the caller inserts nothing.
        if (list.isEmpty())
            list = QStringLiteral("<h5>In this section</h5><p><ul>");
        list += QStringLiteral("<li><a href=\"") + child->text(1) + QStringLiteral("\">") + escaped(child->text(0)) +
                QStringLiteral("</a></li>");
    }
    if (!list.isEmpty())
        list += QStringLiteral("</ul>");
    return list;
}

void HelpView::showPage(const QString &name, const QString &title)
{
    // Read once and kept, so that the wait cursor is taken off exactly when it was put on, even if
    // visibility changes in between. Override cursors stack, so each one needs its restore.
    const bool visible = isVisible();
    if (visible)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // Splits at the first '#': "guide/setup.htm#steps" becomes the path "guide/setup.htm" and the
    // anchor "steps".
    const qsizetype hash = name.indexOf(QLatin1Char('#'));
    QString path = hash < 0 ? name : name.left(hash);
    const QString anchor = hash < 0 ? QString() : name.mid(hash + 1);
    if (path.startsWith(QLatin1String("file:"))) {
        const QUrl url(path);
        path = url.isLocalFile() ? url.toLocalFile() : path.mid(6);
    }
    QString absolute = path;
    // A relative name is taken from the directory of the last page with an absolute path: with
    // "/doc" there, "guide/setup.htm" becomes "/doc/guide/setup.htm".
    if (!path.isEmpty() && QDir::isRelativePath(path) && !m_pageDirectory.isEmpty())
        absolute = m_pageDirectory.path() + QLatin1Char('/') + path;
    if (!absolute.isEmpty())
        absolute = QDir::cleanPath(absolute);

    // The page already on show is not read again; only its title and position are set. After
    // setText m_currentPage is null, so any named page is loaded, while a bare "#anchor" has an
    // empty path, which equals null, and just scrolls in the text on show.
    if (absolute != m_currentPage) {
        m_currentPage = absolute;
        QString text;
        // Done before the file is opened, so later relative names and the page's images resolve
        // against this directory even if the page itself cannot be shown.
        if (!QDir::isRelativePath(absolute)) {
            m_pageDirectory = Path(QFileInfo(absolute).absolutePath());
            m_view->setSearchPaths({m_pageDirectory.path()});
        }
        if (!path.isEmpty()) {
            const QFileInfo info(absolute);
            QFile file(absolute);
            if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
                text = notShownPage(QStringLiteral("Cannot open ") + absolute);
                emit message(QStringLiteral("Cannot open ") + absolute);
            } else if (info.size() > MaxPageBytes) {
                text = notShownPage(QStringLiteral("The page ") + absolute +
                                    QStringLiteral(" is too large to be shown here (%1 bytes).").arg(info.size()));
                emit message(QStringLiteral("Page too large: ") + absolute);
            } else {
                // as large as the page: a read of the most it may be would take that much memory
                const QByteArray bytes = file.read(info.size());
                QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
                // The decoder is not valid when the page names an encoding it does not support;
                // Latin-1 then maps each byte to some character, so the page still shows.
                text = decoder.isValid() ? QString(decoder.decode(bytes)) : QString::fromLatin1(bytes);
                if (text.contains(QLatin1String("<links"))) {
                    // The list goes in before the conditionals are applied, so they run over the
                    // finished text, and just before the end of the body.
                    const QString list = sectionLinks(absolute);
                    if (!list.isEmpty())
                        text.replace(QLatin1String("</body>"), list + QLatin1String("</body>"));
                }
                applyHelpConditionals(text);
            }
        }
        setViewText(text, QUrl::fromLocalFile(absolute));
    }
    setTitle(title, absolute);
    if (!anchor.isEmpty())
        m_view->scrollToAnchor(anchor);
    else
        m_view->moveCursor(QTextCursor::Start);
    if (visible)
        QApplication::restoreOverrideCursor();
}

void HelpView::setText(const QString &html, const QString &title, const QString &pageName)
{
    // Makes the next showPage load its page, even if it is the one that was on show before this
    // text.
    m_currentPage = QString();
    setViewText(html, QUrl());
    // The page name serves only to find the entry in the contents tree; nothing is read from it.
    setTitle(title, pageName.isEmpty() ? QString() : HelpSystem::resolveHelpURL(pageName));
}

// Highlights whole words that equal one of the given words, then moves to the first of them. With
// no match m_currentWord stays 0 and the view does not move.
void HelpView::findWords(const QStringList &words, bool caseSensitive)
{
    // No words: the highlights of before stay and the next one comes into view.
    if (words.isEmpty()) {
        findNextWord();
        return;
    }
    m_view->viewport()->setUpdatesEnabled(false);
    m_view->clearHighlights();
    QList<QPair<int, int>> matches;
    QTextDocument *doc = m_view->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // One byte for each character keeps i usable as an offset into the block.
        const QByteArray text = block.text().toLatin1();
        int i = 0;
        while (i < text.size()) {
            while (i < text.size() && !isHelpWordChar(text[i]))
                ++i;
            const int start = i;
            while (i < text.size() && isHelpWordChar(text[i]))
                ++i;
            if (i == start)
                continue;
            const QString word = QString::fromLatin1(text.mid(start, i - start));
            for (const QString &w : words) {
                if (word.compare(w, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0) {
                    // Offsets become document positions: a word in bytes 4 to 7 of a block at
                    // position 100 has start 4 and i 8, giving the range 104 to 108.
                    matches.append({block.position() + start, block.position() + i});
                    // One match is enough; a word listed twice must not add its range twice, or
                    // findNextWord would stop there twice.
                    break;
                }
            }
        }
    }
    m_view->addHighlights(matches);
    m_currentWord = 0;
    findNextWord();
    m_view->viewport()->setUpdatesEnabled(true);
}

void HelpView::findNextWord()
{
    const QList<QTextEdit::ExtraSelection> selections = m_view->extraSelections();
    if (selections.isEmpty())
        return;
    // Counts from 1 and wraps: with three highlights 0, 1, 2, 3 is followed by 1. The >= also
    // covers a find that has since left fewer highlights than m_currentWord.
    m_currentWord = m_currentWord >= selections.size() ? 1 : m_currentWord + 1;
    QTextCursor c = selections[m_currentWord - 1].cursor;
    // Drops the selection and keeps its start, so the word shows in its highlight colours and not
    // as selected text.
    c.setPosition(c.selectionStart());
    m_view->setTextCursor(c);
    m_view->ensureCursorVisible();
    m_view->viewport()->repaint();
}

void HelpView::setHelpTextSize(int pointSize)
{
    // A font needs a positive point size; other values leave the size as it is. Headings whose
    // size the page style fixes in points do not follow this one.
    if (pointSize <= 0)
        return;
    QFont font = m_view->font();
    font.setPointSize(pointSize);
    m_view->setFont(font);
}

QString HelpView::plainText() const
{
    return m_view->toPlainText();
}

QString HelpView::html() const
{
    return m_view->toHtml();
}

// Hands over functions that create the windows, so the code that calls them needs only the
// interface types. No window is made here; each is made with the parent passed at the time.
void installHelpWindowMakers()
{
    HelpWindowMakers makers;
    makers.helpView = [](QWidget *parent) -> HelpPageView * { return new HelpView(parent); };
    makers.pdfViewer = [](QWidget *parent) -> PdfDocumentView * { return new PDFViewer(parent); };
    setHelpWindowMakers(std::move(makers));
}
