/*
 * Shows two line lists in panes whose rows correspond one to one, optionally with a merge pane
 * between them. compare() runs the inherited diff(), writes both panes with padding rows, and
 * records for each difference its row range, its colour and the side kept, in lists that share one
 * index. Navigation, location and keeping act on the index m_current, so they do nothing useful
 * until compare() has filled those lists. The merge pane is rebuilt from the stored lines, blocks,
 * ranges and kept sides. Scrolling or selecting in one pane reaches the others through slots that
 * rely on sender().
 */
#include "editors/diff/DiffDisplayWidget.h"

#include "ui/widgets/VeskPopupMenu.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// The values are ANSI foreground colour codes, which appendNumberedLine writes into the escape
// sequence before the text. None of them is 0, so mergeRows can use 0 to mark padding.
enum Colour { Unchanged = 30, ChangedLine = 31, InsertedLine = 32, DeletedLine = 34 };

QLabel *legend(QWidget *parent, const QString &text, const QColor &colour)
{
    auto *label = new QLabel(QString(QChar(0x25A0)) + text, parent);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return label;
}

} // namespace

DiffTextView::DiffTextView(DiffDisplayWidget *viewer, const char *keepSlot)
    : TextLogWidget(viewer), m_viewer(viewer), m_keepSlot(keepSlot)
{
    setCaretStyle(CaretNone);
    setAlwaysShowHorizontalScrollBar(true);
    setKeepEscapesOnCopy(false);
}

// The number is right-aligned in m_numberWidth columns, and the space flag keeps a blank before
// it: 12 gives "  12 ", while 1234 gives " 1234 " and pushes the text one column to the right. The
// row switches back to the Unchanged colour before its newline, so its own colour does not run
// into the next row.
void DiffTextView::appendNumberedLine(int line, int colour, const QString &text)
{
    append(QString::asprintf("% *d ", m_numberWidth, line) + QStringLiteral("\x1b[1;%1;m").arg(colour) + text +
           QStringLiteral("\x1b[30;m\n"));
}

void DiffTextView::appendPaddingRow()
{
    append(QStringLiteral("\n"));
}

void DiffTextView::showRange(int start, int end)
{
    // The end position is column 0 of row end, so that row stays outside: 3 and 6 select rows 3, 4
    // and 5 and centre row 4.
    setSelection(TextLogPosition{start, 0}, TextLogPosition{end, 0});
    setContentsCenterLine((start + end) / 2);
}

void DiffTextView::contextMenuEvent(QContextMenuEvent *event)
{
    // exec() runs a nested event loop in which this pane, the menu's parent, can be destroyed and
    // take the menu with it. The QPointer is then null and the delete below does nothing.
    QPointer<VeskPopupMenu> menu = new VeskPopupMenu(this);
    addContextMenuItems(menu);
    const int differences = int(m_viewer->ranges().size());
    if (differences > 0) {
        menu->insertSeparator();
        if (differences >= 2) {
            menu->addAction(QStringLiteral("&Next Difference"), m_viewer, &DiffDisplayWidget::nextDifference);
            menu->addAction(QStringLiteral("P&revious Difference"), m_viewer, &DiffDisplayWidget::prevDifference);
        }
        menu->addAction(QStringLiteral("&Locate Difference"), m_viewer, &DiffDisplayWidget::locateDifference);
        // indexOfSlot returns -1 for a name that is no slot, which is how the merge pane goes
        // without this entry. The match is by text at run time: after renaming a slot the code
        // would still compile, but the entry would vanish. The entry acts on the viewer's current
        // difference, not on the row under the mouse.
        const int keep = m_viewer->metaObject()->indexOfSlot(m_keepSlot.constData());
        if (m_viewer->middlePane() && keep >= 0) {
            menu->insertSeparator();
            menu->addAction(QStringLiteral("&Keep Change"), m_viewer,
                            [viewer = m_viewer, keep] { viewer->metaObject()->method(keep).invoke(viewer); });
        }
    }
    menu->clearAccelerators();
    menu->exec(event->globalPos());
    delete menu;
    event->accept();
}

DiffDisplayWidget::DiffDisplayWidget(QWidget *parent, const char *name, Qt::WindowFlags flags, bool merge)
    : QWidget(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // The panes have to exist before the first call of panes() below, which tells from m_middle
    // whether there are two or three.
    m_left = new DiffTextView(this, "keepLeftChange()");
    if (merge)
        m_middle = new DiffTextView(this, "middle");
    m_right = new DiffTextView(this, "keepRightChange()");
    m_summary = new QLabel(this);
    m_summary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_deletedLegend = legend(this, QStringLiteral(" Deleted"), Qt::blue);
    m_changedLegend = legend(this, QStringLiteral(" Changed"), Qt::red);
    m_insertedLegend = legend(this, QStringLiteral(" Inserted"), Qt::darkGreen);
    for (DiffTextView *pane : panes()) {
        connect(pane, &TextLogWidget::contentsMoving, this, &DiffDisplayWidget::setContentsPos);
        connect(pane, &TextLogWidget::selectionChanged, this, &DiffDisplayWidget::selectionChanged);
    }
    viewSideBySide();
}

