/*
 * Shows a PDF through a page widget made by a module loaded at run time, and turns named
 * destinations into page numbers. The module is looked for when a viewer is built; without one the
 * viewer stays an empty frame with 0 pages. Opening a file hands it to the pages at once, but its
 * destinations are read only when a name is asked for. Callers count pages from 1, the pages and
 * the destination table from 0.
 */
#include "ide/windows/tools/PDFViewer.h"

#include "foundation/FileUtil.h"
#include "ide/windows/tools/PdfPages.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLibrary>

namespace {

QString &pagesModule()
{
    static QString path;
    return path;
}

// Loaded once and kept: the pages it makes run its code. A module not found is looked for again
// by the next viewer.
PdfPagesMaker pagesMaker()
{
    static PdfPagesMaker maker = nullptr;
    static std::unique_ptr<QLibrary> loaded;
    if (maker)
        return maker;
    const QString path = pagesModule().isEmpty() ? installDir() + QStringLiteral("/bin/" KESTRUN_PDF_PAGES_MODULE)
                                                 : pagesModule();
    auto library = std::make_unique<QLibrary>(path);
    maker = reinterpret_cast<PdfPagesMaker>(library->resolve(KESTRUN_PDF_PAGES_ENTRY));
    if (maker)
        loaded = std::move(library);
    else
        qWarning("PDFViewer: %s", qUtf8Printable(library->errorString()));
    return maker;
}

} // namespace

// Has no effect once a module has loaded, since pagesMaker() then returns its stored maker without
// looking at the path.
void PDFViewer::setPagesModule(const QString &path)
{
    pagesModule() = path;
}

PDFViewer::PDFViewer(QWidget *parent, const char *name) : PdfDocumentView(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    if (const PdfPagesMaker make = pagesMaker()) {
        m_pages.reset(make(this));
        layout->addWidget(m_pages->widget());
        setFocusProxy(m_pages->widget());
    }
}

PDFViewer::~PDFViewer() = default;

void PDFViewer::openFile(const QString &fileName)
{
    m_fileName = fileName;
    if (m_pages)
        m_pages->load(fileName);
    m_destinationsRead = false;
    setWindowTitle(QFileInfo(fileName).fileName());
}

int PDFViewer::pageCount() const
{
    return m_pages ? m_pages->pageCount() : 0;
}

void PDFViewer::setCurrentPage(int page)
{
    // Without a pages module the count is 0, so this check also keeps a null m_pages from being
    // used below.
    if (page < 1 || page > pageCount())
        return;
    m_pages->jump(page - 1);
}

void PDFViewer::setNamedDest(const QString &destination)
{
    // Read once per opened file, even when reading fails, so further names do not parse the file
    // again.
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
    return pageCount() > 0 ? m_pages->currentIndex() + 1 : 0;
}
