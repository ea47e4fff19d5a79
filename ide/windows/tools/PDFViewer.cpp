#include "ide/windows/tools/PDFViewer.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>

PDFViewer::PDFViewer(QWidget *parent, const char *name) : PdfDocumentView(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_document = new QPdfDocument(this);
    m_view = new QPdfView(this);
    m_view->setDocument(m_document);
    // Pages only, one at a time, as wide as the window.
    m_view->setPageMode(QPdfView::PageMode::SinglePage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
}

PDFViewer::~PDFViewer() = default;

void PDFViewer::openFile(const QString &fileName)
{
    m_fileName = fileName;
    m_document->load(fileName);
    m_destinationsRead = false;
    setWindowTitle(QFileInfo(fileName).fileName());
}

int PDFViewer::pageCount() const
{
    return m_document->pageCount();
}

void PDFViewer::setCurrentPage(int page)
{
    if (page < 1 || page > m_document->pageCount())
        return;
    m_view->pageNavigator()->jump(page - 1, QPointF(), 0);
}

void PDFViewer::setNamedDest(const QString &destination)
{
    if (!m_destinationsRead) {
        m_destinations.load(m_fileName);
        m_destinationsRead = true;
    }
    const int page = m_destinations.pageOf(destination.toUtf8());
    if (page >= 0)
        setCurrentPage(page + 1);
}

int PDFViewer::currentPage() const
{
    return m_document->pageCount() > 0 ? m_view->pageNavigator()->currentPage() + 1 : 0;
}
