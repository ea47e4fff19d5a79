#pragma once

#include "ide/app/HelpDisplay.h"
#include "ide/windows/tools/PdfDestinations.h"

#include <memory>

class PdfPages;

// A document window showing one PDF file a page at a time, opened at a page or a named
// destination. It checks nothing: a file that does not load leaves the window empty, and so does
// a missing pages module (bin/pdfpages.so of the installation).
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

    // The pages module the viewers load, in place of the installation's (the tests' build).
    static void setPagesModule(const QString &path);

private:
    std::unique_ptr<PdfPages> m_pages;
    QString m_fileName;
    PdfDestinations m_destinations;
    bool m_destinationsRead = false;
};
