#pragma once

#include "ui/dialogs/PrintInterface.h"

#include <QDialog>
#include <QFont>
#include <QWidget>

#include <memory>

class PrintPreviewDialog;
class QPainter;
class QScrollBar;
class QStatusBar;
class QToolBar;
class QToolButton;

// The sheet of the preview: the print interface paints the current page into it, scaled to fit.
class PreviewWidget : public QWidget
{
public:
    explicit PreviewWidget(PrintPreviewDialog *dialog);

    QSize sizeHint() const override { return QSize(500, 580); }
    QScrollBar *scrollBar() const { return m_scrollBar; }
    void setContext(const PrintContext &context) { m_context = context; }
    // The font the view chose for its painter while measuring.
    void setPrintFont(const QFont &font) { m_printFont = font; }
    const PrintContext &context() const { return m_context; }
    // The sheet's rectangle in the widget.
    QRect sheetRect() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    PrintPreviewDialog *m_dialog;
    QScrollBar *m_scrollBar;
    PrintContext m_context;
    QFont m_printFont;
};

// Shows, one page at a time, what printing the view would put on paper, with the page settings
// of the environment.
class PrintPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    PrintPreviewDialog(PrintInterface *view, QWidget *parent = nullptr, const char *name = nullptr,
                       bool modal = false, Qt::WindowFlags flags = {});
    ~PrintPreviewDialog() override;

    int currentPage() const { return m_page; }
    const PrintContext &context() const { return m_context; }
    PreviewWidget *previewWidget() const { return m_preview; }
    QStatusBar *statusBar() const { return m_status; }
    QToolButton *firstButton() const { return m_first; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *lastButton() const { return m_last; }

public slots:
    void setPageNumber(int page);
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();

private:
    int pageCount() const;

    PrintInterface *m_view;
    PrintContext m_context;
    std::unique_ptr<QPainter> m_painter;
    PreviewWidget *m_preview;
    QToolButton *m_first;
    QToolButton *m_previous;
    QToolButton *m_next;
    QToolButton *m_last;
    QStatusBar *m_status = nullptr;
    int m_page = -1;
};
