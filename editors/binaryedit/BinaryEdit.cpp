#include "editors/binaryedit/BinaryEdit.h"

#include "editors/binaryedit/BinaryEditDialogs.h"
#include "editors/binaryedit/FileBinaryEdit.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>

bool BinaryEdit::s_insertMode = false;

namespace {

// Offsets above this are negative moves that wrapped around.
constexpr unsigned int wrapLimit = 0xFFFFFFFFu - 16u;

BinaryEdit::PasteFormatChooser &pasteChooser()
{
    static BinaryEdit::PasteFormatChooser chooser = [](QWidget *parent, const QStringList &formats) {
        BinaryEditPasteDialog dialog(parent, formats);
        return dialog.exec() == QDialog::Accepted ? dialog.chosenFormat() : QString();
    };
    return chooser;
}

constexpr int Ctrl = int(Qt::ControlModifier);
constexpr int Shift = int(Qt::ShiftModifier);

struct KeyBinding
{
    int key;
    const char *slot;
    const char *shifted;
};

const KeyBinding keyBindings[] = {
    {Qt::Key_Left, "charLeft", "charLeftExtend"},
    {Qt::Key_Right, "charRight", "charRightExtend"},
    {Qt::Key_Up, "lineUp", "lineUpExtend"},
    {Qt::Key_Down, "lineDown", "lineDownExtend"},
    {Qt::Key_Home, "lineStart", "lineStartExtend"},
    {Qt::Key_End, "lineEnd", "lineEndExtend"},
    {Qt::Key_PageUp, "pageUp", "pageUpExtend"},
    {Qt::Key_PageDown, "pageDown", "pageDownExtend"},
    {Ctrl + Qt::Key_Left, "wordLeft", "wordLeftExtend"},
    {Ctrl + Qt::Key_Right, "wordRight", "wordRightExtend"},
    {Ctrl + Qt::Key_Home, "documentStart", "documentStartExtend"},
    {Ctrl + Qt::Key_End, "documentEnd", "documentEndExtend"},
    {Ctrl + Qt::Key_PageUp, "sectorUp", "sectorUpExtend"},
    {Ctrl + Qt::Key_PageDown, "sectorDown", "sectorDownExtend"},
    {Ctrl + Qt::Key_Down, "scrollUp", nullptr},
    {Ctrl + Qt::Key_Up, "scrollDown", nullptr},
    {Qt::Key_Backspace, "deleteBack", nullptr},
    {Qt::Key_Delete, "del", nullptr},
    {Qt::Key_Insert, "toggleOverwrite", "paste"},
    {Ctrl + Qt::Key_V, "paste", nullptr},
};

const int enabledActions[] = {2, 3, 7, 8, 17, 30, 39, 40, 46, 48, 50, 52, 60, 62, 71, 73, 75, 78};

} // namespace

void BinaryEdit::setPasteFormatChooser(PasteFormatChooser chooser)
{
    if (chooser)
        pasteChooser() = std::move(chooser);
}

