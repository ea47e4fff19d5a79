#include "ui/dialogs/VeskDialog.h"

#include "foundation/PropertyClass.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStringList>

namespace {

QRect desktopRect()
{
    QRect all;
    for (const QScreen *screen : QGuiApplication::screens())
        all |= screen->geometry();
    return all;
}

bool onSomeScreen(const QRect &rect)
{
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->geometry().intersects(rect))
            return true;
    return false;
}

} // namespace

VeskDialog::VeskDialog(QWidget *parent, const char *name, bool modal, const char *geometryName,
                       const QSize &defaultSize, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setModal(modal);
    setSizeGripEnabled(true);

    QRect stored;
    if (geometryName) {
        const QString key = QStringLiteral("Environment/%1/Geometry").arg(QString::fromUtf8(geometryName));
        if (environmentSettings) {
            m_geometry = environmentSettings->findValue(key);
            if (!m_geometry)
                m_geometry = environmentSettings->defineSetting(
                    new PropertyClass(key, PropertyClass::String, QStringLiteral("(Internal Settings)"),
                                      QStringLiteral("(Internal Geometry)"), QStringLiteral("(Internal State)")));
        } else {
            m_ownClass = std::make_unique<PropertyClass>(key, PropertyClass::String,
                                                         QStringLiteral("(Internal Settings)"),
                                                         QStringLiteral("(Internal Geometry)"),
                                                         QStringLiteral("(Internal State)"));
            m_ownValue = std::make_unique<EnvironmentPropertyValue>(m_ownClass.get());
            m_geometry = m_ownValue.get();
        }
        stored = storedRect(m_geometry->valueText());
    }
    setGeometry(placement(stored, parent, defaultSize));
}

VeskDialog::~VeskDialog() = default;

QRect VeskDialog::storedRect(const QString &text)
{
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 4)
        return QRect();
    int n[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n[i] = fields[i].trimmed().toInt(&ok, 10);
        if (!ok)
            return QRect();
    }
    return QRect(n[0], n[1], n[2], n[3]);
}

QRect VeskDialog::defaultRect(const QWidget *parent, const QSize &defaultSize)
{
    const int pw = parent ? parent->width() : 0;
    const int ph = parent ? parent->height() : 0;
    return QRect((pw - defaultSize.width()) / 2, (ph - defaultSize.height()) / 2, defaultSize.width(),
                 defaultSize.height());
}

QRect VeskDialog::placement(const QRect &stored, const QWidget *parent, const QSize &defaultSize)
{
    QRect rect = stored;
    // A place on a screen that is gone (or never was) would leave the dialog out of reach.
    if (rect.isNull() || !rect.isValid() || !onSomeScreen(rect))
        rect = defaultRect(parent, defaultSize);
    const QRect desktop = desktopRect();
    if (desktop.isValid())
        rect &= desktop;
    return rect;
}

void VeskDialog::storeGeometry()
{
    if (m_geometry)
        m_geometry->setValue(geometry());
}

void VeskDialog::accept()
{
    storeGeometry();
    QDialog::accept();
}

void VeskDialog::reject()
{
    storeGeometry();
    QDialog::reject();
}

QPushButton *addOkCancel(QBoxLayout *row, QDialog *dialog, QPushButton **cancel)
{
    auto *ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setDefault(true);
    auto *no = new QPushButton(QStringLiteral("Cancel"), dialog);
    row->addWidget(ok);
    row->addWidget(no);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    if (cancel)
        *cancel = no;
    return ok;
}
