#include "ui/base/EmbeddedIcons.h"

#include <QFile>
#include <QImageReader>

namespace {

// The picture being decoded: a call made while decoding gets the object as it is.
const char *decoding = nullptr;

QPixmap *embeddedPixmap(QPixmap *&slot, const char *name)
{
    if (slot && (!slot->isNull() || decoding == name))
        return slot;
    // The object is never freed: pixmaps handed out live as long as the process. A released one
    // is decoded again into the same object.
    if (!slot)
        slot = new QPixmap;
    const char *const outer = decoding;
    decoding = name;
    QImage image = readPngImage(QStringLiteral(":/kestrun/icons/") + QLatin1String(name) + QStringLiteral(".png"));
    if (!image.isNull())
        *slot = QPixmap::fromImage(std::move(image));
    decoding = outer;
    return slot;
}

const EmbeddedIcon icons[] = {
#define KESTRUN_ICON(name, width, height) {#name, QSize(width, height), &name},
#include "ui/base/EmbeddedIcons.def"
#undef KESTRUN_ICON
};

} // namespace

#define KESTRUN_ICON(name, width, height)                                                                   \
    QPixmap *name()                                                                                        \
    {                                                                                                      \
        static QPixmap *slot = nullptr;                                                                    \
        return embeddedPixmap(slot, #name);                                                                \
    }
#include "ui/base/EmbeddedIcons.def"
#undef KESTRUN_ICON

QImage readPngImage(const QString &path)
{
    // A reader that may recognise the format by name or content asks every image-format plug-in
    // first, which loads them all (and the libraries they need) into the process.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

void releaseEmbeddedPixmap(QPixmap *pixmap)
{
    *pixmap = QPixmap();
}

const EmbeddedIcon *embeddedIcons(int *count)
{
    *count = int(std::size(icons));
    return icons;
}
