#include "ide/kestrun/ARMKestrunWindow.h"

#include "build/ARMBuildSetUp.h"
#include "build/DiagnosticParser.h"
#include "debugger/core/ARMDebugger.h"
#include "debuginfo/ElfDwarfFile.h"
#include "debuginfo/ElfImage.h"
#include "debuginfo/LoadFileFactory.h"
#include "foundation/FileUtil.h"
#include "foundation/Macros.h"
#include "ide/kestrun/DockWindowTable.h"
#include "debuginfo/ObjectFileInterface.h"
#include "ide/ui/DeferredWindow.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/ui/WindowAction.h"
#include "ide/windows/debug/ETBWindow.h"
#include "ide/windows/debug/ETMWindow.h"
#include "ide/windows/debug/ICEWindow.h"
#include "ide/windows/tools/BuildLog.h"
#include "project/ProjectSystem.h"
#include "target/ARMTargetInterface.h"
#include "target/TargetMemoryInterface.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskAction.h"

#include <QPixmap>

namespace {

bool armSettingOn(EnvironmentSetting which)
{
    EnvironmentPropertyValue *value = environmentSettings ? environmentSettings->value(which) : nullptr;
    return !value || value->boolValue();
}

template <class Window> QWidget *makeRegisterWindow(QWidget *parent)
{
    return new Window(parent);
}

// The ARM debug-register windows, in creation order.
struct RegisterWindowRow
{
    const char *actionText;
    const char *actionName;
    QWidget *(*make)(QWidget *parent);
    const char *caption;
    const char *name;
    const QMetaObject *windowClass;
};

// The action's text has no blank in "EmbeddedICE", the caption has one.
const RegisterWindowRow registerWindowRows[] = {
    {"EmbeddedICE Registers", "ShowEmbeddedICEWindow", makeRegisterWindow<ICEWindow>, "Embedded ICE Registers",
     "ICEWindow", &ICEWindow::staticMetaObject},
    {"ETM Registers", "ShowETMWindow", makeRegisterWindow<ETMWindow>, "ETM Registers", "ETMWindow",
     &ETMWindow::staticMetaObject},
    {"ETB Registers", "ShowETBWindow", makeRegisterWindow<ETBWindow>, "ETB Registers", "ETBWindow",
     &ETBWindow::staticMetaObject},
};

} // namespace

ARMKestrunWindow::ARMKestrunWindow()
    : ElfDwarfKestrunWindow({QStringLiteral("elf"), QStringLiteral("axf")}), m_debugger(new ARMDebugger)
{
    setUpARMBuild(m_buildSystem);
    // The GNU tool chain's messages read into the IDE's build log.
    if (auto *log = dynamic_cast<BuildLog *>(buildLog()))
        log->setDiagnosticParser(new GCCDiagnosticParser);
    // A child, so the connection step finds it by class; the window's host answers it.
    m_debugger->setParent(this);
    theDebugger = m_debugger;
    // The debug-register windows, each with its show action, docked at the bottom and registered by
    // name. No layout shows them at start: each is a stand-in until it is first shown or asked for.
    for (const RegisterWindowRow &row : registerWindowRows) {
        const QString text = QString::fromLatin1(row.actionText);
        auto *show = new VeskAction(text, QIcon(QPixmap()), text, QKeySequence(), this, row.actionName);
        auto *standIn = new DeferredWindow(this, row.windowClass, [this, &row, show](DeferredWindow *self) {
            QWidget *window = row.make(this);
            window->setWindowTitle(self->windowTitle());
            replaceDockWindow(self, window);
            GUIBuilder::registerObject(window, QString::fromLatin1(row.name));
            auto *focus = new WindowAction(this, window);
            connect(show, &VeskAction::activated, focus, &WindowAction::focus);
            connectLateWindow(window);
            handOverWhatItHeard(self, window);
            return window;
        });
        followDebugSession(standIn);
        // The caption first: the window's dock settings are keyed by it.
        standIn->setWindowTitle(QString::fromLatin1(row.caption));
        dockWindow(standIn, 3, false, false, false);
        GUIBuilder::registerObject(standIn, QString::fromLatin1(row.name));
        // The stand-in's action goes with it.
        auto *focus = new WindowAction(standIn, standIn);
        connect(show, &VeskAction::activated, focus, &WindowAction::focus);
    }
    connect(this, &KestrunWindow::usingLoadFile, this, &ARMKestrunWindow::onUsingLoadFile);
    for (EnvironmentSetting which :
         {EnvironmentSetting::ARMBuild15InstallDirectory, EnvironmentSetting::ARMBuildGenerate15CommandLine})
        if (EnvironmentPropertyValue *value = environmentSettings ? environmentSettings->value(which) : nullptr)
            connect(value, &EnvironmentPropertyValue::changed, this, &ARMKestrunWindow::use_1_5_changed);
    use_1_5_changed(nullptr);
}

