// Target-support packages: installing and removing them, and the include entries of the master
// files that make their parts known.
#include "ide/mainwindow/VeskWindow.h"

#include "foundation/FileUtil.h"
#include "foundation/Path.h"
#include "ide/mainwindow/PackageInstaller.h"
#include "ide/mainwindow/PackagePages.h"
#include "ide/mainwindow/VeskWindowPackages.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "project/ProjectSystem.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace {

PackageFileChooser &installedChooser()
{
    static PackageFileChooser chooser;
    return chooser;
}

constexpr int OkButton = VeskMessageBox::Ok;
constexpr int CancelDefault = VeskMessageBox::Cancel | VeskMessageBox::Default | VeskMessageBox::Escape;

// The package file's name without folder and last extension ("a.b.vzq" gives "a.b").
QString packageName(const QString &file)
{
    return QFileInfo(file).completeBaseName();
}

EnvironmentPropertyValue *packageFolderSetting()
{
    return environmentSettings ? environmentSettings->value(EnvironmentSetting::PackageDirectory) : nullptr;
}

// The installer's questions as the main window's boxes.
class WindowPackageQuestions : public PackageInstallerQuestions
{
public:
    explicit WindowPackageQuestions(VeskWindow *window, bool add) : m_window(window), m_add(add) {}

    bool overwriteCancelled = false;
    bool registrationFailed = false;

    bool continueIncompatible(const QString &text) override
    {
        return askWindowQuestion(m_window, WindowQuestion::Warning, QStringLiteral("Install Package"), text, OkButton,
                                 CancelDefault) == VeskMessageBox::Ok;
    }
    Overwrite overwriteNewer(const QString &target) override
    {
        const int answer = askWindowQuestion(
            m_window, WindowQuestion::Warning, QStringLiteral("Install Package"),
            target + QStringLiteral(" exists and is dated later than package file - overwrite?"),
            VeskMessageBox::No | VeskMessageBox::Default, VeskMessageBox::Yes,
            VeskMessageBox::Cancel | VeskMessageBox::Escape);
        if (answer != VeskMessageBox::Yes && answer != VeskMessageBox::No)
            overwriteCancelled = true;
        return answer == VeskMessageBox::Yes ? Yes : answer == VeskMessageBox::No ? No : Cancel;
    }
    bool continueAfterWriteFailure(const QString &target) override
    {
        return askWindowQuestion(m_window, WindowQuestion::Critical, QStringLiteral("Install Package"),
                                 QStringLiteral("Cannot create ") + target + QStringLiteral(" for writing"),
                                 CancelDefault, OkButton) == VeskMessageBox::Ok;
    }
    bool registerIndex(bool add, const PackageMasterFile &master, const QString &entryName) override
    {
        const bool ok = m_window->updatePackageInclude(add, QString::fromLatin1(master.folder),
                                                       QString::fromLatin1(master.fileName),
                                                       QString::fromLatin1(master.rootTag), entryName,
                                                       m_add && master.createOnInstall);
        if (!ok && m_add)
            registrationFailed = true;
        return ok || !m_add;
    }

private:
    VeskWindow *m_window;
    bool m_add;
};

// "Installed package 'a'" for one, "Installed 3 packages" for several, nothing for none.
QString countNote(const QString &verb, int count, const QString &last)
{
    if (count == 1)
        return verb + QStringLiteral(" package '%1'").arg(packageName(last));
    return count > 1 ? verb + QStringLiteral(" %1 packages").arg(count) : QString();
}

void information(VeskWindow *window, const QString &caption, const QString &text)
{
    askWindowQuestion(window, WindowQuestion::Information, caption, text,
                      VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
}

} // namespace

void setPackageFileChooser(PackageFileChooser chooser) { installedChooser() = std::move(chooser); }

