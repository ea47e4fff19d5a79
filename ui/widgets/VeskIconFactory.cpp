/*
 * Turns an icon's normal picture into a one-colour silhouette for its disabled state.
 * createPixmap() fetches the normal pixmap and passes it with the main palette to
 * makeDisabledPixmap(), which works pixel by pixel. A file-wide guard marks the time in between,
 * and a file-wide pointer holds the installed factory, which clears itself on destruction.
 */
#include "ui/widgets/VeskIconFactory.h"

#include "ui/widgets/WindowHost.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

namespace {

int disabledPixmapGuard = 0;
VeskIconFactory *installedFactory = nullptr;

} // namespace

VeskIconFactory::VeskIconFactory() = default;

VeskIconFactory::~VeskIconFactory()
{
    if (installedFactory == this)
        installedFactory = nullptr;
}

std::optional<QPixmap> VeskIconFactory::createPixmap(const QIcon &icon, const QSize &size, QIcon::Mode mode,
                                                     QIcon::State state)
{
    if (mode != QIcon::Disabled || state != QIcon::Off)
        return std::nullopt;
    if (disabledPixmapGuard != 0)
        return std::nullopt;
    // Fetching the pixmap can lead back into the style, which checks this guard and then leaves
    // the work to its base.
    disabledPixmapGuard = 1;
    const QPixmap normal = icon.pixmap(size, QIcon::Normal, QIcon::Off);
    QPixmap result = makeDisabledPixmap(normal, mainPalette());
    --disabledPixmapGuard;
    return result;
}

QPalette VeskIconFactory::mainPalette()
{
    if (QWidget *main = windowHost()->mainWidget())
        return main->palette();
    return QApplication::palette();
}

QPixmap VeskIconFactory::makeDisabledPixmap(const QPixmap &pixmap, const QPalette &palette)
{
    const QImage src = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage dst(src.width(), src.height(), QImage::Format_ARGB32);
    const QRgb dark = palette.color(QPalette::Dark).rgb() | 0xff000000u;
    for (int y = 0; y < src.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        QRgb *out = reinterpret_cast<QRgb *>(dst.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const QRgb p = in[x];
            const QRgb colour = p & 0xffffffu;
            // The comparison holds just for alpha 255, so partly transparent pixels vanish too:
            // 0xff336699 turns dark, 0x80336699 turns to 0.
            out[x] = p >= 0xff000000u && colour != 0xffffffu && colour != 0xc0c0c0u ? dark : 0u;
        }
    }
    QPixmap result = QPixmap::fromImage(dst, Qt::ColorOnly);
    // The new image starts with a ratio of 1; without this a high-resolution icon would show too
    // large.
    result.setDevicePixelRatio(pixmap.devicePixelRatio());
    return result;
}

void VeskIconFactory::installDefaultFactory(VeskIconFactory *factory)
{
    installedFactory = factory;
}

VeskIconFactory *VeskIconFactory::defaultFactory()
{
    return installedFactory;
}

bool VeskIconFactory::isMakingDisabledPixmap()
{
    return disabledPixmapGuard != 0;
}
