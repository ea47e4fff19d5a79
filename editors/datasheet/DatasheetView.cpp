#include "editors/datasheet/DatasheetView.h"

#include "ui/controls/VeskListView.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int kLineStep = 20;

} // namespace

// ---- the page

DatasheetPane::DatasheetPane(QWidget *parent)
    : QAbstractScrollArea(parent),
      m_bitNumberFont(font().family(), 6),
      m_bitNameFont(QStringLiteral("Arial,helvetica,Courier New,courier"), 9),
      m_titleFont(QStringLiteral("Arial,helvetica"), 10)
{
    m_titleFont.setWeight(QFont::Bold);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(kLineStep);
    horizontalScrollBar()->setSingleStep(kLineStep);
}

DatasheetPane::~DatasheetPane() = default;

bool DatasheetPane::loadRegisters(const QDomDocument &document, VeskListView *list)
{
    const QFontMetrics title(m_titleFont);
    const QFontMetrics names(m_bitNameFont);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    int height = 0;
    m_registers = DatasheetLayout::loadRegisters(
        document, title.lineSpacing(), [&names](const QString &name) { return names.horizontalAdvance(name); },
        &height);
    m_height = height;
    if (list) {
        for (const DatasheetRegister &r : m_registers) {
            if (r.group.isEmpty())
                continue;
            const QList<QTreeWidgetItem *> found =
                list->findItems(r.group, Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive, 0);
            QTreeWidgetItem *group = found.value(0);
            if (!group)
                group = new QTreeWidgetItem(list, QStringList(r.group));
            new DatasheetItem(group, r.name, r.top);
        }
    }
    updateScrollBars();
    viewport()->update();
    return true;
}

void DatasheetPane::updateScrollBars()
{
    const QSize page = contentsSize();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, qMax(0, page.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, qMax(0, page.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

void DatasheetPane::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void DatasheetPane::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const int dx = horizontalScrollBar()->value();
    const int dy = verticalScrollBar()->value();
    const QRect area = event->rect().translated(dx, dy);
    p.translate(-dx, -dy);
    drawContents(p, area.x(), area.y(), area.width(), area.height());
}

void DatasheetPane::drawContents(QPainter &p, int cx, int cy, int cw, int ch)
{
    p.fillRect(QRect(cx, cy, cw, ch), Qt::white);
    const QPalette &pal = palette();
    const int ls = QFontMetrics(m_titleFont).lineSpacing();
    for (const DatasheetRegister &e : m_registers) {
        if (e.top < cy - e.rowHeight - 40 || e.top > cy + ch + 40)
            continue;
        p.setFont(m_titleFont);
        p.setPen(pal.color(QPalette::Text));
        p.drawText(QRect(QPoint(10, e.top), QPoint(249, e.top + 19)), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("%1   %2").arg(e.name, e.access));
        p.setPen(pal.color(QPalette::Dark));
        p.drawText(QRect(QPoint(10, e.top + ls), QPoint(249, e.top + ls + 19)), Qt::AlignLeft | Qt::AlignTop, e.start);
        const int yb = e.top + 2 * ls;
        const int cwBit = e.columnWidth;
        for (int i = 0; i < e.width;) {
            const int k = e.width - 1 - i;
            // A box never runs past bit 0.
            const int span = qBound(1, e.bitSpan[size_t(k)], e.width - i);
            const int x1 = 10 + i * cwBit;
            const int x2 = x1 + span * cwBit;
            const QRect box(QPoint(x1, yb), QPoint(x2, yb + e.rowHeight - 1));
            const bool named = !e.bitName[size_t(k)].isEmpty();
            const QColor fill = named ? pal.color(QPalette::Midlight) : pal.color(QPalette::Midlight).lighter(110);
            p.fillRect(box, fill);
            p.setPen(pal.color(QPalette::Dark));
            p.drawRect(box.adjusted(0, 0, -1, -1));
            for (int j = i + 1; j <= i + span - 1; ++j) {
                const int x = 10 + j * cwBit;
                p.drawLine(x, yb + e.rowHeight - 5, x, yb + e.rowHeight - 1);
            }
            p.setFont(m_bitNameFont);
            p.setPen(pal.color(QPalette::Text));
            if (e.bitNameWidth[size_t(k)] + 10 <= span * cwBit) {
                p.drawText(box, Qt::AlignCenter | Qt::TextHideMnemonic, e.bitName[size_t(k)]);
            } else {
                p.save();
                p.translate(box.center());
                p.rotate(90);
                const QRect turned(-box.height() / 2, -box.width() / 2, box.height(), box.width());
                p.drawText(turned, Qt::AlignCenter | Qt::TextHideMnemonic, e.bitName[size_t(k)]);
                p.restore();
            }
            QRect numbers = box.translated(2, e.rowHeight - 9);
            p.setFont(m_bitNumberFont);
            p.drawText(numbers, Qt::AlignLeft | Qt::AlignTop, QString::number(k));
            numbers.translate(-4, 0);
            if (span > 1)
                p.drawText(numbers, Qt::AlignRight | Qt::AlignTop | Qt::TextHideMnemonic, QString::number(k - span + 1));
            i += span;
        }
    }
}

void DatasheetPane::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *v = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Home:
        v->setValue(v->minimum());
        break;
    case Qt::Key_End:
        v->setValue(v->maximum());
        break;
    case Qt::Key_Up:
        v->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Down:
        v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_PageUp:
        v->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_PageDown:
        v->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    default:
        break;
    }
    event->accept();
}

// ---- the list's rows

DatasheetItem::DatasheetItem(QTreeWidgetItem *parent, const QString &text, int top)
    : QTreeWidgetItem(parent, QStringList(text)), m_top(top)
{
}

// ---- the document

DatasheetView::DatasheetView(QWidget *parent, const char *, Qt::WindowFlags)
    : QSplitter(parent),
      m_list(new VeskListView(this)),
      m_pane(new DatasheetPane(this))
{
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({QStringLiteral("Register")});
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(true);
    m_list->setSorting(0, true);
    setSizes({100, 400});
    setOpaqueResize(true);
    connect(m_list, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *) { itemSelected(current); });
}

DatasheetView::~DatasheetView() = default;

bool DatasheetView::load(const Path &path)
{
    m_path = path;
    QFile file(path.path());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A file that does not parse shows an empty list and a blank page.
    m_document = QDomDocument();
    m_document.setContent(file.readAll());
    m_list->clear();
    return m_pane->loadRegisters(m_document, m_list);
}

bool DatasheetView::close(bool alsoDelete)
{
    // Never modified, so nothing to ask: the window closes.
    if (alsoDelete)
        setAttribute(Qt::WA_DeleteOnClose);
    return QSplitter::close();
}

void DatasheetView::itemSelected(QTreeWidgetItem *item)
{
    if (auto *r = dynamic_cast<DatasheetItem *>(item))
        m_pane->verticalScrollBar()->setValue(r->top());
}
