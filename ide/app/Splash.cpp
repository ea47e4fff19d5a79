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
        m_text = text;
        repaintBand();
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
    if (m_icons.size() >= MaxIcons)
        m_icons.removeFirst();
    m_icons.append(icon);
    repaintBand();
}

// Messages and icons change only the band: the rest of the picture is not sent to the screen again.
void Splash::repaintBand()
{
    const int band = 2 * QFontMetrics(font()).lineSpacing() + 4;
    repaint(0, height() - band, width(), band);
}

void Splash::timeout() { hide(); }

void Splash::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}

void Splash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawContents(painter);
    drawFrame(&painter);
}

void Splash::drawContents(QPainter &painter)
{
    const int w = width();
    const int h = height();
    const QFontMetrics metrics(font());
    const int line = metrics.lineSpacing();
    const int ascent = metrics.ascent();
    const int bandTop = h - 2 * line - 4;

    painter.fillRect(rect(), Qt::black);
    painter.drawPixmap(QPoint(1, 1), pixmap(), QRect(0, 0, w, h - 2 * line - 5));
    painter.fillRect(QRect(0, bandTop, w, 2 * line + 4), Qt::black);
    painter.setPen(QColor(221, 221, 221));
    painter.setFont(font());
    painter.drawText(5, h - 2 * line - 2 + ascent, noticeText());
    painter.drawText(5, h - line + ascent - 2, m_text);
    const int count = int(m_icons.size());
    for (int i = 0; i < count; ++i)
        painter.drawPixmap(w - 19 * (count - i), h - 22, m_icons.at(i));
}
