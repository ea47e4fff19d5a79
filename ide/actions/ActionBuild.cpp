#include "ide/actions/ActionBuild.h"

#include "foundation/PropertyClass.h"
#include "foundation/PropertyValue.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace {

// Stands for the icon set of one embedded picture and makes it on the first question asked of it.
class PictureIconEngine : public QIconEngine
{
public:
    explicit PictureIconEngine(QPixmap *(*accessor)()) : m_accessor(accessor) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rectangle is the aligned one already: the picture fills it.
        const QPaintDevice *device = painter->device();
        const qreal ratio = device ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        if (scale <= 1.0)
            return pixmap(size, mode, state);
        return icon().pixmap(QSize(qRound(size.width() / scale), qRound(size.height() / scale)), scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        icon().addFile(fileName, size, mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("PictureIconEngine"); }
    QIconEngine *clone() const override { return new PictureIconEngine(*this); }

private:
    QIcon &icon()
    {
        if (m_accessor) {
            if (const QPixmap *picture = m_accessor())
                m_icon = QIcon(*picture);
            m_accessor = nullptr;
        }
        return m_icon;
    }

    QPixmap *(*m_accessor)();
    QIcon m_icon;
};

} // namespace


namespace ActionBuild {

QKeySequence keys(const char *text)
{
    QString portable = QString::fromUtf8(text);
    // The rows use the names of the key caps; the toolkit spells this one differently.
    portable.replace(QLatin1String("Home page"), QLatin1String("Home Page"));
    return QKeySequence::fromString(portable, QKeySequence::PortableText);
}

QIcon icon(const QPixmap *picture)
{
    return picture ? QIcon(*picture) : QIcon();
}

QIcon icon(Picture picture)
{
    return picture.accessor ? QIcon(new PictureIconEngine(picture.accessor)) : QIcon();
}

PropertyValue *setting(const char *key)
{
    return environmentSettings ? environmentSettings->findValue(QString::fromUtf8(key)) : nullptr;
}

QString description(const PropertyValue *value)
{
    return value && value->propertyClass() ? value->propertyClass()->longDescription() : QString();
}

} // namespace ActionBuild
