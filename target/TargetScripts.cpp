// Target scripts of the bound project and the script methods of the "TargetInterface" object.
#include "target/TargetInterface.h"

#include "target/ScriptFileCache.h"
#include "target/ScriptMethodRow.h"
#include "target/TargetMemoryInterface.h"
#include "target/TargetScriptHost.h"

#include "build/StandardBuildSystem.h"
#include "foundation/HException.h"
#include "foundation/Process.h"
#include "project/ProjectElement.h"
#include "script/ESContext.h"

#include <QFile>

#include <memory>
#include <vector>

namespace {

constexpr ScriptMethodRow targetMethods[] = {
    {"reset", 0, TargetInterface::ScriptReset},
    {"go", 0, TargetInterface::ScriptGo},
    {"peekByte", 1, TargetInterface::ScriptPeekByte},
    {"pokeByte", 2, TargetInterface::ScriptPokeByte},
    {"peekUint16", 1, TargetInterface::ScriptPeekUint16},
    {"pokeUint16", 2, TargetInterface::ScriptPokeUint16},
    {"pokeUint32", 2, TargetInterface::ScriptPokeUint32},
    {"peekUint32", 1, TargetInterface::ScriptPeekUint32},
    {"peekBytes", 2, TargetInterface::ScriptPeekBytes},
    {"pokeBytes", 3, TargetInterface::ScriptPokeBytes},
    {"peekMultUint16", 2, TargetInterface::ScriptPeekMultUint16},
    {"pokeMultUint16", 2, TargetInterface::ScriptPokeMultUint16},
    {"peekMultUint32", 2, TargetInterface::ScriptPeekMultUint32},
    {"pokeMultUint32", 2, TargetInterface::ScriptPokeMultUint32},
    {"eraseBytes", 2, TargetInterface::ScriptEraseBytes},
    {"delay", 1, TargetInterface::ScriptDelay},
    {"message", 1, TargetInterface::ScriptMessage},
    {"error", 1, TargetInterface::ScriptError},
    {"readBinary", 1, TargetInterface::ScriptReadBinary},
    {"setDeviceTypeProperty", 1, TargetInterface::ScriptSetDeviceTypeProperty},
};

const ESAtom *scriptObjectName()
{
    static ESAtom *atom = ESAtom::intern("TargetInterface");
    return atom;
}

ESValue number(std::uint32_t n)
{
    return ESValue::fromNumber(double(n));
}

// A script asks for arrays of target memory; a count beyond what a target holds is refused rather
// than allocated.
constexpr std::uint32_t MaximumPeekUnits = 16u * 1024u * 1024u;

std::uint32_t checkedCount(std::uint32_t count)
{
    if (count > MaximumPeekUnits)
        throw HException("Memory read operation failed: " + std::to_string(count) + " units requested");
    return count;
}

} // namespace

QString TargetInterface::loadTargetScript()
{
    auto *system = dynamic_cast<StandardBuildSystem *>(theBuildSystem);
    if (!project() || configuration().isEmpty() || !system)
        return QString();
    ProjectElement *file = system->findFileOfType(project(), configuration(), QStringLiteral("Target Script"));
    if (!file)
        file = system->findFileOfType(project(), configuration(), QStringLiteral("Reset Script"));
    if (!file)
        return QString();
    const Path path(file->absoluteFilePath());
    emit message(QStringLiteral("Loading target script file ") + path.path());
    return ScriptFileCache::targetScripts().text(path, QString());
}

bool TargetInterface::runTargetScript(const QString &text)
{
    return targetScriptHost()->runScript(text, this);
}

bool TargetInterface::executeScript(const char *propertyName, const char *verb)
{
    const QString script = projectProperty(QString::fromLatin1(propertyName), false);
    if (script.isEmpty())
        return true;
    emit message(QStringLiteral("Executing %1 script ").arg(QLatin1String(verb)) + script);
    return runTargetScript(loadTargetScript() + QLatin1Char('\n') + script);
}

bool TargetInterface::executeResetScript(bool)
{
    return executeScript("target_reset_script", "reset");
}

bool TargetInterface::executeAttachScript()
{
    return executeScript("target_attach_script", "attach");
}

bool TargetInterface::executeRunScript()
{
    return executeScript("target_go_script", "run");
}

bool TargetInterface::executeStopScript()
{
    return executeScript("target_stop_script", "stop");
}

bool TargetInterface::executeConnectScript()
{
    return executeScript("target_connect_script", "connect");
}

bool TargetInterface::executeDisconnectScript()
{
    return executeScript("target_disconnect_script", "disconnect");
}

ESObject *TargetInterface::scriptObject(ESContext *context)
{
    ESValue value = context->get(context->globalObject, const_cast<ESAtom *>(scriptObjectName()));
    return value.isObject() ? value.object : nullptr;
}

void TargetInterface::defineScriptMethod(ESContext *context, ESObject *holder, const char *className,
                                         const char *name, int argumentCount, int method)
{
    const QString qualified = QString::fromLatin1(className) + QStringLiteral(".prototype.") + QLatin1String(name);
    context->defineFunction(holder,
                            ESFunctionDescriptor(QString::fromLatin1(name), qualified, argumentCount, 0, method),
                            context->functionPrototype, this);
}

