#include "ide/windows/tools/HelpView.h"

#include "ide/windows/tools/HelpHeader.h"
#include "ide/windows/tools/HelpPanes.h"
#include "ide/windows/tools/HelpSystem.h"
#include "ide/windows/tools/PDFViewer.h"
#include "ui/settings/EnvironmentSettings.h"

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

QString notShownPage(const QString &reason)
{
    return QStringLiteral("<html><body><p>") + escaped(reason) + QStringLiteral("</p></body></html>");
}

} // namespace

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
        const QString link = m_pressedAnchor.isEmpty() ? url.toString() : m_pressedAnchor;
        m_pressedAnchor.clear();
        emit linkClicked(link);
    });
}

void HTMLView::mousePressEvent(QMouseEvent *event)
{
    m_pressedAnchor = anchorAt(event->position().toPoint());
    QTextBrowser::mousePressEvent(event);
}

void HTMLView::mouseMoveEvent(QMouseEvent *event)
{
    const QString anchor = anchorAt(event->position().toPoint());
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
    setFocusProxy(m_view);
    connect(m_view, &HTMLView::linkClicked, this, &HelpPageView::linkClicked);
    connect(m_view, &HTMLView::highlightedLink, this, &HelpPageView::highlighted);
    connect(m_view, &HTMLView::contextMenuRequested, this, &HelpPageView::contextMenuRequested);
    connect(m_header, &HelpHeader::linkClicked, this, &HelpPageView::linkClicked);
    connect(m_header, &HelpHeader::linkHighlighted, this, &HelpPageView::highlighted);
    m_header->setFocusProxy(m_view);
}

HelpView::~HelpView() = default;

void HelpView::preparePrinting(const PrintContext &context)
{
    m_print = context;
}

int HelpView::layoutPages(const PrintContext &context)
{
    m_print = context;
    m_printDocument.reset(m_view->document()->clone());
    QTextDocument *document = m_printDocument.get();
    if (context.metrics)
        document->documentLayout()->setPaintDevice(context.metrics);
    document->setDefaultFont(m_view->font());
    // Links print black, underlined as the help browser shows them.
    EnvironmentPropertyValue *underline =
        environmentSettings ? environmentSettings->value(EnvironmentSetting::UnderlineWebLinks) : nullptr;
    const bool underlined = !underline || underline->boolValue();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isAnchor())
                continue;
            QTextCursor cursor(document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            QTextCharFormat format;
            format.setForeground(Qt::black);
            format.setFontUnderline(underlined);
            cursor.mergeCharFormat(format);
        }
    }
    const QSize page = context.printableArea.size();
    document->setPageSize(QSizeF(page.width(), page.height()));
    return pageCount();
}

int HelpView::pageCount()
{
    const int height = m_print.printableArea.height();
    if (!m_printDocument || height <= 0 || m_printDocument->isEmpty())
        return 0;
    const int documentHeight = int(m_printDocument->documentLayout()->documentSize().height());
    return (documentHeight + height - 1) / height;
}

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
    painter->setClipRect(paint.clip);
    m_printDocument->documentLayout()->draw(painter, paint);
    painter->restore();
}

QString HelpView::title() const
{
    return m_header->title();
}

void HelpView::setTitle(const QString &title, const QString &pageName)
{
    const QString shown = title.isEmpty() ? m_view->documentTitle() : title;
    QStringList trail;
    if (helpContentsWindow && !pageName.isEmpty())
        if (HelpContentsListItem *item = helpContentsWindow->findItemByURL(pageName))
            trail = helpContentsWindow->itemPath(item);
    m_header->setTitle(shown);
    m_header->setLinks(trail);
    m_header->setVisible(!shown.isEmpty());
}

// The list of the entries below the page's contents entry, for a page that asks for it with "<links".
QString HelpView::sectionLinks(const QString &page) const
{
    HelpContentsListItem *item = helpContentsWindow ? helpContentsWindow->findItemByURL(page) : nullptr;
    if (!item)
        return QString();
    QString list;
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem *child = item->child(i);
        if (child->text(1).isEmpty())
            continue;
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
    const bool visible = isVisible();
    if (visible)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    const qsizetype hash = name.indexOf(QLatin1Char('#'));
    QString path = hash < 0 ? name : name.left(hash);
    const QString anchor = hash < 0 ? QString() : name.mid(hash + 1);
    if (path.startsWith(QLatin1String("file:"))) {
        const QUrl url(path);
        path = url.isLocalFile() ? url.toLocalFile() : path.mid(6);
    }
    QString absolute = path;
    if (!path.isEmpty() && QDir::isRelativePath(path) && !m_pageDirectory.isEmpty())
        absolute = m_pageDirectory.path() + QLatin1Char('/') + path;
    if (!absolute.isEmpty())
        absolute = QDir::cleanPath(absolute);

    if (absolute != m_currentPage) {
        m_currentPage = absolute;
        QString text;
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
                text = decoder.isValid() ? QString(decoder.decode(bytes)) : QString::fromLatin1(bytes);
                if (text.contains(QLatin1String("<links"))) {
                    const QString list = sectionLinks(absolute);
                    if (!list.isEmpty())
                        text.replace(QLatin1String("</body>"), list + QLatin1String("</body>"));
                }
                applyHelpConditionals(text);
            }
        }
        m_view->setUpdatesEnabled(false);
        m_view->document()->setBaseUrl(QUrl::fromLocalFile(absolute));
        m_view->setHtml(text);
        m_view->setUpdatesEnabled(true);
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
    m_currentPage = QString();
    m_view->setUpdatesEnabled(false);
    m_view->document()->setBaseUrl(QUrl());
    m_view->setHtml(html);
    m_view->setUpdatesEnabled(true);
    setTitle(title, pageName.isEmpty() ? QString() : HelpSystem::resolveHelpURL(pageName));
}

void HelpView::findWords(const QStringList &words, bool caseSensitive)
{
    QList<QTextEdit::ExtraSelection> selections;
    QTextCharFormat format;
    format.setBackground(QColor(Qt::darkBlue));
    format.setForeground(QColor(Qt::white));
    QTextDocument *doc = m_view->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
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
                    QTextEdit::ExtraSelection s;
                    s.format = format;
                    s.cursor = QTextCursor(doc);
                    s.cursor.setPosition(block.position() + start);
                    s.cursor.setPosition(block.position() + i, QTextCursor::KeepAnchor);
                    selections.append(s);
                    break;
                }
            }
        }
    }
    m_view->setExtraSelections(selections);
    m_currentWord = 0;
    findNextWord();
}

void HelpView::findNextWord()
{
    const QList<QTextEdit::ExtraSelection> selections = m_view->extraSelections();
    if (selections.isEmpty())
        return;
    m_currentWord = m_currentWord >= selections.size() ? 1 : m_currentWord + 1;
    QTextCursor c = selections[m_currentWord - 1].cursor;
    c.setPosition(c.selectionStart());
    m_view->setTextCursor(c);
    m_view->ensureCursorVisible();
    m_view->viewport()->repaint();
}

void HelpView::setHelpTextSize(int pointSize)
{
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

void installHelpWindowMakers()
{
    HelpWindowMakers makers;
    makers.helpView = [](QWidget *parent) -> HelpPageView * { return new HelpView(parent); };
    makers.pdfViewer = [](QWidget *parent) -> PdfDocumentView * { return new PDFViewer(parent); };
    setHelpWindowMakers(std::move(makers));
}
