#pragma once

class QString;
class QWidget;

// The pages of one PDF document shown a page at a time, as wide as their widget. The PDF
// libraries stay out of the program until a document is first shown: this comes from a module
// beside it (bin/pdfpages.so), loaded then.
class PdfPages
{
public:
    virtual ~PdfPages() = default;
    // The view, a child of the parent it was made with.
    virtual QWidget *widget() = 0;
    virtual void load(const QString &fileName) = 0;
    virtual int pageCount() const = 0;
    // index: 0 for the first page.
    virtual void jump(int index) = 0;
    virtual int currentIndex() const = 0;
};

// The module's one entry.
using PdfPagesMaker = PdfPages *(*)(QWidget *parent);
#define KESTRUN_PDF_PAGES_ENTRY "kestrunMakePdfPages"
#define KESTRUN_PDF_PAGES_MODULE "pdfpages.so"
