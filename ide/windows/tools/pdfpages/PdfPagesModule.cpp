// The module that brings the PDF libraries in: bin/pdfpages.so, loaded when the first PDF
// document is shown.

#include "ide/windows/tools/PdfPages.h"

#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>

namespace {

class ViewPages : public PdfPages
{
public:
    // Both children of the parent, the document first: it is deleted first, while the view that
    // follows its closing is still whole.
    explicit ViewPages(QWidget *parent) : m_document(new QPdfDocument(parent)), m_view(new QPdfView(parent))
    {
        m_view->setDocument(m_document);
        // Pages only, one at a time, as wide as the window.
        m_view->setPageMode(QPdfView::PageMode::SinglePage);
        m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    }

    QWidget *widget() override { return m_view; }
    void load(const QString &fileName) override { m_document->load(fileName); }
    int pageCount() const override { return m_document->pageCount(); }
    void jump(int index) override { m_view->pageNavigator()->jump(index, QPointF(), 0); }
    int currentIndex() const override { return m_view->pageNavigator()->currentPage(); }

private:
    QPdfDocument *m_document;
    QPdfView *m_view;
};

} // namespace

extern "C" Q_DECL_EXPORT PdfPages *kestrunMakePdfPages(QWidget *parent)
{
    return new ViewPages(parent);
}
