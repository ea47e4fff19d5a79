#include "ide/app/Splash.h"

#include "foundation/ProductIdentity.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

Splash *programSplash = nullptr;

} // namespace

void setStartupSplash(Splash *splash) { programSplash = splash; }

void splashMessage(const QString &text)
{
    if (programSplash)
        programSplash->message(text);
}

void splashAddPixmap(const QPixmap &icon)
{
    if (programSplash)
        programSplash->addPixmap(icon);
}

Splash::Splash(QWidget *parent, const QPixmap &picture, int timeoutMs, const QString &text, bool show)
    : QLabel(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::FramelessWindowHint | Qt::Tool), m_text(text)
{
    setObjectName(QStringLiteral("splash"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setPixmap(picture);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(7);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    setFont(font);
    m_notice.setText(noticeText());
    m_message.setText(m_text);
    for (QStaticText *line : {&m_notice, &m_message}) {
        line->setTextFormat(Qt::PlainText);
        line->setPerformanceHint(QStaticText::AggressiveCaching);
        line->prepare(QTransform(), font);
    }
    // The picture plus the frame, however small the screen.
    resize(sizeHint());

    // Centred on the default screen, its rectangle taken with inclusive right and bottom edges.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.left() + area.right()) / 2 - width() / 2, (area.top() + area.bottom()) / 2 - height() / 2);
    }
    if (timeoutMs != 0) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, &Splash::timeout);
        m_timer->start(timeoutMs);
    }
    if (show) {
        QLabel::show();
        waitUntilShown();
    }
    repaint();
}

Splash::~Splash()
{
    if (programSplash == this)
        programSplash = nullptr;
}

// The window system puts a window on the screen some time after it is asked to, and the start-up
// that follows runs no event loop: without waiting here, nothing of the splash would be drawn
// before it goes. Only the window system's answers are taken, for at most a second.
void Splash::waitUntilShown()
{
    QWindow *const window = windowHandle();
    if (!window)
        return;
    QElapsedTimer waited;
    waited.start();
    while (!window->isExposed() && waited.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
        if (!window->isExposed())
            QThread::msleep(1);
    }
}

QString Splash::noticeText()
{
    return QStringLiteral("Copyright (c) ") + QString::fromUtf8(companyName());
}

void Splash::message(const QString &text)
{
    if (text != m_text) {
        // Only where the old text or the new one lies: a short text's paint leaves the icon row,
        // and the window system need not finish showing the icon before the text is drawn.
        const QRect before = textArea(m_message, messageAt());
        m_text = text;
        m_message.setText(text);
        m_message.prepare(QTransform(), font());
        repaint(before | textArea(m_message, messageAt()));
    }
    // With KESTRUN_SPLASH_LOG set, every text shown is appended to that file, one a line, for
    // tests that watch start-up.
    if (const QString logFile = qEnvironmentVariable("KESTRUN_SPLASH_LOG"); !logFile.isEmpty()) {
        QFile log(logFile);
        if (log.open(QIODevice::WriteOnly | QIODevice::Append))
            log.write(text.toUtf8() + '\n');
    }
}

void Splash::addPixmap(const QPixmap &icon)
{
    const QRect before = iconRow();
    if (m_icons.size() >= MaxIcons)
        m_icons.removeFirst();
    m_icons.append(icon);
    repaint(before | iconRow());
}

// Laid-out text is placed by its top, the baseline its unrounded ascent (and leading) below; the
// notice's baseline lies at H - 2L - 2 + A, the message's at H - L + A - 2.
QPointF Splash::lineAt(int linesAboveBottom) const
{
    const QFontMetrics metrics(font());
    const QFontMetricsF exact(font());
    const int baseline = height() - linesAboveBottom * metrics.lineSpacing() - 2 + metrics.ascent();
    return QPointF(5, baseline - exact.ascent() - std::max<qreal>(0, exact.leading()));
}

QPointF Splash::noticeAt() const { return lineAt(2); }

QPointF Splash::messageAt() const { return lineAt(1); }

// Where a line's text may put its pixels: its laid-out size and a little more for the glyphs'
// edges.
QRect Splash::textArea(const QStaticText &text, const QPointF &topLeft)
{
    const QSizeF size = text.size();
    return QRectF(topLeft, size).toAlignedRect().adjusted(-2, -2, 2, 2);
}

// Where the icons are drawn; each steps 19 pixels from the right edge.
QRect Splash::iconRow() const
{
    QRect row;
    const int count = int(m_icons.size());
    for (int i = 0; i < count; ++i)
        row |= QRect(QPoint(width() - 19 * (count - i), height() - 22), m_icons.at(i).deviceIndependentSize().toSize());
    return row;
}

void Splash::timeout() { hide(); }

void Splash::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}

void Splash::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    drawContents(painter, event->rect());
    drawFrame(&painter);
}

void Splash::drawContents(QPainter &painter, const QRect &area)
{
    const int w = width();
    const int h = height();
    const QFontMetrics metrics(font());
    const int line = metrics.lineSpacing();
    const int bandTop = h - 2 * line - 4;

    // The painter clips to the area; what lies wholly outside it is not drawn at all.
    const QRect picture(0, 0, w, bandTop);
    if (area.intersects(picture)) {
        painter.fillRect(picture, Qt::black);
        painter.drawPixmap(QPoint(1, 1), pixmap(), QRect(0, 0, w, h - 2 * line - 5));
    }
    painter.fillRect(QRect(0, bandTop, w, 2 * line + 4), Qt::black);
    painter.setPen(QColor(221, 221, 221));
    painter.setFont(font());
    const QPointF notice = noticeAt();
    const QPointF message = messageAt();
    if (area.intersects(textArea(m_notice, notice)))
        painter.drawStaticText(notice, m_notice);
    if (area.intersects(textArea(m_message, message)))
        painter.drawStaticText(message, m_message);
    const int count = int(m_icons.size());
    for (int i = 0; i < count; ++i) {
        const QPoint at(w - 19 * (count - i), h - 22);
        if (area.intersects(QRect(at, m_icons.at(i).deviceIndependentSize().toSize())))
            painter.drawPixmap(at, m_icons.at(i));
    }
}