QString DiffDisplayWidget::summary() const
{
    return m_summary->text();
}

QList<DiffTextView *> DiffDisplayWidget::panes() const
{
    if (m_middle)
        return {m_left, m_middle, m_right};
    return {m_left, m_right};
}

// The per-difference lists are emptied together because they share one index. A locateDifference()
// still pending from compare() then finds no ranges and returns.
void DiffDisplayWidget::clear()
{
    for (DiffTextView *pane : panes())
        pane->clear();
    m_ranges.clear();
    m_colours.clear();
    m_kept.clear();
    m_first.clear();
    m_second.clear();
    m_changes.clear();
    m_current = 0;
    m_summary->clear();
}

void DiffDisplayWidget::compare(const QStringList &first, const QStringList &second)
{
    // diff() also leaves the blocks in m_changes, from which mergeRows works later.
    const QList<DiffChange> changes = diff(first, second);
    m_first = first;
    m_second = second;
    m_left->clear();
    m_right->clear();
    if (changes.isEmpty())
        m_summary->setText(QStringLiteral("Files are identical"));
    else if (changes.size() == 1)
        m_summary->setText(QStringLiteral("Files have 1 difference"));
    else
        m_summary->setText(QStringLiteral("Files have %1 differences").arg(changes.size()));
    for (DiffTextView *pane : panes())
        pane->setAutoScroll(false);
    m_ranges.clear();
    m_colours.clear();

    m_left->beginUpdate();
    m_right->beginUpdate();
    // l0 and l1 are the next lines to write on the left and right, and r counts the rows written
    // on the left. After each block both panes hold the same number of rows, which is why one
    // range can serve every pane.
    int l0 = 1;
    int l1 = 1;
    int r = 0;
    for (const DiffChange &c : changes) {
        m_colours << (c.kind == DiffChange::Inserted ? QColor(Qt::darkGreen)
                      : c.kind == DiffChange::Deleted ? QColor(Qt::blue)
                                                      : QColor(Qt::red));
        for (; l0 < c.leftFirst; ++l0, ++r)
            m_left->appendNumberedLine(l0, Unchanged, first[l0 - 1]);
        for (; l1 < c.rightFirst; ++l1)
            m_right->appendNumberedLine(l1, Unchanged, second[l1 - 1]);
        QPair<int, int> range;
        if (c.kind == DiffChange::Deleted) {
            range.first = r;
            for (; l0 <= c.leftLast; ++l0, ++r)
                m_left->appendNumberedLine(l0, DeletedLine, first[l0 - 1]);
            range.second = r;
            // For a deletion, rightFirst is the unchanged line before the gap, and the loop above
            // stops short of it; it has to be written before the padding. Comparing a, b, c with
            // a, c gives leftFirst 2 and rightFirst 1: the left shows b on row 1, the right writes
            // a on row 0 and then one padding row. With rightFirst 0 nothing precedes the gap.
            if (c.rightFirst != 0) {
                m_right->appendNumberedLine(c.rightFirst, Unchanged, second[c.rightFirst - 1]);
                l1 = c.rightFirst + 1;
            }
            for (int i = c.leftFirst; i <= c.leftLast; ++i)
                m_right->appendPaddingRow();
        } else if (c.kind == DiffChange::Changed) {
            range.first = r;
            const int leftCount = c.leftLast - c.leftFirst + 1;
            const int rightCount = c.rightLast - c.rightFirst + 1;
            for (; l0 <= c.leftLast; ++l0)
                m_left->appendNumberedLine(l0, ChangedLine, first[l0 - 1]);
            for (; l1 <= c.rightLast; ++l1)
                m_right->appendNumberedLine(l1, ChangedLine, second[l1 - 1]);
            // At most one of these two loops runs. With 2 lines on the left and 5 on the right,
            // the left gets 3 padding rows and r grows by 5.
            for (int i = leftCount; i < rightCount; ++i)
                m_left->appendPaddingRow();
            for (int i = rightCount; i < leftCount; ++i)
                m_right->appendPaddingRow();
            r += qMax(leftCount, rightCount);
            range.second = r;
        } else {
            for (; l1 <= c.rightLast; ++l1)
                m_right->appendNumberedLine(l1, InsertedLine, second[l1 - 1]);
            // As with a deletion, but on the left: the unchanged line before the insertion has to
            // be written and counted in r before the range starts, or the range would begin one
            // row too early.
            if (c.leftFirst != 0) {
                m_left->appendNumberedLine(c.leftFirst, Unchanged, first[c.leftFirst - 1]);
                l0 = c.leftFirst + 1;
                ++r;
            }
            range.first = r;
            for (int i = c.rightFirst; i <= c.rightLast; ++i, ++r)
                m_left->appendPaddingRow();
            range.second = r;
        }
        m_ranges << range;
    }
    // The lines after the last block match in pairs and need no padding. Without differences these
    // two loops write everything.
    for (; l0 <= first.size(); ++l0)
        m_left->appendNumberedLine(l0, Unchanged, first[l0 - 1]);
    for (; l1 <= second.size(); ++l1)
        m_right->appendNumberedLine(l1, Unchanged, second[l1 - 1]);
    m_left->endUpdate();
    m_right->endUpdate();
    // mergeRows stops at the shortest of its lists, so m_kept needs its full size before the merge
    // pane is filled.
    m_kept = QList<Kept>(m_ranges.size(), NotKept);
    fillMiddlePane();

    m_current = 0;
    // Locating waits for the event loop, so a caller that compares while still being constructed,
    // as DiffDialog does, has finished by then. The call is tied to this widget and is dropped if
    // the widget is destroyed first.
    if (m_ranges.isEmpty())
        emit note(QStringLiteral("Files are identical"));
    else
        QTimer::singleShot(0, this, &DiffDisplayWidget::locateDifference);
}

