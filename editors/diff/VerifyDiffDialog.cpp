#include "editors/diff/VerifyDiffDialog.h"

#include "ui/base/EmbeddedIcons.h"
#include "ui/widgets/VeskToolBar.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolBar>

TextView::TextView(QWidget *parent) : TextLogWidget(parent)
{
    setCaretStyle(CaretNone);
    setAlwaysShowHorizontalScrollBar(true);
    setKeepEscapesOnCopy(false);
    setAutoScroll(false);
    setPaletteColor(5, false, QColor(240, 240, 240));
    setPaletteColor(6, false, Qt::gray);
}

QSize TextView::sizeHint() const
{
    return QSize(contentsSizeHint().width(), TextLogWidget::sizeHint().height());
}

SimpleTextDiffWidget::SimpleTextDiffWidget(const QString &leftTitle, const QString &rightTitle, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    QFont font(QStringLiteral("Courier New"), 8);
    font.setBold(true);
    TextView **views[] = {&m_left, &m_right};
    const QString titles[] = {leftTitle, rightTitle};
    for (int side = 0; side < 2; ++side) {
        auto *column = new QVBoxLayout;
        column->setSpacing(2);
        auto *label = new QLabel(titles[side], this);
        label->setFont(font);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
        auto *view = new TextView(this);
        view->setFont(font);
        column->addWidget(view);
        row->addLayout(column);
        *views[side] = view;
        connect(view, &TextLogWidget::contentsMoving, this, &SimpleTextDiffWidget::setContentsPos);
        connect(view, &TextLogWidget::selectionChanged, this, &SimpleTextDiffWidget::selectionChanged);
    }
    QTimer::singleShot(0, this, &SimpleTextDiffWidget::locateNextDifferentLine);
}

void SimpleTextDiffWidget::append(const QStringList &left, const QStringList &right)
{
    const auto rows = m_rows.append(left, right);
    m_left->appendLines(rows.first);
    m_right->appendLines(rows.second);
}

void SimpleTextDiffWidget::locateCurrentDifferentLine()
{
    const int row = m_rows.currentRow();
    for (TextView *view : {m_left, m_right}) {
        view->setContentsCenterLine(row);
        view->setSelection(TextLogPosition{row, 0}, TextLogPosition{row + 1, 0});
    }
}

void SimpleTextDiffWidget::locateNextDifferentLine()
{
    m_rows.next();
    locateCurrentDifferentLine();
}

void SimpleTextDiffWidget::locatePreviousDifferentLine()
{
    m_rows.previous();
    locateCurrentDifferentLine();
}

void SimpleTextDiffWidget::setContentsPos(int x, int y)
{
    m_left->beginUpdate();
    m_right->beginUpdate();
    TextView *other = sender() == m_right ? m_left : m_right;
    {
        const QSignalBlocker block(other);
        other->setContentsPos(x, y);
    }
    m_left->endUpdate(TextLogWidget::UpdateRepaintNow);
    m_right->endUpdate(TextLogWidget::UpdateRepaintNow);
}

void SimpleTextDiffWidget::selectionChanged()
{
    TextView *other = sender() == m_right ? m_left : m_right;
    const QSignalBlocker block(other);
    other->clearSelection();
}

VerifyDiffDialog::VerifyDiffDialog(const QString &leftTitle, const std::vector<const LoadFileSectionInterface *> &left,
                                   const QString &rightTitle,
                                   const std::vector<const LoadFileSectionInterface *> &right, int addressWidth,
                                   QWidget *parent)
    : QDialog(parent)
{
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(QStringLiteral("Text Difference Toolbar"), this);
    setUpWindowToolBar(bar, QStringLiteral("text-difference-toolbar"));
    m_compare = new SimpleTextDiffWidget(leftTitle, rightTitle, this);

    auto action = [this](const char *name, const char *text, const char *menuText, QPixmap *icon, const char *tip,
                         const char *help) {
        auto *a = new QAction(QIcon(*icon), QString::fromLatin1(menuText), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setIconText(QString::fromLatin1(text));
        a->setToolTip(QString::fromLatin1(text));
        a->setStatusTip(QString::fromLatin1(tip));
        a->setWhatsThis(QString::fromLatin1(help));
        return a;
    };
    m_next = action("verify-diff-dialog-next-difference", "Next Difference", "&Next Difference", iconMoveDown(),
                    "Display the next difference.",
                    "<b>Next Difference</b><p>Displays the next line containing a difference.");
    m_previous = action("verify-diff-dialog-previous-difference", "Previous Difference", "&Previous Difference",
                        iconMoveUp(), "Display the previous difference.",
                        "<b>Previous Difference</b><p>Displays the previous line containing a difference.");
    connect(m_next, &QAction::triggered, m_compare, &SimpleTextDiffWidget::locateNextDifferentLine);
    connect(m_previous, &QAction::triggered, m_compare, &SimpleTextDiffWidget::locatePreviousDifferentLine);
    bar->addAction(m_next);
    bar->addAction(m_previous);
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *barRow = new QHBoxLayout;
    barRow->addWidget(bar);
    barRow->addStretch(99);
    top->addLayout(barRow);
    top->addWidget(m_compare);

    m_compare->append(VerifyDump::dumpSections(left, 16, addressWidth),
                      VerifyDump::dumpSections(right, 16, addressWidth));
}

void VerifyDiffDialog::showRanges(QWidget *parent, const QString &leftTitle, const QByteArray &left,
                                  const QString &rightTitle, const QByteArray &right, std::uint32_t address,
                                  int addressWidth)
{
    const StandardLoadFileSection a("", address, std::uint32_t(left.size()),
                                    reinterpret_cast<const std::uint8_t *>(left.constData()));
    const StandardLoadFileSection b("", address, std::uint32_t(right.size()),
                                    reinterpret_cast<const std::uint8_t *>(right.constData()));
    VerifyDiffDialog dialog(leftTitle, {&a}, rightTitle, {&b}, addressWidth, parent);
    dialog.exec();
}