BinaryEdit::BinaryEdit(QWidget *parent, const char *, Qt::WindowFlags flags, const Path &path)
    : QFrame(parent, flags), m_source(std::make_unique<FileBinaryEdit>(path))
{
    FileBinaryEdit::setBackupDepth([] { return Edit::backupDepth(); });
    setObjectName(QStringLiteral("$ide_binary_edit"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(path.fileName());
    setFont(QFont(QStringLiteral("Courier New"), 10));
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);

    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setGeometry(0, 0, 16, 40);
    m_scrollBar->setRange(0, int(m_source->size() / 16));
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &BinaryEdit::setTopLine);

    for (const KeyBinding &b : keyBindings) {
        m_keyMap.insert(b.key, b.slot);
        if (b.shifted)
            m_keyMap.insert(b.key + Shift, b.shifted);
    }
    auto *sector = new QShortcut(QKeySequence(Ctrl + Qt::Key_PageDown), this, this, &BinaryEdit::sectorDown);
    sector->setContext(Qt::WidgetShortcut);

    auto action = [this](const char *name, const char *text, const char *menuText, QKeySequence key, bool toggle,
                         QPixmap *icon) {
        auto *a = new QAction(QString::fromLatin1(menuText), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setIconText(QString::fromLatin1(text));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setCheckable(toggle);
        if (icon)
            a->setIcon(QIcon(*icon));
        addAction(a);
        return a;
    };
    m_extendFileAction = action("edit-toggle-extend-file", "Toggle Extend File", "Toggle Extend File",
                                QKeySequence(Ctrl + Qt::Key_E), true, iconBinaryFile());
    m_textHexAction = action("edit-toggle-text-hex", "Toggle Text Hex", "Toggle Text input mode",
                             QKeySequence(Ctrl + Qt::Key_T), true, iconBinaryEditor());
    m_goToLineAction = action("edit-go-to-line", "Go to Line", "&Go to Line", QKeySequence(Ctrl + Qt::Key_G), false,
                              iconGoToLine());
    connect(m_extendFileAction, &QAction::triggered, this, &BinaryEdit::toggleExtendFile);
    connect(m_textHexAction, &QAction::triggered, this, &BinaryEdit::toggleTextHex);
    connect(m_goToLineAction, &QAction::triggered, this, &BinaryEdit::gotoLine);
    m_source->setFixedSize(false);

    m_blinkTimer.setSingleShot(true);
    connect(&m_blinkTimer, &QTimer::timeout, this, &BinaryEdit::blinkSlot);
    if (QApplication::cursorFlashTime() > 0)
        m_blinkTimer.start(QApplication::cursorFlashTime() / 2);
}

BinaryEdit::~BinaryEdit() = default;

QByteArray BinaryEdit::bytes() const
{
    if (auto *file = dynamic_cast<FileBinaryEdit *>(m_source.get()))
        return file->bytes();
    QByteArray out;
    for (unsigned int i = 0; i < m_source->size(); ++i)
        out += char(byteAt(i));
    return out;
}

uchar BinaryEdit::byteAt(unsigned int offset) const
{
    uchar v = 0;
    bool valid = false;
    m_source->readByte(offset, v, valid);
    return valid ? v : 0;
}

int BinaryEdit::visibleRows() const
{
    const int h = fontMetrics().height();
    return h > 0 ? contentsRect().height() / h : 0;
}

BinaryEdit::Layout BinaryEdit::layoutMetrics() const
{
    const QFontMetrics fm = fontMetrics();
    Layout l;
    l.cw = fm.horizontalAdvance(QLatin1Char('0'));
    l.h = fm.height();
    l.a = fm.ascent();
    l.W = 8 * l.cw + 15;
    l.X = l.W + 20;
    l.T = l.X + 48 * l.cw + 15;
    return l;
}

void BinaryEdit::setFilePath(const Path &path, bool named)
{
    m_source->setPath(path, named);
    setWindowTitle(path.fileName());
}

void BinaryEdit::setReadOnly(ModState, bool) {}

QString BinaryEdit::positionText() const
{
    return QStringLiteral("At ") + QStringLiteral("%1").arg(m_cursor, 8, 16, QLatin1Char('0')).toUpper();
}

bool BinaryEdit::isActionEnabled(int code)
{
    for (int c : enabledActions)
        if (c == code)
            return true;
    return false;
}

// ---- history

void BinaryEdit::recordAction(int kind, unsigned int offset, unsigned int oldValue, unsigned int newValue)
{
    const BinaryEditAction record{kind, offset, oldValue, newValue};
    if (m_actionIndex < 0) {
        m_actions = {record};
        m_actionIndex = 0;
        return;
    }
    while (m_actions.size() > m_actionIndex + 1)
        m_actions.removeLast();
    m_actions.append(record);
    m_actionIndex = int(m_actions.size()) - 1;
}

void BinaryEdit::clearHistory()
{
    m_actions.clear();
    m_actionIndex = -1;
}

void BinaryEdit::updateScrollMaximum()
{
    const QSignalBlocker block(m_scrollBar);
    m_scrollBar->setMaximum(int(m_source->size() / 16));
}

void BinaryEdit::syncScrollBar()
{
    const int line = int(m_topOffset / 16);
    if (m_scrollBar->value() != line) {
        const QSignalBlocker block(m_scrollBar);
        m_scrollBar->setValue(line);
        update();
    }
}

// ---- cursor

void BinaryEdit::setCursorOffset(unsigned int p)
{
    const unsigned int rows = unsigned(qMax(0, visibleRows()));
    const unsigned int oldTop = m_topOffset;
    const unsigned int oldSize = m_source->size();
    if (m_anchor != m_cursor)
        update();
    if (m_source->size() == 0) {
        m_topOffset = 0;
        m_cursor = 0;
        m_source->resize(1);
    }
    if (p <= wrapLimit - 16 * rows) {
        m_cursor = p;
        if (p < m_topOffset)
            m_topOffset = p & ~15u;
        else if (rows > 0 && p >= m_topOffset + 16 * rows)
            m_topOffset = (p - 16 * rows + 16) & ~15u;
        const unsigned int size = m_source->size();
        if (m_source->isFixedSize()) {
            if (m_cursor >= size && size > 0) {
                m_cursor = size - 1;
                m_topOffset = size - 1 < 16 * rows ? 0 : ((size - 1) & ~15u) - 16 * (rows - 1);
            }
        } else if (m_cursor >= size) {
            recordAction(BinaryEditAction::Resize, m_cursor, size, m_cursor + 1);
            m_source->resize(m_cursor + 1);
            updateScrollMaximum();
        }
    }
    if (m_topOffset != oldTop) {
        const QSignalBlocker block(m_scrollBar);
        m_scrollBar->setValue(int(m_topOffset / 16));
        update();
    }
    if (m_source->size() != oldSize)
        update();
    m_anchor = m_cursor;
}

void BinaryEdit::moveExtending(unsigned int offset)
{
    const unsigned int anchor = m_anchor;
    const unsigned int before = m_cursor;
    setCursorOffset(offset);
    m_anchor = anchor;
    if (m_cursor != before)
        update();
}

void BinaryEdit::moveWithoutGrowing(unsigned int offset)
{
    const bool growable = !m_source->isFixedSize();
    if (growable)
        m_source->setFixedSize(true);
    setCursorOffset(offset);
    if (growable)
        m_source->setFixedSize(false);
    update();
}

void BinaryEdit::charLeft()
{
    if (m_highNibble) {
        if (m_cursor == 0)
            return;
        setCursorOffset(m_cursor - 1);
    } else {
        setCursorOffset(m_cursor);
    }
    m_highNibble = !m_highNibble;
    emit finished();
}

void BinaryEdit::charRight()
{
    if (!m_highNibble) {
        if (m_source->size() == 0 || m_cursor >= m_source->size() - 1)
            return;
        setCursorOffset(m_cursor + 1);
    } else {
        setCursorOffset(m_cursor);
    }
    m_highNibble = !m_highNibble;
    emit finished();
}

void BinaryEdit::charLeftExtend()
{
    if (m_cursor == 0 && m_highNibble)
        return;
    if (m_cursor > 0)
        moveExtending(m_cursor - 1);
    emit finished();
}

void BinaryEdit::charRightExtend()
{
    moveExtending(m_cursor + 1);
    emit finished();
}

void BinaryEdit::wordLeft()
{
    setCursorOffset(m_cursor - 4);
    emit finished();
}

void BinaryEdit::wordLeftExtend()
{
    moveExtending(m_cursor - 4);
    emit finished();
}

void BinaryEdit::wordRight()
{
    setCursorOffset(m_cursor + 4);
    emit finished();
}

void BinaryEdit::wordRightExtend()
{
    moveExtending(m_cursor + 4);
    emit finished();
}

void BinaryEdit::lineUp()
{
    if (m_cursor >= 16)
        setCursorOffset(m_cursor - 16);
    emit finished();
}

void BinaryEdit::lineUpExtend()
{
    if (m_cursor >= 16)
        moveExtending(m_cursor - 16);
    emit finished();
}

void BinaryEdit::lineDown()
{
    if (m_cursor + 16 < m_source->size())
        setCursorOffset(m_cursor + 16);
    emit finished();
}

void BinaryEdit::lineDownExtend()
{
    if (m_cursor + 16 < m_source->size())
        moveExtending(m_cursor + 16);
    emit finished();
}

void BinaryEdit::lineStart()
{
    setCursorOffset(m_cursor & ~15u);
    m_highNibble = true;
    emit finished();
}

void BinaryEdit::lineStartExtend()
{
    moveExtending(m_cursor & ~15u);
    m_highNibble = true;
    emit finished();
}

void BinaryEdit::lineEnd()
{
    setCursorOffset(m_cursor | 15u);
    m_highNibble = false;
    emit finished();
}

void BinaryEdit::lineEndExtend()
{
    moveExtending(m_cursor | 15u);
    m_highNibble = false;
    emit finished();
}

void BinaryEdit::documentStart()
{
    setCursorOffset(0);
    m_highNibble = true;
    emit finished();
}

void BinaryEdit::documentStartExtend()
{
    moveExtending(0);
    m_highNibble = true;
    emit finished();
}

void BinaryEdit::documentEnd()
{
    setCursorOffset(m_source->size() - 1);
    m_highNibble = false;
    emit finished();
}

void BinaryEdit::documentEndExtend()
{
    moveExtending(m_source->size() - 1);
    m_highNibble = false;
    emit finished();
}

void BinaryEdit::pageUp()
{
    setCursorOffset(m_cursor - 16u * unsigned(visibleRows()));
    emit finished();
}

void BinaryEdit::pageDown()
{
    const unsigned int distance = (m_cursor & ~15u) - m_topOffset;
    const unsigned int size = m_source->size();
    const unsigned int target = qMin(m_cursor + 16u * unsigned(visibleRows()), size > 0 ? size - 1 : 0u);
    setCursorOffset(target);
    const unsigned int rowStart = m_cursor & ~15u;
    if (rowStart >= distance)
        setTopLine(int((rowStart - distance) / 16));
    emit finished();
}

void BinaryEdit::sectorUp()
{
    setCursorOffset(m_cursor - 256);
}

void BinaryEdit::sectorDown()
{
    setCursorOffset(m_cursor + 256);
}

void BinaryEdit::scrollUp()
{
    scrollWindow(1);
}

void BinaryEdit::scrollDown()
{
    scrollWindow(-1);
}

void BinaryEdit::scrollWindow(int n)
{
    const unsigned int line = m_topOffset / 16 + unsigned(n);
    if (line == unsigned(-1))
        return;
    setTopLine(int(line));
}

void BinaryEdit::setTopLine(int line)
{
    if (line < 0)
        return;
    if (unsigned(line) * 16 != m_topOffset) {
        m_topOffset = unsigned(line) * 16;
        const QSignalBlocker block(m_scrollBar);
        m_scrollBar->setValue(line);
        update();
    }
}

void BinaryEdit::toggleTextHex()
{
    m_textColumn = !m_textColumn;
    m_textHexAction->setChecked(m_textColumn);
    update();
}

void BinaryEdit::toggleOverwrite()
{
    s_insertMode = !s_insertMode;
    update();
}

void BinaryEdit::selectAll()
{
    setCursorOffset(m_source->size());
    m_anchor = 0;
    update();
}

// ---- painting

void BinaryEdit::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    const QSignalBlocker block(m_scrollBar);
    const Layout l = layoutMetrics();
    const QRect cr = contentsRect();
    QPainter p(this);
    p.setClipRect(cr);
    p.translate(cr.topLeft());
    p.setFont(font());
    p.fillRect(0, 0, cr.width(), cr.height(), Qt::white);
    p.fillRect(0, 0, l.W, cr.height(), palette().color(QPalette::Midlight));
    p.setPen(Qt::white);
    p.drawLine(l.W, 0, l.W, cr.height());
    p.setPen(Qt::darkGray);
    p.drawLine(l.W + 1, 0, l.W + 1, cr.height());

    const unsigned int size = m_source->size();
    const unsigned int s = qMin(m_cursor, m_anchor);
    const unsigned int e = qMax(m_cursor, m_anchor);
    unsigned int offset = m_topOffset;
    int row = 0;
    for (int baseline = l.a; baseline < cr.height() + l.h - 16; baseline += l.h, offset += 16, ++row) {
        const int top = row * l.h;
        const QString address =
            offset > size ? QString(8, QLatin1Char(' ')) : QStringLiteral("%1").arg(offset, 8, 16, QLatin1Char('0')).toUpper();
        p.setPen(Qt::darkGray);
        p.drawText((l.W - int(address.size()) * l.cw) / 2 + 3, baseline, address);
        if (m_cursor != m_anchor && offset + 15 >= (s & ~15u) && offset <= e) {
            int x1 = l.X;
            int x2 = l.X + 47 * l.cw;
            if (offset == (s & ~15u))
                x1 = l.X + 3 * int(s % 16) * l.cw;
            if (offset == (e & ~15u))
                x2 = l.X + 3 * int(e % 16) * l.cw - l.cw;
            p.fillRect(x1 - l.cw / 2, top, x2 - x1 + l.cw, fontMetrics().lineSpacing(), palette().color(QPalette::Midlight));
        }
        QString hex;
        QString text;
        for (int k = 0; k < 16; ++k) {
            const unsigned int o = offset + unsigned(k);
            if (m_bookmarks.contains(o))
                p.fillRect(int((3 * k - 0.5) * l.cw) + l.X, top, 3 * l.cw, fontMetrics().lineSpacing(), Qt::cyan);
            if (o < size) {
                uchar v = 0;
                bool valid = false;
                m_source->readByte(o, v, valid);
                if (valid) {
                    hex += QStringLiteral("%1 ").arg(v, 2, 16, QLatin1Char('0')).toUpper();
                    text += v < 32 ? QLatin1Char('?') : QChar(v);
                } else {
                    hex += QStringLiteral("?? ");
                    text += QLatin1Char('?');
                }
            } else {
                hex += QStringLiteral("   ");
                text += QLatin1Char(' ');
            }
        }
        p.setPen(palette().color(QPalette::Text));
        p.drawText(l.X, baseline, hex);
        p.drawText(l.T, baseline, text);
    }
    if (m_cursorShown)
        drawCursor(p, l);
}

