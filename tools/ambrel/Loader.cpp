/*
 * Takes a load file to a target: a target interface is created by name, a reader is opened for the
 * file, and the two meet in download and verify. C++ callers use the methods directly, while
 * scripts reach the same ones through call, which maps method ids onto them. Order matters: the
 * file type and load address are consulted while setLoadFile opens the file, and download and
 * verify need both a connected target and a load file. A step taken too early ends in fail with a
 * message. The target's message and progress signals feed the progress bar.
 */
#include "tools/ambrel/Loader.h"
#include "tools/ambrel/LoaderText.h"

#include "debuginfo/LoadFileFactory.h"
#include "debuginfo/LoadFileInterface.h"
#include "foundation/HException.h"
#include "script/ESContext.h"
#include "target/ARMTargetInterfaceFactory.h"
#include "target/TargetInterface.h"
#include "target/jtag/FTD2xxARMTargetInterface.h"
#include "target/jtag/jlink/SeggerJLINKTargetInterface.h"
#include "target/jtag/linvor/ARMUSBLinvorTargetInterface.h"
#include "target/jtag/parallel/ARMWigglerTargetInterface.h"

#include <cstring>

using loadertext::fail;
using loadertext::quoted;

namespace {

// Script methods after the two inherited ones, as data: name, arguments, method id.
struct LoaderMethod
{
    const char *name;
    int argumentCount;
    int id;
};

enum : int {
    // Starts at 2 because ESQObject::call handles 0 and 1; the rest count up to
    // GetTargetPropertyId = 11.
    SetTargetId = 2, GetArgumentsId, ConnectTargetId, DisconnectTargetId, SetLoadFileId, DownloadId, VerifyId,
    ResetTargetId, SetTargetPropertyId, GetTargetPropertyId
};

// A new script method needs an id, a row here and a case in Loader::call; without the case it
// would fall through to the base and do nothing.
constexpr LoaderMethod loaderMethods[] = {
    {"SetTarget", 1, SetTargetId},
    {"GetArguments", 0, GetArgumentsId},
    {"ConnectTarget", 0, ConnectTargetId},
    {"DisconnectTarget", 0, DisconnectTargetId},
    {"SetLoadFile", 1, SetLoadFileId},
    {"Download", 0, DownloadId},
    {"Verify", 0, VerifyId},
    {"ResetTarget", 0, ResetTargetId},
    {"SetTargetProperty", 2, SetTargetPropertyId},
    {"GetTargetProperty", 1, GetTargetPropertyId},
};

} // namespace

Loader::Loader(std::FILE *console) : m_progressBar(80, console)
{
    setObjectName(QString());
    registerFT2232TargetInterfaces();
    registerWigglerTargetInterfaces();
    registerJLinkTargetInterface();
    registerLinvorTargetInterface();
}

Loader::~Loader()
{
    // Disconnecting in the destructor body keeps the progress bar alive for signals sent
    // meanwhile. HException is swallowed because an exception leaving a destructor would end the
    // process.
    if (m_target && m_target->isConnected()) {
        try {
            m_target->disconnect();
        } catch (const HException &) {
        }
    }
}

TargetInterface *Loader::target() const
{
    if (!m_target)
        fail(QStringLiteral("No target selected"));
    return m_target.get();
}

LoadFileInterface *Loader::loadFile() const
{
    if (!m_loadFile)
        fail(QStringLiteral("No load file selected"));
    return m_loadFile;
}

QString Loader::targetListText()
{
    QString text;
    for (const TargetInterfaceFactory::Entry &entry : ARMTargetInterfaceFactory::instance().entries()) {
        // Entries with a null or empty identifier are listed by class name. Names are padded to 22
        // columns, so one of 5 characters gets 17 spaces; longer ones are not cut.
        const QString name = QString::fromLatin1(entry.identifier && *entry.identifier ? entry.identifier
                                                                                       : entry.className);
        text += QStringLiteral("  ") + name.leftJustified(22, QLatin1Char(' ')) +
                QString::fromLatin1(entry.displayName) + QLatin1Char('\n');
    }
    return text;
}

void Loader::setTarget(const QString &name)
{
    if (m_target) {
        // Moving the old target out first leaves m_target null even if disconnect throws. The old
        // interface is deleted at the end of this block, before its successor is created, so an
        // unknown name leaves no target selected.
        std::unique_ptr<TargetInterface> old = std::move(m_target);
        if (old->isConnected())
            old->disconnect();
    }
    ARMTargetInterfaceFactory &factory = ARMTargetInterfaceFactory::instance();
    const QByteArray text = name.toLatin1();
    TargetInterface *made = factory.create(text.constData(), nullptr);
    if (!made) {
        // When the factory makes nothing from the name itself, it is compared, case included, with
        // the listed identifiers, and the match is created by its class name.
        for (const TargetInterfaceFactory::Entry &entry : factory.entries())
            if (entry.identifier && std::strcmp(entry.identifier, text.constData()) == 0) {
                made = factory.create(entry.className, nullptr);
                break;
            }
    }
    if (!made)
        fail(QStringLiteral("unknown target ") + quoted(name) + QStringLiteral("\n\nTarget interfaces:\n\n") +
             targetListText());
    // m_target is the sole owner, as no parent was passed. Qt drops the connections below when the
    // target is deleted, so switching targets needs no explicit cleanup.
    m_target.reset(made);
    QObject::connect(made, qOverload<const QString &>(&TargetInterface::message), this, &Loader::message);
    QObject::connect(made, &TargetInterface::progress, this, &Loader::progress);
}