bool VeskWindow::Private::installPackageFile(const QString &fileName)
{
    WindowPackageQuestions questions(q, true);
    PackageInstaller installer(installDir(), questions);
    switch (installer.install(fileName)) {
    case PackageInstaller::Done:
        return true;
    case PackageInstaller::Cancelled:
        // A Cancel in a compatibility warning ends the installation without a further word.
        if (questions.overwriteCancelled)
            information(q, QStringLiteral("Package Installation"), QStringLiteral("Installation Cancelled"));
        return false;
    case PackageInstaller::Failed:
        if (installer.error().isEmpty())
            information(q,
                        questions.registrationFailed ? QStringLiteral("Install Package")
                                                     : QStringLiteral("Package Installation"),
                        QStringLiteral("Installation Failed"));
        else
            askWindowQuestion(q, WindowQuestion::Critical, QStringLiteral("Install Package"),
                              installer.error() + QStringLiteral("\n\nInstallation Failed"),
                              VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
        return false;
    }
    return false;
}

void VeskWindow::installPackage(const QString &fileName, bool reportSuccess)
{
    if (d->installPackageFile(fileName) && reportSuccess)
        showNote(countNote(QStringLiteral("Installed"), 1, fileName));
}

QStringList VeskWindow::Private::choosePackageFiles(const QString &caption, const QString &accept)
{
    EnvironmentPropertyValue *folder = packageFolderSetting();
    const QString start = folder ? folder->valueText() : QString();
    QStringList files;
    if (const PackageFileChooser &chooser = installedChooser()) {
        files = chooser(q, caption, accept, start);
    } else {
        FileDialog dialog(q);
        dialog.addFilter(QStringLiteral("*.vzq"), QStringLiteral("Support Package Files"));
        dialog.setSelectedFilter(QStringLiteral("*.vzq"));
        files = dialog.getOpenFileNames(true, false, start, QString(), caption, accept);
    }
    if (!files.isEmpty() && folder)
        folder->setValue(QFileInfo(files.first()).absolutePath());
    return files;
}

void VeskWindow::installPackage()
{
    PackagePages::instance().markStale();
    const QStringList files =
        d->choosePackageFiles(QStringLiteral("Install Target Support Packages"), QStringLiteral("&Install"));
    if (files.isEmpty())
        return;
    int installed = 0;
    QString last;
    for (const QString &file : files) {
        if (d->installPackageFile(file)) {
            ++installed;
            last = file;
        }
    }
    // Only what was installed is counted.
    if (installed > 0)
        showNote(countNote(QStringLiteral("Installed"), installed, last));
    if (installed > 0 && theProjectSystem && theProjectSystem->hasSolution()) {
        const QString solution = theProjectSystem->solutionFilePath();
        if (queryCloseSolution(QStringLiteral("Install Package")))
            openSolution(solution);
    }
    viewPackages();
}

void VeskWindow::unInstallPackage()
{
    PackagePages::instance().markStale();
    const QStringList files =
        d->choosePackageFiles(QStringLiteral("Remove Target Support Packages"), QStringLiteral("&Remove"));
    if (files.isEmpty())
        return;
    int removed = 0;
    QString last;
    QStringList kept;
    for (const QString &file : files) {
        WindowPackageQuestions questions(this, false);
        PackageInstaller installer(installDir(), questions);
        if (installer.remove(file) == PackageInstaller::Done) {
            ++removed;
            last = file;
            kept << installer.keptFiles();
        } else {
            askWindowQuestion(this, WindowQuestion::Critical, QStringLiteral("Remove Package"), installer.error(),
                              VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
        }
    }
    if (!kept.isEmpty())
        information(this, QStringLiteral("Remove Package"),
                    QStringLiteral("These files were changed after the package installed them and were kept:\n") +
                        kept.join(QLatin1Char('\n')));
    if (removed > 0)
        showNote(countNote(QStringLiteral("Removed"), removed, last));
    viewPackages();
}

bool VeskWindow::updatePackageInclude(bool add, const QString &folder, const QString &masterFile,
                                      const QString &rootTag, const QString &registeredFile, bool createIfMissing)
{
    return registerInclude(add, folder, masterFile, rootTag, registeredFile, createIfMissing);
}

bool VeskWindow::registerInclude(bool add, const QString &folder, const QString &masterFile, const QString &rootTag,
                                 const QString &registeredFile, bool createIfMissing)
{
    const QString base = installDir();
    const QString masterPath = base + QLatin1Char('/') + folder + QLatin1Char('/') + masterFile;
    const QString include =
        relativeOrAbsolutePath(base + QLatin1Char('/') + folder, base + QLatin1Char('/') + registeredFile);
    // After an error OK goes on (true) and Cancel stops (false); the file stays as it was.
    auto error = [this](const QString &text) {
        return askWindowQuestion(this, WindowQuestion::Critical, QStringLiteral("Install Package"), text,
                                 CancelDefault, OkButton) == VeskMessageBox::Ok;
    };
    QByteArray text;
    if (createIfMissing && !QFileInfo::exists(masterPath)) {
        text = "<" + rootTag.toUtf8() + "/>";
    } else {
        QFile file(masterPath);
        if (!file.open(QIODevice::ReadOnly))
            return error(QStringLiteral("Cannot access ") + masterPath);
        text = file.readAll();
    }
    QDomDocument doc;
    if (!doc.setContent(text))
        return error(QStringLiteral("Failed to load xml file ") + masterPath);
    QDomElement root = doc.documentElement();
    if (root.tagName() != rootTag)
        return error(QStringLiteral("Failed to find xml tag ") + rootTag);
    QDomElement found;
    for (QDomElement e = root.firstChildElement(QStringLiteral("include")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("include"))) {
        if (e.hasAttribute(QStringLiteral("filename")) && e.attribute(QStringLiteral("filename")) == include) {
            found = e;
            break;
        }
    }
    if (!found.isNull() && add)
        return true;
    if (!found.isNull()) {
        root.removeChild(found);
    } else if (add) {
        QDomElement e = doc.createElement(QStringLiteral("include"));
        e.setAttribute(QStringLiteral("filename"), include);
        root.appendChild(e);
    }
    // Written whole through a temporary file, so a failed write leaves the old list.
    if (!writeFileAtomically(masterPath, doc.toByteArray(2)))
        return error(QStringLiteral("Cannot write ") + masterPath);
    return true;
}