void BinaryEdit::drawCursor(QPainter &p, const Layout &l)
{
    // A cursor above or far below the rows shown draws nothing (its row would overflow the y).
    if (m_cursor < m_topOffset || (m_cursor - m_topOffset) / 16 > unsigned(visibleRows()) + 1)
        return;
    const QFontMetrics fm = fontMetrics();
    const int hexWidth = s_insertMode ? fm.horizontalAdvance(QLatin1Char('0')) : fm.horizontalAdvance(QStringLiteral("00"));
    const int charWidth = s_insertMode ? fm.horizontalAdvance(QLatin1Char('0')) / 2 : fm.horizontalAdvance(QLatin1Char('0'));
    const int row = int((m_cursor - m_topOffset) / 16);
    const int y = row * l.h;
    const int hexX = l.X + 3 * int(m_cursor % 16) * l.cw + (m_highNibble ? 0 : l.cw);
    const int charX = l.T + int(m_cursor % 16) * l.cw;
    const QColor c = QColor::fromRgb(palette().color(QPalette::Button).rgb() ^ palette().color(QPalette::Text).rgb());
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QRect hexBox(hexX, y, hexWidth, l.h);
    const QRect charBox(charX - (m_textColumn ? 0 : 1), y, charWidth + (m_textColumn ? 0 : 2), l.h);
    if (m_textColumn) {
        p.fillRect(charBox, c);
        p.setPen(c);
        p.drawRect(hexBox.adjusted(0, 0, -1, -1));
    } else {
        p.fillRect(hexBox, c);
        p.setPen(c);
        p.drawRect(charBox.adjusted(0, 0, -1, -1));
    }
    p.restore();
}

