#include "ui/base/EmbeddedIcons.h"

#include <QFile>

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
    QFile file(QStringLiteral(":/kestrun/icons/") + QLatin1String(name) + QStringLiteral(".png"));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        slot->loadFromData(reinterpret_cast<const uchar *>(bytes.constData()), uint(bytes.size()), "PNG");
    }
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

void releaseEmbeddedPixmap(QPixmap *pixmap)
{
    *pixmap = QPixmap();
}

const EmbeddedIcon *embeddedIcons(int *count)
{
    *count = int(std::size(icons));
    return icons;
}
