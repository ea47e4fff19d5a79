// Files routed by their type, files handed over by a second instance, and the new-project dialog.
#include "ide/mainwindow/VeskWindowRouting.h"

#include "ide/app/SingleApplication.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "project/FileType.h"
#include "project/NewProjectTemplate.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

namespace {

// A held message is tried again this often until the window can take it.
constexpr int HeldMessageRetryMs = 100;

NewProjectDialogRunner &installedNewProjectRunner()
{
    static NewProjectDialogRunner runner;
    return runner;
}

bool isRoutedType(const FileTypeRegistry &registry, FileType *type, const char *extension)
{
    return type && registry.find(QString::fromLatin1(extension)) == type;
}

} // namespace

void setNewProjectDialogRunner(NewProjectDialogRunner runner) { installedNewProjectRunner() = std::move(runner); }

QString instanceMessageFile(const QString &message)
{
    if (message.isEmpty() || message.toUtf8().size() > SingleApplication::MaxMessageBytes)
        return QString();
    for (const QChar c : message) {
        if (c.category() == QChar::Other_Control)
            return QString();
    }
    const QFileInfo info(message);
    if (!info.isAbsolute() || !info.isFile())
        return QString();
    return message;
}

bool VeskWindow::view(FileType *type, const Path &path, int)
{
    if (!type)
        return false;
    if (isRoutedType(d->m_fileTypes, type, "vzq")) {
        installPackage(path.path(), true);
        return true;
    }
    if (type->isBinary())
        return openBinaryFile(path, true, Edit::Writable, type->icon()) != nullptr;
    return openTextFile(path, true, Edit::Writable, QString(), type->icon()) != nullptr;
}

bool VeskWindow::load(FileType *type, const Path &path, int extra)
{
    if (isRoutedType(d->m_fileTypes, type, "vzp")) {
        openSolution(path.path());
        return true;
    }
    if (isRoutedType(d->m_fileTypes, type, "vzq"))
        return view(type, path, extra);
    return false;
}

void VeskWindow::handleMessage(const QString &message)
{
    d->m_heldMessages << message;
    d->deliverHeldMessages();
}

void VeskWindow::Private::deliverHeldMessages()
{
    if (m_heldMessages.isEmpty() || m_deliveringMessages)
        return;
    // Until the window is up and idle, with no question open, the messages wait.
    if (!q->isVisible() || q->runState() == DebuggerHost::Building || QApplication::activeModalWidget()) {
        QTimer::singleShot(HeldMessageRetryMs, q, [this] { deliverHeldMessages(); });
        return;
    }
    m_deliveringMessages = true;
    const QString message = m_heldMessages.takeFirst();
    const QString file = instanceMessageFile(message);
    const QString extension = SingleApplication::completeExtension(file);
    if (extension == QStringLiteral("vzp")) {
        q->openSolution(file);
    } else if (extension == QStringLiteral("vzq")) {
        // A package changes the installation: only with the user's consent.
        const int answer = askWindowQuestion(
            q, WindowQuestion::Warning, QStringLiteral("Install Package"),
            QStringLiteral("Do you want to install the package ") + file + QStringLiteral("?"),
            VeskMessageBox::Yes, VeskMessageBox::No | VeskMessageBox::Default | VeskMessageBox::Escape);
        if (answer == VeskMessageBox::Yes)
            q->installPackage(file, true);
    }
    if (q->isMinimized())
        q->showNormal();
    q->raise();
    q->activateWindow();
    m_deliveringMessages = false;
    if (!m_heldMessages.isEmpty())
        QTimer::singleShot(0, q, [this] { deliverHeldMessages(); });
}

void VeskWindow::runNewProjectDialog(ProjectElement *solution, bool emptySolution)
{
    const QString page = QStringLiteral("(Other Projects)");
    QObject owner;
    NewProjectDialogRequest request;
    request.solution = solution;
    request.templates
        << new NewEmptySolutionTemplate(&owner, page, QStringLiteral("Empty Solution"),
                                        QStringLiteral("Create an empty solution containing no projects."))
        << new NewProjectTemplate(&owner, page, QStringLiteral("Staging"), QStringLiteral("Staging"),
                                  QStringLiteral("A project for copying files to a target directory."),
                                  *iconOtherProject())
        << new NewProjectTemplate(&owner, page, QStringLiteral("Combining"), QStringLiteral("Combining"),
                                  QStringLiteral("A project for running a custom build when files have changed."),
                                  *iconBuildSteps());
    request.page = page;
    request.entry = emptySolution ? QStringLiteral("Empty Solution") : QStringLiteral("Executable");
    if (const NewProjectDialogRunner &runner = installedNewProjectRunner())
        runner(this, request);
    else
        d->runNewProjectDialogRequest(request);
}