void BinaryEdit::blinkSlot()
{
    if (m_focusCount > 0) {
        m_cursorShown = !m_cursorShown;
        update();
    }
    if (QApplication::cursorFlashTime() > 0)
        m_blinkTimer.start(QApplication::cursorFlashTime() / 2);
}

void BinaryEdit::restartBlink()
{
    m_cursorShown = true;
    update();
    if (QApplication::cursorFlashTime() > 0)
        m_blinkTimer.start(QApplication::cursorFlashTime() / 2);
}

void BinaryEdit::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const QRect cr = contentsRect();
    const QSignalBlocker block(m_scrollBar);
    m_scrollBar->setGeometry(cr.right() - 15, cr.top(), 16, cr.height());
}

// ---- keyboard and mouse

void BinaryEdit::keyPressEvent(QKeyEvent *event)
{
    const int mods = int(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    const auto it = m_keyMap.constFind(event->key() | mods);
    if (it != m_keyMap.constEnd()) {
        QMetaObject::invokeMethod(this, it.value().constData());
        restartBlink();
        event->accept();
    } else if (typeKey(event)) {
        event->accept();
    } else {
        event->ignore();
    }
    syncScrollBar();
    emit finished();
}

bool BinaryEdit::typeKey(QKeyEvent *event)
{
    if (m_source->isReadOnly())
        return false;
    const QString text = event->text();
    if (text.size() != 1)
        return false;
    const char16_t ch = text[0].unicode();
    int d = -1;
    if (ch >= '0' && ch <= '9')
        d = ch - '0';
    else if (ch >= 'a' && ch <= 'f')
        d = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F')
        d = ch - 'A' + 10;
    // An empty document gains its byte before the first key, so that key is not lost.
    if (m_source->size() == 0 && (m_textColumn ? ch < 256 : d >= 0))
        setCursorOffset(m_cursor);
    if (m_textColumn && ch < 256) {
        if (s_insertMode && !m_source->isFixedSize()) {
            if (m_source->insertByte(m_cursor, uchar(ch)))
                recordAction(BinaryEditAction::Insert, m_cursor, 0, ch);
            updateScrollMaximum();
        } else {
            const uchar old = byteAt(m_cursor);
            if (m_source->writeByte(m_cursor, uchar(ch)))
                recordAction(BinaryEditAction::Replace, m_cursor, old, ch);
        }
        setCursorOffset(m_cursor + 1);
        update();
        return true;
    }
    if (m_textColumn || d < 0)
        return false;
    const uchar old = byteAt(m_cursor);
    if (!m_highNibble) {
        const uchar value = uchar((old & 0xF0) | d);
        if (m_source->writeByte(m_cursor, value))
            recordAction(BinaryEditAction::Replace, m_cursor, old, value);
    } else if (s_insertMode && !m_source->isFixedSize()) {
        if (m_source->insertByte(m_cursor, uchar(d * 16)))
            recordAction(BinaryEditAction::Insert, m_cursor, 0, unsigned(d * 16));
        updateScrollMaximum();
        setCursorOffset(m_cursor);
    } else {
        const uchar value = uchar((d * 16) | (old & 0x0F));
        if (m_source->writeByte(m_cursor, value))
            recordAction(BinaryEditAction::Replace, m_cursor, old, value);
        setCursorOffset(m_cursor);
    }
    update();
    charRight();
    return true;
}

bool BinaryEdit::offsetAt(const QPoint &point, unsigned int &offset)
{
    const Layout l = layoutMetrics();
    const QPoint pt = point - contentsRect().topLeft();
    int column = -1;
    if (pt.x() >= l.X && pt.x() < l.X + 48 * l.cw) {
        column = (pt.x() - l.X) / (3 * l.cw);
        m_textColumn = false;
    } else if (pt.x() >= l.T && pt.x() < l.T + 16 * l.cw) {
        column = (pt.x() - l.T) / l.cw;
        m_textColumn = true;
    }
    if (column < 0 || pt.y() < 0)
        return false;
    offset = m_topOffset + 16u * unsigned(pt.y() / l.h) + unsigned(column);
    return true;
}

void BinaryEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    unsigned int offset = 0;
    if (!offsetAt(event->position().toPoint(), offset))
        return;
    m_cursorShown = true;
    if (event->modifiers() & Qt::ShiftModifier)
        moveExtending(offset);
    else
        setCursorOffset(offset);
    update();
    emit finished();
}

