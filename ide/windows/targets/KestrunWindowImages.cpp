// The debugging main window's program images: the load-file type of a file, the image kept while
// its file is unchanged, where an image without addresses goes, and downloading and verifying it.
#include "ide/windows/targets/KestrunWindow.h"

#include "build/BuildSystem.h"
#include "debuginfo/LoadFileFactory.h"
#include "debuginfo/LoadFileInterface.h"
#include "editors/diff/VerifyDiffDialog.h"
#include "foundation/HException.h"
#include "foundation/PropertyClass.h"
#include "ide/mainwindow/VeskWindowBuildSupport.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/windows/debug/TargetWindow.h"
#include "project/ProjectSystem.h"
#include "target/TargetInterface.h"
#include "ui/dialogs/VeskMessageBox.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace {

// A project property of the active build system, as set (no macros); empty without a project.
QString projectValue(ProjectElement *project, const char *name, const QString &configuration)
{
    if (!project || !theProjectSystem || !theBuildSystem)
        return QString();
    const PropertyClass *definition = theBuildSystem->findPropertyClass(QString::fromLatin1(name));
    return definition ? theProjectSystem->getPropertyValue(project, definition, configuration) : QString();
}

// An address as a C literal gives it: decimal, "0x" hexadecimal or a leading "0" octal.
std::uint32_t addressOf(const QString &text, const char *what)
{
    std::uint32_t address = 0;
    if (!parseEraseNumber(text.trimmed(), &address))
        throw HException(std::string(what) + " \"" + text.toStdString() + "\" is not a number");
    return address;
}

} // namespace

void KestrunWindow::invalidateLoadDependencyChecking()
{
    debugSession()->invalidateLoadDependencyChecking();
}

QString KestrunWindow::loadFileType(const Path &path, ProjectElement *project, const QString &configuration)
{
    const QString type = projectValue(project, "external_load_file_type", configuration);
    if (!type.isEmpty() && type != QLatin1String("Detect"))
        return type;
    const char *detected =
        ElfDwarfLoadFileFactory::instance().formatForFileName(QFile::encodeName(path.path()).constData());
    return detected ? QString::fromLatin1(detected) : QString();
}

LoadFileInterface *KestrunWindow::createLoadFile(const Path &path, const char *loadFileType)
{
    if (!QFileInfo::exists(path.path()))
        throw HException(path.path().toStdString() + " does not exist.");
    if (loadFileType && *loadFileType)
        if (LoadFileInterface *image =
                ElfDwarfLoadFileFactory::instance().create(QFile::encodeName(path.path()).constData(), loadFileType))
            return image;
    throw HException("Cannot load unknown load file type " + path.path().toStdString());
}

LoadFileInterface *KestrunWindow::openLoadFile(const Path &path, const char *loadFileType, ProjectElement *project,
                                               const QString &configuration)
{
    const QString type = QString::fromLatin1(loadFileType ? loadFileType : "");
    if (!m_image || !m_imageStamp.matches(path, type)) {
        // What failed to open leaves no image behind, and the next call reads the file again.
        m_image.reset();
        m_image.reset(createLoadFile(path, loadFileType));
        m_imageStamp.set(path, type);
    }
    // The project's addresses are taken at every call: they may have changed, the file not.
    if (!m_image->hasAddresses()) {
        const QString property = projectValue(project, "external_load_address", configuration);
        QString text = property;
        if (property.isEmpty()
            && (!TargetWindow::askText(this, QStringLiteral("Specify Load Address"),
                                       QStringLiteral("Enter program load address:"), &text)
                || text.trimmed().isEmpty()))
            throw HException("No load address specified");
        m_image->setLoadAddress(addressOf(text, "The load address"));
    }
    if (!m_image->hasEntryPoint()) {
        const QString start = projectValue(project, "external_start_address", configuration);
        m_image->setEntryPoint(start.isEmpty() ? 0 : addressOf(start, "The start address"));
    }
    return m_image.get();
}

bool KestrunWindow::downloadLoadFile(TargetInterface *target, LoadFileInterface *image, const QString &name)
{
    // The loader stays in place from the download to the verify after it.
    target->loadLoader();
    bool verified = true;
    try {
        image->sections();
        target->download(image, name, true);
        if ((target->capabilities() & TargetCapability::Verify)
            && buildsupport::envOn(EnvironmentSetting::TargetEnableLoadVerification, true))
            verified = verifyLoadFile(target, image, name, false);
    } catch (...) {
        try {
            target->unloadLoader();
        } catch (...) {
            // the first failure is the one to report
        }
        throw;
    }
    target->unloadLoader();
    return verified;
}

bool KestrunWindow::verifyLoadFile(TargetInterface *target, LoadFileInterface *image, const QString &name,
                                   bool reportSuccess)
{
    if (target->verify(image, name)) {
        if (reportSuccess)
            askWindowQuestion(this, WindowQuestion::Information, QStringLiteral("Verify Complete"),
                              QStringLiteral("Verifier has found no errors."),
                              VeskMessageBox::Ok | VeskMessageBox::Default);
        return true;
    }
    if (askWindowQuestion(this, WindowQuestion::Information, QStringLiteral("Verify Failed"),
                          QStringLiteral("Verifier has found errors.<p>Do you want to compare the differences?"),
                          VeskMessageBox::Yes | VeskMessageBox::Default, VeskMessageBox::No | VeskMessageBox::Escape)
        == VeskMessageBox::Yes)
        compareVerifiedImage(target, *image, name);
    return false;
}

void KestrunWindow::compareVerifiedImage(TargetInterface *target, LoadFileInterface &image, const QString &output)
{
    LoadFileSections uploaded;
    std::vector<const LoadFileSectionInterface *> left;
    std::vector<const LoadFileSectionInterface *> right;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        target->upload(&image, output, uploaded);
        for (const auto &s : image.sections().main)
            left.push_back(s.get());
        for (const auto &s : uploaded.main)
            right.push_back(s.get());
    } catch (const HException &e) {
        QApplication::restoreOverrideCursor();
        displayError(QString::fromStdString(e.message()));
        return;
    }
    // Addresses are 32 bits: eight digits.
    auto *dialog = new VerifyDiffDialog(QFileInfo(output).fileName(), left,
                                        target->description() + QStringLiteral(" - ") + target->objectName(), right,
                                        2 * int(sizeof(std::uint32_t)), this);
    QApplication::restoreOverrideCursor();
    dialog->exec();
    delete dialog;
}
