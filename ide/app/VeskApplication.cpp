#include "ide/app/VeskApplication.h"

#include "foundation/FileUtil.h"
#include "foundation/ProductIdentity.h"

#include <QKeyEvent>
#include <QLibraryInfo>

namespace {

ContextHelpProvider *&helpProvider()
{
    static ContextHelpProvider *provider = nullptr;
    return provider;
}

} // namespace

VeskApplication::VeskApplication(int &argc, char **argv) : SingleApplication(identity(), argc, argv)
{
    // Plug-ins come from the installation's bin folder, then from the toolkit's own installed folder
    // (the platform's input methods and GL integration live there); folders named by the environment
    // are not searched. The memory-saving pixmap mode and the access-control-list lookup of the
    // original platform have no counterpart here: pixmaps are never optimised and permissions always
    // come from the file's mode bits.
    QStringList paths{installDir() + QStringLiteral("/bin")};
    const QString toolkitPlugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    if (!toolkitPlugins.isEmpty() && toolkitPlugins != paths.first())
        paths.append(toolkitPlugins);
    setLibraryPaths(paths);
    // What a second start may hand over: a solution to open or a package to install.
    setOpenedExtensions({QStringLiteral("vzp"), QStringLiteral("vzq")});
}

VeskApplication::~VeskApplication() = default;

QString VeskApplication::identity()
{
    return QString::fromUtf8(companyName()) + QLatin1Char(' ') + QString::fromUtf8(productName()) + QLatin1Char(' ')
           + QString::fromUtf8(productVersion());
}

bool VeskApplication::notify(QObject *receiver, QEvent *event)
{
    const auto plainF1 = [this](const QEvent *e) {
        const auto *key = static_cast<const QKeyEvent *>(e);
        return key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && mouseButtons() == Qt::NoButton;
    };
    if (event->type() == QEvent::ShortcutOverride && plainF1(event)) {
        // F1 is this object's key: no shortcut takes it, so the key press comes here.
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (plainF1(key)) {
            key->accept();
            if (ContextHelpProvider *provider = helpProvider())
                provider->helpHelpClicked();
            return SingleApplication::notify(receiver, event);
        }
    } else if (event->type() == DeferredAction::EventType) {
        // Only a deferred action carries a signal; another event of this type is consumed as well.
        if (auto *action = dynamic_cast<DeferredAction *>(event))
            action->signal()->activate();
        return true;
    }
    return SingleApplication::notify(receiver, event);
}

void VeskApplication::setContextHelpProvider(ContextHelpProvider *provider) { helpProvider() = provider; }

ContextHelpProvider *VeskApplication::contextHelpProvider() { return helpProvider(); }