void BinaryEdit::dragTo(const QPoint &point)
{
    unsigned int offset = 0;
    if (!offsetAt(point, offset) || offset == m_cursor)
        return;
    m_cursorShown = true;
    moveExtending(offset);
    update();
    emit finished();
}

void BinaryEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        dragTo(event->position().toPoint());
}

// A release event no longer holds the button in buttons(): it goes to the drag step directly.
void BinaryEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        dragTo(event->position().toPoint());
}

void BinaryEdit::wheelEvent(QWheelEvent *event)
{
    const int notches = event->angleDelta().y() / 120;
    m_scrollBar->setValue(m_scrollBar->value() + (notches >= 1 ? -3 : 3));
    event->accept();
}

void BinaryEdit::focusInEvent(QFocusEvent *event)
{
    ++m_focusCount;
    QFrame::focusInEvent(event);
    m_cursorShown = false;
    update();
    if (m_focusCount == 1)
        emit editorFocused();
}

void BinaryEdit::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    m_focusCount = 0;
    if (!QApplication::activePopupWidget()) {
        m_cursorShown = false;
        update();
    }
}

void BinaryEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QPointer<VeskPopupMenu> menu = new VeskPopupMenu(this);
    QWidget *top = window();
    if (QAction *a = top ? top->findChild<QAction *>(QStringLiteral("EditToggleReadOnly")) : nullptr)
        menu->addAction(a);
    m_extendFileAction->setChecked(!m_source->isFixedSize());
    menu->addAction(m_extendFileAction);
    menu->insertSeparator();
    if (QAction *a = top ? top->findChild<QAction *>(QStringLiteral("EditFind")) : nullptr)
        menu->addAction(a);
    m_textHexAction->setChecked(m_textColumn);
    menu->addAction(m_textHexAction);
    menu->clearAccelerators();
    menu->exec(event->globalPos());
    delete menu;
    event->accept();
}