void TargetInterface::defineScriptMethods(ESContext *context)
{
    ESObject *holder = context->newObject(context->objectPrototype, context->objectClass);
    context->putProperty(context->globalObject, 0, const_cast<ESAtom *>(scriptObjectName()),
                         ESValue::fromObject(holder));
    for (const ScriptMethodRow &row : targetMethods)
        defineScriptMethod(context, holder, "TargetInterface", row.name, row.argumentCount, row.method);
}

void TargetInterface::call(ESContext *context, ESObject *callee, ESObject *, int argumentCount, ESValue *arguments)
{
    const int method = callee->methodId;
    if (method == ScriptError) {
        // ends the script: not an exception the script can catch
        const QString text = context->toString(ESContext::argument(argumentCount, arguments, 0));
        emit message(QStringLiteral("error: ") + text);
        throw HException(text.toStdString());
    }
    try {
        if (!callScriptMethod(context, method, argumentCount, arguments))
            arguments[0] = ESValue();
    } catch (const HException &e) {
        // target failures reach the script as its own exceptions
        context->throwPlainError(QString::fromStdString(e.message()));
    }
}

bool TargetInterface::callScriptMethod(ESContext *c, int method, int argumentCount, ESValue *arguments)
{
    auto arg = [&](int i) { return ESContext::argument(argumentCount, arguments, i); };
    auto u32 = [&](int i) { return c->toUint32(arg(i)); };
    TargetMemoryInterface *memory = memoryInterface();
    ESValue result;
    switch (method) {
    case ScriptReset:
        reset(false, false);
        break;
    case ScriptGo:
        go();
        break;
    case ScriptPeekByte:
        result = number(memory->readByte(u32(0)));
        break;
    case ScriptPokeByte:
        memory->writeByte(u32(0), std::uint8_t(u32(1)));
        break;
    case ScriptPeekUint16:
        result = number(memory->readUint16(u32(0)));
        break;
    case ScriptPokeUint16:
        memory->writeUint16(u32(0), std::uint16_t(u32(1)));
        break;
    case ScriptPokeUint32:
        memory->writeUint32(u32(0), u32(1));
        break;
    case ScriptPeekUint32:
        result = number(memory->readUint32(u32(0)));
        break;
    case ScriptPeekBytes: {
        const std::uint32_t address = u32(0), length = checkedCount(u32(1));
        std::vector<std::uint8_t> bytes(length);
        if (length)
            memory->readBytes(address, length, bytes.data());
        result = c->newByteArray(bytes.data(), length);
        break;
    }
    case ScriptPokeBytes: {
        const std::uint32_t address = u32(0);
        std::uint32_t count = 0;
        std::unique_ptr<std::uint8_t[]> bytes(c->toUint8Array(arg(1), count));
        if (count)
            memory->writeBytes(address, count, bytes.get());
        break;
    }
    case ScriptPeekMultUint16: {
        const std::uint32_t address = u32(0), count = checkedCount(u32(1));
        std::vector<std::uint16_t> values(count);
        if (count)
            memory->readUint16s(address, count, values.data());
        result = c->newUint16Array(values.data(), count);
        break;
    }
    case ScriptPokeMultUint16: {
        const std::uint32_t address = u32(0);
        std::uint32_t count = 0;
        std::unique_ptr<std::uint16_t[]> values(c->toUint16Array(arg(1), count));
        if (count)
            memory->writeUint16s(address, count, values.get());
        break;
    }
    case ScriptPeekMultUint32: {
        const std::uint32_t address = u32(0), count = checkedCount(u32(1));
        std::vector<std::uint32_t> values(count);
        if (count)
            memory->readUint32s(address, count, values.data());
        result = c->newUint32Array(values.data(), count);
        break;
    }
    case ScriptPokeMultUint32: {
        const std::uint32_t address = u32(0);
        std::uint32_t count = 0;
        std::unique_ptr<std::uint32_t[]> values(c->toUint32Array(arg(1), count));
        if (count)
            memory->writeUint32s(address, count, values.get());
        break;
    }
    case ScriptEraseBytes:
        memory->beginErase();
        memory->eraseBytes(u32(0), u32(1), nullptr, nullptr);
        memory->endErase();
        break;
    case ScriptDelay:
        delayMs(int(u32(0)));
        break;
    case ScriptMessage:
        emit message(c->toString(arg(0)));
        break;
    case ScriptReadBinary: {
        QFile file(c->toString(arg(0)));
        if (!file.open(QIODevice::ReadOnly))
            break;
        const QByteArray bytes = file.readAll();
        result = c->newByteArray(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::uint32_t(bytes.size()));
        break;
    }
    case ScriptSetDeviceTypeProperty:
        setDeviceId(c->toString(arg(0)));
        break;
    default:
        return false;
    }
    arguments[0] = result;
    return true;
}
