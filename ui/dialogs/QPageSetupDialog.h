#pragma once

#include <QDialog>
#include <QPageLayout>

class QButtonGroup;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;

// A small drawing of the sheet with its margins (in millimetres) and a shadow.
class QPagePreviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit QPagePreviewWidget(QWidget *parent = nullptr);

    int leftMargin() const { return m_left; }
    int rightMargin() const { return m_right; }
    int topMargin() const { return m_top; }
    int bottomMargin() const { return m_bottom; }
    QPageLayout::Orientation orientation() const { return m_orientation; }
    int pageSize() const { return m_pageSize; }

    // The sheet's rectangle in the widget, and the margin frame inside it (null when the margins
    // leave no room).
    QRect sheetRect() const;
    QRect marginRect() const;

public slots:
    void setLeftMargin(int mm);
    void setRightMargin(int mm);
    void setTopMargin(int mm);
    void setBottomMargin(int mm);
    void setOrientation(QPageLayout::Orientation orientation);
    void setPageSize(int pageSize);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_left = 15, m_right = 15, m_top = 15, m_bottom = 15;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    int m_pageSize = 0;
};

// The toolkit's print support has a class of this name too: ours lives in a namespace of its own, so
// its vtable and members never bind to the toolkit's in a program that loads both.
namespace kestrunui {

// Paper size, orientation and margins for printing. It holds no settings: the page setup command
// fills it from the printing settings and stores the accessors' values when it is accepted.
class QPageSetupDialog : public QDialog
{
    Q_OBJECT

public:
    QPageSetupDialog(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                     Qt::WindowFlags flags = {});

    QPageLayout::Orientation orientation() const;
    int leftMargin() const;
    int rightMargin() const;
    int topMargin() const;
    int bottomMargin() const;
    int pageSize() const { return m_pageSize; }

    QPagePreviewWidget *preview() const { return m_preview; }

    // The name of the default printer: $PRINTER, $LPDEST or the printing system's default.
    static QString defaultPrinterName();

public slots:
    void setLeftMargin(int mm);
    void setRightMargin(int mm);
    void setTopMargin(int mm);
    void setBottomMargin(int mm);
    void setOrientation(QPageLayout::Orientation orientation);
    void setPageSize(int pageSize);

protected slots:
    void paperSizeChanged(int pageSize);
    void updatePreview();

private:
    QComboBox *m_paperSize;
    QComboBox *m_paperSource;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    QSpinBox *m_leftSpin;
    QSpinBox *m_rightSpin;
    QSpinBox *m_topSpin;
    QSpinBox *m_bottomSpin;
    QPagePreviewWidget *m_preview;
    int m_pageSize = 0;
};

} // namespace kestrunui

using kestrunui::QPageSetupDialog;