// ---- editing

void BinaryEdit::del()
{
    if (m_source->isReadOnly())
        return;
    const uchar old = byteAt(m_cursor);
    if (m_source->isFixedSize()) {
        if (m_source->writeByte(m_cursor, 0))
            recordAction(BinaryEditAction::Replace, m_cursor, old, 0);
        setCursorOffset(m_cursor + 1);
    } else {
        if (m_source->deleteByte(m_cursor))
            recordAction(BinaryEditAction::Delete, m_cursor, old, 0);
        if (m_cursor >= m_source->size())
            setCursorOffset(m_source->size() - 1);
        updateScrollMaximum();
    }
    update();
    emit finished();
}

void BinaryEdit::deleteForward()
{
    del();
}

void BinaryEdit::deleteBack()
{
    if (m_source->isReadOnly() || m_cursor == 0)
        return;
    setCursorOffset(m_cursor - 1);
    const uchar old = byteAt(m_cursor);
    if (m_source->isFixedSize()) {
        if (m_source->writeByte(m_cursor, 0))
            recordAction(BinaryEditAction::Replace, m_cursor, old, 0);
    } else {
        if (m_source->deleteByte(m_cursor))
            recordAction(BinaryEditAction::Delete, m_cursor, old, 0);
        updateScrollMaximum();
    }
    update();
    emit finished();
}

void BinaryEdit::undo()
{
    if (m_actionIndex < 0)
        return;
    const BinaryEditAction a = m_actions[m_actionIndex];
    switch (a.kind) {
    case BinaryEditAction::Insert:
        m_source->deleteByte(a.offset);
        updateScrollMaximum();
        m_cursor = a.offset;
        break;
    case BinaryEditAction::Replace:
        m_source->writeByte(a.offset, uchar(a.oldValue));
        m_cursor = a.offset;
        break;
    case BinaryEditAction::Delete:
        m_source->insertByte(a.offset, uchar(a.oldValue));
        updateScrollMaximum();
        m_cursor = a.offset;
        break;
    case BinaryEditAction::Resize:
        m_source->resize(a.oldValue);
        updateScrollMaximum();
        m_cursor = a.oldValue - 1;
        break;
    default:
        update();
        return;
    }
    --m_actionIndex;
    pullCursorBack();
    update();
}

