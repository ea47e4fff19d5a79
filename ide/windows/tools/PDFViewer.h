#pragma once

#include "ide/app/HelpDisplay.h"
#include "ide/windows/tools/PdfDestinations.h"

class QPdfDocument;
class QPdfView;

// A document window showing one PDF file a page at a time, opened at a page or a named
// destination. It checks nothing: a file that does not load leaves the window empty.
class PDFViewer : public PdfDocumentView
{
    Q_OBJECT

public:
    explicit PDFViewer(QWidget *parent = nullptr, const char *name = nullptr);
    ~PDFViewer() override;

    void openFile(const QString &fileName) override;
    QString fileName() const override { return m_fileName; }
    // Page 1 is the first; a page outside the document is not shown.
    void setCurrentPage(int page) override;
    // A name the document does not define changes nothing.
    void setNamedDest(const QString &destination) override;
    int currentPage() const override;
    int pageCount() const;

private:
    QPdfDocument *m_document = nullptr;
    QPdfView *m_view = nullptr;
    QString m_fileName;
    PdfDestinations m_destinations;
    bool m_destinationsRead = false;
};