void DiffDisplayWidget::locateDifference()
{
    if (m_ranges.isEmpty() || m_current < 0 || m_current >= m_ranges.size())
        return;
    const QPair<int, int> range = m_ranges[m_current];
    for (DiffTextView *pane : panes())
        pane->showRange(range.first, range.second);
    // The kind of difference is read back from its colour, so the colours tested here must stay
    // the same as those compare() stores.
    const QColor colour = m_colours[m_current];
    if (colour == QColor(Qt::blue))
        emit message(QStringLiteral("Lines deleted"));
    else if (colour == QColor(Qt::darkGreen))
        emit message(QStringLiteral("Lines inserted"));
    else
        emit message(QStringLiteral("Lines changed"));
}

void DiffDisplayWidget::nextDifference()
{
    if (!m_ranges.isEmpty() && m_current < m_ranges.size() - 1) {
        ++m_current;
        locateDifference();
    } else {
        emit note(QStringLiteral("No more differences"));
    }
}

void DiffDisplayWidget::prevDifference()
{
    if (m_current > 0) {
        --m_current;
        locateDifference();
    } else {
        emit note(QStringLiteral("No previous differences"));
    }
}

void DiffDisplayWidget::keepLeftChange()
{
    keepChange(KeptLeft);
}

void DiffDisplayWidget::keepRightChange()
{
    keepChange(KeptRight);
}

// Keeping again replaces the side kept before.
void DiffDisplayWidget::keepChange(Kept side)
{
    // m_kept is empty until a comparison finds a difference, so the range check also covers a call
    // made before that.
    if (!m_middle || m_current < 0 || m_current >= m_kept.size())
        return;
    m_kept[m_current] = side;
    const int column = m_left->leftColumn();
    const int line = m_left->topLine();
    // Refilled where it stood, without moving the other panes.
    const QSignalBlocker block(m_middle);
    fillMiddlePane();
    const QPair<int, int> range = m_ranges[m_current];
    m_middle->setSelection(TextLogPosition{range.first, 0}, TextLogPosition{range.second, 0});
    m_middle->setContentsPos(column, line);
}