void BinaryEdit::redo()
{
    if (m_actionIndex >= int(m_actions.size()) - 1)
        return;
    const BinaryEditAction a = m_actions[++m_actionIndex];
    switch (a.kind) {
    case BinaryEditAction::Insert:
        m_source->insertByte(a.offset, uchar(a.newValue));
        updateScrollMaximum();
        m_cursor = a.offset;
        break;
    case BinaryEditAction::Replace:
        m_source->writeByte(a.offset, uchar(a.newValue));
        m_cursor = a.offset;
        break;
    case BinaryEditAction::Delete:
        m_source->deleteByte(a.offset);
        updateScrollMaximum();
        m_cursor = a.offset;
        break;
    case BinaryEditAction::Resize:
        m_source->resize(a.newValue);
        updateScrollMaximum();
        m_cursor = a.newValue - 1;
        break;
    default:
        --m_actionIndex;
        break;
    }
    pullCursorBack();
    update();
}

// After undo and redo the cursor stands on a byte, or at 0 once the history took every byte away.
void BinaryEdit::pullCursorBack()
{
    const unsigned int size = m_source->size();
    if (m_cursor >= size)
        m_cursor = size > 0 ? size - 1 : 0;
    m_anchor = m_cursor;
}

void BinaryEdit::paste()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    const QStringList formats = data ? data->formats() : QStringList();
    const QString format = formats.isEmpty() ? QString() : pasteChooser()(this, formats);
    const QByteArray bytes = format.isEmpty() || !data ? QByteArray() : data->data(format);
    if (!bytes.isEmpty() && !m_source->isReadOnly()) {
        const QSignalBlocker block(m_scrollBar);
        const bool grow = !m_source->isFixedSize();
        for (char c : bytes) {
            if (grow) {
                if (m_source->insertByte(m_cursor, uchar(c)))
                    recordAction(BinaryEditAction::Insert, m_cursor, 0, uchar(c));
            } else {
                const uchar old = byteAt(m_cursor);
                if (m_source->writeByte(m_cursor, uchar(c)))
                    recordAction(BinaryEditAction::Replace, m_cursor, old, uchar(c));
            }
            ++m_cursor;
        }
        if (grow)
            m_scrollBar->setMaximum(int(m_source->size() / 16));
        setCursorOffset(m_cursor);
        update();
    }
    emit finished();
}

// ---- bookmarks

void BinaryEdit::bookmarkToggle()
{
    if (!m_bookmarks.removeOne(m_cursor))
        m_bookmarks.append(m_cursor);
    update();
}

void BinaryEdit::bookmarkFirst()
{
    if (!m_bookmarks.isEmpty())
        moveWithoutGrowing(*std::min_element(m_bookmarks.begin(), m_bookmarks.end()));
}

void BinaryEdit::bookmarkLast()
{
    if (!m_bookmarks.isEmpty())
        moveWithoutGrowing(*std::max_element(m_bookmarks.begin(), m_bookmarks.end()));
}

void BinaryEdit::bookmarkNext()
{
    bool found = false;
    unsigned int best = 0;
    for (unsigned int b : m_bookmarks)
        if (b > m_cursor && (!found || b < best)) {
            best = b;
            found = true;
        }
    if (found)
        moveWithoutGrowing(best);
    else
        bookmarkFirst();
}

void BinaryEdit::bookmarkPrev()
{
    bool found = false;
    unsigned int best = 0;
    for (unsigned int b : m_bookmarks)
        if (b < m_cursor && (!found || b > best)) {
            best = b;
            found = true;
        }
    if (found)
        moveWithoutGrowing(best);
    else
        bookmarkLast();
}

void BinaryEdit::bookmarkClearAll()
{
    m_bookmarks.clear();
    update();
}

// ---- searching

void BinaryEdit::findNextValue(unsigned int value)
{
    setCursorOffset(m_cursor);
    const bool fixed = m_source->isFixedSize();
    m_source->setFixedSize(true);
    const unsigned int size = m_source->size();
    m_lastSearch = value == 0 ? QString() : QString(QChar(char16_t(value & 0xFF)));
    if (size > 0) {
        for (unsigned int p = m_cursor + 1 >= size ? 0 : m_cursor + 1; p != m_cursor; p = p + 1 >= size ? 0 : p + 1) {
            if (byteAt(p) == uchar(value)) {
                setCursorOffset(p);
                break;
            }
        }
    }
    m_source->setFixedSize(fixed);
    update();
}

void BinaryEdit::findNextValue(QString text)
{
    if (!text.isEmpty())
        m_lastSearch = text;
    setCursorOffset(m_cursor);
    const int q = findText(*m_source, m_lastSearch, m_cursor);
    if (q >= 0)
        moveWithoutGrowing(unsigned(q));
}

