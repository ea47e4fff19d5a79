#pragma once

#include "editors/diff/VerifyDump.h"
#include "ui/controls/TextLogWidget.h"

#include <QDialog>
#include <QWidget>

class QAction;

// A pane of a dump comparison: no caret, the rows' shading colours, as wide as its longest row.
class TextView : public TextLogWidget
{
    Q_OBJECT

public:
    explicit TextView(QWidget *parent);

    QSize sizeHint() const override;
    // The located row stays marked in both views, the one without focus too.
    bool showsSelection() const override { return true; }
};

// Two dumps of the same layout side by side, compared row by row.
class SimpleTextDiffWidget : public QWidget
{
    Q_OBJECT

public:
    SimpleTextDiffWidget(const QString &leftTitle, const QString &rightTitle, QWidget *parent);

    TextView *leftView() const { return m_left; }
    TextView *rightView() const { return m_right; }
    const VerifyRowComparison &comparison() const { return m_rows; }

public slots:
    void append(const QStringList &left, const QStringList &right);
    void locateCurrentDifferentLine();
    void locateNextDifferentLine();
    void locatePreviousDifferentLine();

protected slots:
    void setContentsPos(int x, int y);
    void selectionChanged();

private:
    TextView *m_left;
    TextView *m_right;
    VerifyRowComparison m_rows;
};

// The image's sections beside the same ranges read back from the target.
class VerifyDiffDialog : public QDialog
{
    Q_OBJECT

public:
    VerifyDiffDialog(const QString &leftTitle, const std::vector<const LoadFileSectionInterface *> &left,
                     const QString &rightTitle, const std::vector<const LoadFileSectionInterface *> &right,
                     int addressWidth, QWidget *parent);

    SimpleTextDiffWidget *comparisonWidget() const { return m_compare; }

    // Compares two byte ranges that start at the same address in a modal run.
    static void showRanges(QWidget *parent, const QString &leftTitle, const QByteArray &left,
                           const QString &rightTitle, const QByteArray &right, std::uint32_t address,
                           int addressWidth = 8);

private:
    SimpleTextDiffWidget *m_compare;
    QAction *m_next;
    QAction *m_previous;
};
