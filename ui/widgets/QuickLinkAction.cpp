#include "ui/widgets/QuickLinkAction.h"

#include "ui/base/EmbeddedIcons.h"

#include "ui/widgets/WindowHost.h"

QuickLinkAction::QuickLinkAction(const QString &url, const QString &text, const QIcon &icon,
                                 const QString &menuText, const QKeySequence &accel, QObject *parent,
                                 const char *name, bool toggle)
    : QAction(parent), m_url(url)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setCheckable(toggle);
    setIconText(text);
    setToolTip(text);
    setIcon(icon.isNull() ? QIcon(*iconDownloadPackages()) : icon);
    setText(menuText);
    setShortcut(accel);
    connect(this, &QAction::triggered, this, &QuickLinkAction::emitURL);
    windowHost()->registerObject(this);
}

void QuickLinkAction::emitURL()
{
    emit urlSelected(m_url);
}