void BinaryEdit::findNext()
{
    findNextValue(QString());
}

void BinaryEdit::findAddress(unsigned int offset)
{
    moveWithoutGrowing(offset);
}

void BinaryEdit::find()
{
    BinaryEditFindDialog dialog(this);
    dialog.exec();
}

void BinaryEdit::gotoLine()
{
    const unsigned int size = m_source->size();
    BinaryEditGotoDialog dialog(this, size > 0 ? size - 1 : 0, size > 0 ? (size - 1) / 16 + 1 : 1);
    dialog.exec();
}

// ---- toggles

void BinaryEdit::toggleReadOnly()
{
    m_source->toggleReadOnly();
    clearHistory();
    update();
}

void BinaryEdit::toggleExtendFile()
{
    m_source->setFixedSize(!m_source->isFixedSize());
    m_extendFileAction->setChecked(!m_source->isFixedSize());
    clearHistory();
    update();
}

// ---- documents

bool BinaryEdit::load(const Path &path)
{
    {
        QFile test(path.path());
        if (!test.open(QIODevice::ReadOnly)) {
            qWarning("%s", qPrintable(QStringLiteral("Can't open %1 for reading").arg(path.path())));
            return false;
        }
    }
    auto source = std::make_unique<FileBinaryEdit>(path);
    if (!source->readError().isEmpty()) {
        warn(QStringLiteral("Open Warning"), QStringLiteral("Error"), source->readError());
        return false;
    }
    // An empty file leaves the document as it was, its path too, so a later save cannot write
    // this document over that file.
    if (source->size() == 0)
        return false;
    setWindowTitle(path.fileName());
    setLastModified(QFileInfo(path.path()).lastModified());
    m_source = std::move(source);
    m_topOffset = m_cursor = m_anchor = 0;
    m_cursorShown = false;
    m_textColumn = false;
    setCursorOffset(0);
    m_highNibble = true;
    clearHistory();
    {
        const QSignalBlocker block(m_scrollBar);
        m_scrollBar->setValue(0);
        m_scrollBar->setMaximum(int(m_source->size() / 16));
    }
    update();
    emit finished();
    return true;
}

void BinaryEdit::setData(QByteArray *bytes)
{
    if (bytes)
        setData(*bytes);
}

void BinaryEdit::setData(const QByteArray &bytes)
{
    m_source->setData(bytes);
    updateScrollMaximum();
    setCursorOffset(0);
    m_highNibble = true;
    update();
    emit finished();
}

bool BinaryEdit::warn(const QString &name, const QString &title, const QString &text)
{
    EditQuestion q;
    q.icon = EditQuestion::Warning;
    q.name = name;
    q.title = title;
    q.text = text;
    q.buttons = {QStringLiteral("OK")};
    Edit::ask(q);
    return false;
}

bool BinaryEdit::save()
{
    if (m_source->path().isEmpty() || !m_source->save())
        return warn(QStringLiteral("Save Warning"), QStringLiteral("Warning"),
                    QStringLiteral("Can not save file!\nTry Save As."));
    setLastModified(QFileInfo(m_source->path().path()).lastModified());
    clearHistory();
    emit finished();
    return true;
}

bool BinaryEdit::saveAs()
{
    EditSaveRequest request;
    request.start = m_source->path().path();
    request.caption = QStringLiteral("Choose a file");
    request.filter = QStringLiteral("*.bin");
    request.objectName = QStringLiteral("saveAs file dialog");
    request.parent = this;
    const QString name = Edit::askSaveName(request);
    if (name.isEmpty())
        return false;
    const QFileInfo info(name);
    if (info.exists() && !info.isWritable()) {
        EditQuestion q;
        q.icon = EditQuestion::Warning;
        q.title = info.fileName() + QStringLiteral(" read-only");
        q.text = name + QStringLiteral("\n\nThis file exists and is read-only. Please use a different filename.\n");
        q.buttons = {QStringLiteral("OK"), QStringLiteral("Cancel")};
        q.escapeButton = 1;
        Edit::ask(q);
        return false;
    }
    return saveAs(Path(name));
}

bool BinaryEdit::saveAs(const Path &path)
{
    if (!m_source->saveAs(path))
        return warn(QStringLiteral("Save Warning"), QStringLiteral("Warning"), QStringLiteral("Can not save file!"));
    setLastModified(QFileInfo(path.path()).lastModified());
    clearHistory();
    setWindowTitle(path.fileName());
    emit saved(this);
    emit renamed(this);
    emit finished();
    return true;
}

void BinaryEdit::saveAndClose()
{
    if (save())
        deleteLater();
}

bool BinaryEdit::close(bool alsoDelete)
{
    if (maybeSave() < 0)
        return false;
    if (alsoDelete)
        setAttribute(Qt::WA_DeleteOnClose);
    return QFrame::close();
}
