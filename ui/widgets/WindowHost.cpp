#include "ui/widgets/WindowHost.h"

#include "ui/widgets/VeskDockSite.h"
#include "ui/widgets/VeskTabGroup.h"

#include <QApplication>
#include <QPainter>
#include <QStackedWidget>
#include <QWidget>

namespace {

WindowHost defaultHost;
WindowHost *installedHost = nullptr;

QPixmap drawCross(const QColor &color)
{
    QImage image(8, 7, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int i = 0; i < 7; ++i) {
        image.setPixelColor(i, i, color);
        image.setPixelColor(i + 1, i, color);
        image.setPixelColor(6 - i, i, color);
        image.setPixelColor(7 - i, i, color);
    }
    return QPixmap::fromImage(image);
}

} // namespace

WindowHost::~WindowHost() = default;

QWidget *WindowHost::mainWidget() const { return nullptr; }
VeskDockSite *WindowHost::dockSite(int) const { return nullptr; }
void WindowHost::showWindow(QWidget *window, bool makeCurrent) { showWindowPath(window, makeCurrent); }

void WindowHost::focusWindow(QWidget *window)
{
    if (!window)
        return;
    showWindow(window, true);
    window->raise();
    window->setFocus(Qt::OtherFocusReason);
}

void WindowHost::floatClosed(VeskFloatingWindow *) {}
QList<QWidget *> WindowHost::visibleToolWindows() const { return {}; }
QList<QWidget *> WindowHost::documentWindows() const { return {}; }
QWidget *WindowHost::activeEdit(int) const { return nullptr; }
QString WindowHost::editorFilePath(QWidget *) const { return QString(); }
QStringList WindowHost::fileKinds() const { return {}; }
int WindowHost::workspaceMode() const { return 1; }
bool WindowHost::wasHidden() const { return false; }
void WindowHost::registerObject(QObject *) {}

WindowHost *windowHost()
{
    return installedHost ? installedHost : &defaultHost;
}

void setWindowHost(WindowHost *host)
{
    installedHost = host;
}

void showWindowPath(QWidget *window, bool makeCurrent)
{
    QWidget *child = nullptr;
    QWidget *grandChild = nullptr;
    for (QWidget *w = window; w; grandChild = child, child = w, w = w->parentWidget()) {
        if (auto *site = qobject_cast<VeskDockSite *>(w))
            site->expandDock();
        if (auto *group = qobject_cast<VeskTabGroup *>(w)) {
            // Pages sit in the group's stack: the child on the path below the stack is the page.
            QWidget *page = child && child == group->stack() ? grandChild : child;
            if (page)
                group->showPage(page, makeCurrent);
        }
        w->show();
    }
}

QPixmap iconHeaderClose()
{
    static const QPixmap pixmap = drawCross(QColor(77, 77, 77));
    return pixmap;
}

QPixmap iconHeaderCloseActive()
{
    static const QPixmap pixmap = drawCross(Qt::white);
    return pixmap;
}

QPixmap iconDocument()
{
    static const QPixmap pixmap = [] {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setPen(QColor(96, 96, 96));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(2, 0), QPoint(10, 0), QPoint(13, 3), QPoint(13, 15), QPoint(2, 15)}));
        p.drawLine(10, 0, 10, 3);
        p.drawLine(10, 3, 13, 3);
        return QPixmap::fromImage(image);
    }();
    return pixmap;
}

QPixmap iconDownloadPackages()
{
    static const QPixmap pixmap = [] {
        QPixmap page = iconDocument();
        QPainter p(&page);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QColor(0, 64, 160));
        p.setBrush(QColor(80, 160, 230));
        p.drawEllipse(5, 6, 8, 8);
        p.setPen(QColor(0, 128, 0));
        p.drawLine(7, 8, 10, 8);
        p.drawLine(6, 11, 11, 11);
        return page;
    }();
    return pixmap;
}