void Loader::setLoadFile(const QString &pathText)
{
    m_loadFilePath = Path(pathText);
    if (!m_loadFilePath.exists())
        fail(QStringLiteral("The file ") + quoted(m_loadFilePath.filePath()) + QStringLiteral(" does not exist"));
    ElfDwarfLoadFileFactory &factory = ElfDwarfLoadFileFactory::instance();
    const std::string key = m_loadFilePath.keyAscii();
    // A type set through setFileType wins; the file name is consulted only when none is set.
    std::string format = m_fileType.toStdString();
    if (format.empty()) {
        const char *guessed = factory.formatForFileName(key.c_str());
        if (!guessed)
            fail(QStringLiteral("Cannot determine type of file ") + quoted(m_loadFilePath.filePath()));
        format = guessed;
    }
    std::unique_ptr<LoadFileInterface> reader(factory.create(key.c_str(), format.c_str()));
    if (!reader)
        fail(QStringLiteral("Cannot load file ") + quoted(m_loadFilePath.filePath()));
    if (!reader->hasAddresses()) {
        // The flag tells an address of 0 that was asked for from none given. The address is handed
        // over only here, so a later setLoadAddress doesn't reach a reader already opened.
        if (!m_loadAddressSet)
            fail(QStringLiteral("no load address specified (-loadaddress option)"));
        reader->setLoadAddress(m_loadAddress);
    }
    // Reached only after the checks above have passed. Earlier readers stay in m_openedFiles until
    // the Loader is destroyed, so pointers obtained from loadFile() remain valid after another
    // file is chosen.
    m_loadFile = reader.get();
    m_openedFiles.push_back(std::move(reader));
}

void Loader::setLoadAddress(uint address)
{
    m_loadAddress = address;
    m_loadAddressSet = true;
}

void Loader::setProject(ProjectElement *project, const QString &configuration)
{
    m_project = project;
    m_configuration = configuration;
}

void Loader::connectTarget()
{
    TargetInterface *t = target();
    if (t->isConnected())
        fail(QStringLiteral("Target already connected"));
    // The project and configuration are those set at this moment; a later setProject takes effect
    // at the next connectTarget.
    t->bindToProject(m_project, m_configuration);
    t->connect();
}

TargetInterface *Loader::connectedTarget() const
{
    TargetInterface *t = target();
    if (!t->isConnected())
        fail(QStringLiteral("Target is not connected"));
    return t;
}

void Loader::disconnectTarget()
{
    connectedTarget()->disconnect();
}

void Loader::download()
{
    // The connection is checked before the load file, so with neither in place the complaint is
    // about the target.
    TargetInterface *t = connectedTarget();
    t->download(loadFile(), m_loadFilePath.key(), true);
}

bool Loader::verify()
{
    TargetInterface *t = connectedTarget();
    return t->verify(loadFile(), m_loadFilePath.key());
}

void Loader::resetTarget()
{
    connectedTarget()->reset(false, false);
}

void Loader::message(const QString &text)
{
    // Messages need verbose on and quiet off, whereas progress is held back by quiet alone.
    if (!m_quiet && m_verbose)
        m_progressBar.message(text);
}

void Loader::progress(int step, int steps, const char *description, const char *units)
{
    if (!m_quiet)
        m_progressBar.progress(step, steps, description, units);
}

ESObject *Loader::defineScriptObject(ESContext *context)
{
    ESObject *holder = ESQObject::defineScriptObject(context);
    for (const LoaderMethod &method : loaderMethods)
        defineMethod(context, holder, method.name, method.argumentCount, method.id);
    return holder;
}

void Loader::call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount, ESValue *arguments)
{
    // Converts an argument only when a case asks for it, so methods without parameters ignore
    // whatever was passed.
    auto text = [&](int i) { return context->toString(ESContext::argument(argumentCount, arguments, i)); };
    ESValue result;
    switch (callee->methodId) {
    case SetTargetId:
        setTarget(text(0));
        break;
    case GetArgumentsId: {
        std::vector<ESValue> values;
        for (const QString &argument : m_arguments)
            values.push_back(ESValue(argument));
        // Each call builds a new array, so a script that changes it leaves m_arguments untouched.
        result = ESValue::fromObject(context->newArray(std::uint32_t(values.size()), values.data()));
        break;
    }
    case ConnectTargetId:
        connectTarget();
        break;
    case DisconnectTargetId:
        disconnectTarget();
        break;
    case SetLoadFileId:
        setLoadFile(text(0));
        break;
    case DownloadId:
        download();
        break;
    case VerifyId:
        // A mismatch is an ordinary false for the script to test; a missing connection or load
        // file goes through fail instead.
        result = ESValue::fromBool(verify());
        break;
    case ResetTargetId:
        resetTarget();
        break;
    case SetTargetPropertyId:
        // Acts on the target's own properties. The inherited SetProperty acts on the Loader, where
        // setting "loadAddress" ends in setLoadAddress.
        setPropertyOf(target(), context, argumentCount, arguments);
        break;
    case GetTargetPropertyId:
        result = getPropertyOf(target(), context, argumentCount, arguments);
        break;
    default:
        ESQObject::call(context, callee, thisObject, argumentCount, arguments);
        // The base has already stored its result; going on would overwrite a GetProperty value
        // with the empty one.
        return;
    }
    arguments[0] = result;
}