namespace {

// One row of the merge pane: a merged line with its colour code, or padding (colour 0).
struct MergeRow
{
    int colour;
    QString text;
};

// The merge pane's rows, parallel to the rows of the other two: outside the blocks the left's
// (unchanged) lines, in a block the kept side's lines padded to the block's height.
template <typename Kept>
QList<MergeRow> mergeRows(const QList<DiffChange> &changes, const QList<QPair<int, int>> &ranges,
                          const QList<Kept> &kept, const QStringList &first, const QStringList &second)
{
    QList<MergeRow> rows;
    int l0 = 1;
    for (qsizetype i = 0; i < changes.size() && i < ranges.size() && i < kept.size(); ++i) {
        const DiffChange &c = changes[i];
        const QPair<int, int> range = ranges[i];
        // Unchanged lines are copied from the left up to the row where the block starts in the
        // other panes.
        while (rows.size() < range.first && l0 <= first.size())
            rows.append({Unchanged, first[l0++ - 1]});
        const int before = int(rows.size());
        // Kept(0) and Kept(1) are KeptLeft and KeptRight. The enum is private to the widget, so
        // this free function gets it by template deduction and compares by number. Keeping the
        // left of an insertion, or the right of a deletion, adds no lines and leaves the block as
        // padding.
        if (kept[i] == Kept(0) && c.kind != DiffChange::Inserted) {
            for (int l = c.leftFirst; l <= c.leftLast; ++l)
                rows.append({c.kind == DiffChange::Deleted ? DeletedLine : ChangedLine, first[l - 1]});
        } else if (kept[i] == Kept(1) && c.kind != DiffChange::Deleted) {
            for (int l = c.rightFirst; l <= c.rightLast; ++l)
                rows.append({c.kind == DiffChange::Inserted ? InsertedLine : ChangedLine, second[l - 1]});
        }
        // A changed block with 2 left and 3 right lines is 3 rows high: keeping the left adds one
        // padding row, keeping neither adds three.
        while (rows.size() < before + (range.second - range.first))
            rows.append({0, QString()});
        // The block's left lines are passed over whether kept or not. An insertion has none, and
        // l0 already stands behind the line before it.
        if (c.kind != DiffChange::Inserted)
            l0 = c.leftLast + 1;
    }
    while (l0 <= first.size())
        rows.append({Unchanged, first[l0++ - 1]});
    return rows;
}

} // namespace

void DiffDisplayWidget::fillMiddlePane()
{
    if (!m_middle)
        return;
    m_middle->beginUpdate();
    m_middle->clear();
    // Only real lines are counted, so the numbers are those of the merged text and can differ from
    // both sides.
    int number = 0;
    for (const MergeRow &row : mergeRows(m_changes, m_ranges, m_kept, m_first, m_second)) {
        if (row.colour)
            m_middle->appendNumberedLine(++number, row.colour, row.text);
        else
            m_middle->appendPaddingRow();
    }
    m_middle->endUpdate();
}

QStringList DiffDisplayWidget::mergedLines() const
{
    QStringList lines;
    if (!m_middle)
        return lines;
    // The colour, not the text, tells a line from padding, so empty lines of the merged text are
    // retained.
    for (const MergeRow &row : mergeRows(m_changes, m_ranges, m_kept, m_first, m_second))
        if (row.colour)
            lines << row.text;
    return lines;
}

void DiffDisplayWidget::addLegendRow(QBoxLayout *top)
{
    top->addSpacing(5);
    auto *legends = new QHBoxLayout;
    legends->setSpacing(10);
    legends->addWidget(m_deletedLegend);
    legends->addWidget(m_changedLegend);
    legends->addWidget(m_insertedLegend);
    legends->addStretch(10);
    legends->addWidget(m_summary);
    top->addLayout(legends);
}

void DiffDisplayWidget::viewSideBySide()
{
    // A widget accepts a new layout only once the old one is gone. Deleting the layout leaves the
    // panes and labels alive as children of this widget, ready to be placed again.
    delete layout();
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->addWidget(m_left);
    row->addSpacing(15);
    if (m_middle) {
        row->addWidget(m_middle);
        row->addSpacing(15);
    }
    row->addWidget(m_right);
    top->addLayout(row);
    addLegendRow(top);
}

void DiffDisplayWidget::viewAboveAndBelow()
{
    delete layout();
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_left);
    top->addSpacing(15);
    if (m_middle) {
        top->addWidget(m_middle);
        top->addSpacing(15);
    }
    top->addWidget(m_right);
    addLegendRow(top);
}

// The pane that scrolled is the sender and is left alone; in a direct call sender() is null and
// every pane moves. Signals of the others are blocked, since their own contentsMoving would lead
// back here. The updates end only after all panes have moved.
void DiffDisplayWidget::setContentsPos(int x, int y)
{
    const QList<DiffTextView *> all = panes();
    for (DiffTextView *pane : all)
        pane->beginUpdate();
    for (DiffTextView *other : all) {
        if (other == sender())
            continue;
        const QSignalBlocker block(other);
        other->setContentsPos(x, y);
    }
    for (DiffTextView *pane : all)
        pane->endUpdate(TextLogWidget::UpdateRepaintNow);
}

void DiffDisplayWidget::selectionChanged()
{
    for (DiffTextView *other : panes()) {
        if (other == sender())
            continue;
        // Without the block, a selectionChanged from the pane being cleared would come back here
        // and clear the pane the user is selecting in.
        const QSignalBlocker block(other);
        other->clearSelection();
    }
}