ARMKestrunWindow::~ARMKestrunWindow()
{
    m_debugger->pollTimer()->stop();
    if (theDebugger == m_debugger)
        theDebugger = nullptr;
    m_projectSystem.closeSolution();
}

ObjectFileInterface *ARMKestrunWindow::createObjectFileInterface(const Path &path)
{
    return ElfImage::isElfFile(path.path()) ? new ARMElfDwarfObjectFileInterface(path) : nullptr;
}

void ARMKestrunWindow::disassembleSection(ElfDwarfFile &file, const ElfSection &section, QStringList &lines,
                                          LineAddressTable &table)
{
    const Elf32_Shdr *header = section.header();
    if (header->sh_size == 0 || !section.data())
        return;
    m_debugger->disassembleRange(header->sh_addr, header->sh_addr + section.dataSize() - 1, section.data(),
                                 file.elfImage().isBigEndian(), &file,
                                 armSettingOn(EnvironmentSetting::DebuggerDisassemblyShowLabels),
                                 armSettingOn(EnvironmentSetting::DebuggerDisassemblyShowSource), lines, table);
}

void ARMKestrunWindow::disassembleBlock(std::uint32_t start, std::uint32_t size, const std::uint8_t *data,
                                        QStringList &lines, LineAddressTable &table)
{
    if (size == 0)
        return;
    m_debugger->disassembleRange(start, start + size - 1, data, false, nullptr, false, false, lines, table);
}

QStringList ARMKestrunWindow::loadFileFormatNames()
{
    QStringList names;
    for (const LoadFileFormat &format : ElfDwarfLoadFileFactory::instance().formats)
        names.append(QString::fromStdString(format.name));
    // The ELF factory puts its own format in front of the plain ones it registers after.
    if (names.removeOne(QStringLiteral("elf")))
        names.append(QStringLiteral("elf"));
    return names;
}

bool ARMKestrunWindow::isBigEndianText(const QString &text)
{
    return text.compare(QLatin1String("Big"), Qt::CaseInsensitive) == 0;
}

void ARMKestrunWindow::onUsingLoadFile(LoadFileInterface *)
{
    auto *target = qobject_cast<ARMTargetInterface *>(connectedTarget());
    if (!target)
        return;
    // Only a project that says big-endian gets it: an unbound target or an unset property is the
    // little-endian default of the bundled boards.
    const QString order = target->projectProperty(QStringLiteral("arm_endian"), false);
    if (TargetMemoryInterface *memory = target->memoryInterface())
        memory->setBigEndian(isBigEndianText(order));
}

void ARMKestrunWindow::use_1_5_changed(EnvironmentPropertyValue *)
{
    auto setting = [](EnvironmentSetting which) {
        return environmentSettings ? environmentSettings->value(which) : nullptr;
    };
    EnvironmentPropertyValue *build15 = setting(EnvironmentSetting::ARMBuildGenerate15CommandLine);
    EnvironmentPropertyValue *folder15 = setting(EnvironmentSetting::ARMBuild15InstallDirectory);
    const bool on = build15 && build15->boolValue();
    m_buildSystem.setCompatibility15(on);
    setDirectoryMacros(on && folder15 ? folder15->valueText() : installDir());
    // Paths made with the macros are read anew only when the solution is opened again.
    if (!theProjectSystem || !theProjectSystem->hasSolution())
        return;
    const QString solution = theProjectSystem->solutionFilePath();
    if (queryCloseSolution(QStringLiteral("Reload")))
        openSolution(solution);
}
