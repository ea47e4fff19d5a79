#include "ui/base/EmbeddedIcons.h"

#include <QFile>

namespace {

QPixmap *embeddedPixmap(QPixmap *&slot, const char *name)
{
    if (slot)
        return slot;
    // Filled before decoding, so a call made while decoding gets the same object. Never freed:
    // pixmaps handed out live as long as the process.
    slot = new QPixmap;
    QFile file(QStringLiteral(":/kestrun/icons/") + QLatin1String(name) + QStringLiteral(".png"));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        slot->loadFromData(reinterpret_cast<const uchar *>(bytes.constData()), uint(bytes.size()), "PNG");
    }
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

const EmbeddedIcon *embeddedIcons(int *count)
{
    *count = int(std::size(icons));
    return icons;
}
