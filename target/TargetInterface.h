#pragma once

#include "target/ObjectTreeObject.h"

#include "script/ESClass.h"

#include <QString>

#include <cstdint>
#include <memory>

class ESContext;
class LoadFileInterface;
class LoadFileSections;
class ProjectElement;
class PropertyClass;
class PropertyValue;
class TargetMemoryInterface;
class TargetRegisterInterface;

// Bits of a target's capability word: which commands the main window offers for it.
namespace TargetCapability {
constexpr std::uint32_t ShowMemory = 0x3;         // both bits: memory and disassembly can be shown
constexpr std::uint32_t Load = 0x4;
constexpr std::uint32_t Verify = 0x8;
constexpr std::uint32_t Reset = 0x10;
constexpr std::uint32_t Debug = 0x20;
constexpr std::uint32_t RunWithoutDebugging = 0x40;
constexpr std::uint32_t Interrupts = 0x80;
constexpr std::uint32_t LoaderErase = 0x100;
constexpr std::uint32_t CountsCycles = 0x200;
constexpr std::uint32_t Attach = 0x400;
constexpr std::uint32_t EraseAll = 0x800;
constexpr std::uint32_t CountsInstructions = 0x1000;

constexpr std::uint32_t HardwareTarget = 383;   // 0x17F
constexpr std::uint32_t SimulatorTarget = 4543; // 0x11BF
constexpr std::uint32_t LoaderTarget = 335;     // 0x14F
}

// Levels of the target log lines that end a download, upload or verify, and of its groups.
namespace TargetLogLevel {
constexpr int Success = 256;
constexpr int Failure = 260;
}

// The connection to one target (hardware behind an adapter, the simulator, a serial loader): run
// control, target scripts, bulk download, upload and verify, and access to its memory. It is a node
// of the targets window and the script object "TargetInterface" of the target scripts.
//
// A concrete target also derives from TargetMemoryInterface and hands that part out through
// memoryInterface. Failures are thrown as HException; the caller shows the text.
class TargetInterface : public ObjectTreeObject, public ESClass
{
    Q_OBJECT
    Q_PROPERTY(QString device_id READ deviceId)
    Q_PROPERTY(bool loaderEraseAll READ loaderEraseAll WRITE setLoaderEraseAll)

public:
    // Run state sent with stateChanged: the targets send Running and Stopped; the ARM targets hold
    // Initial until their first reset, run or stop. Connected and Disconnected tell the debugger of
    // the connection; the targets here do not send them.
    enum TargetState : int { Connected = 0, Disconnected = 1, Initial = 2, Running = 3, Stopped = 4 };
    Q_ENUM(TargetState)

    // Method numbers of the script object; the ARM targets continue from FirstARMScriptMethod.
    enum ScriptMethod : int {
        ScriptReset = 0, ScriptGo, ScriptPeekByte, ScriptPokeByte, ScriptPeekUint16, ScriptPokeUint16,
        ScriptPokeUint32, ScriptPeekUint32, ScriptPeekBytes, ScriptPokeBytes, ScriptPeekMultUint16,
        ScriptPokeMultUint16, ScriptPeekMultUint32, ScriptPokeMultUint32, ScriptEraseBytes, ScriptDelay,
        ScriptMessage, ScriptError, ScriptReadBinary, ScriptSetDeviceTypeProperty,
        FirstARMScriptMethod
    };

    TargetInterface(std::uint32_t capabilities, QObject *parent, const QString &name);
    ~TargetInterface() override;

    // The two property definitions every target shows ("device_id", "loaderEraseAll").
    static PropertyClass *deviceIdDefinition();
    static PropertyClass *loaderEraseAllDefinition();

    // Object tree
    QString pixmap() const override;
    bool isActive() const override;
    bool isPropertyVisible(const PropertyClass *definition) const override;
    PropertyValue *findChild(const PropertyClass *definition) const override;
    PropertyClass *propertyDefinition(const QString &property) const override;

    // Connection
    virtual void connect() = 0;
    virtual void disconnect() = 0;
    virtual bool isConnected() const = 0;
    virtual bool supportsConnectionCheck() const;
    virtual bool isConnectionLost();

    // Memory: the one download, upload and verify use (a running loader's channel, else the
    // target's own), the target's own, and the memory of a load file's second list (none).
    virtual TargetMemoryInterface *loaderMemoryInterface() = 0;
    virtual TargetMemoryInterface *memoryInterface() = 0;
    virtual TargetMemoryInterface *secondaryMemoryInterface();
    virtual TargetRegisterInterface *registers();
    virtual std::uint32_t executionCount();
    virtual bool matchesProcessor(const QString &processor);
    virtual std::uint32_t capabilities() const;

    // Run control
    virtual void reset(bool stop, bool forLoader) = 0;
    virtual void go() = 0;
    virtual void goFrom(std::uint32_t address) = 0;
    virtual void attach();
    virtual void step() = 0;
    // True when the target stopped within timeout milliseconds; false after that time.
    virtual bool waitForStop(int mode, int timeout, int flag) = 0;
    virtual void loadLoader();
    virtual void unloadLoader();

    // Bulk operations on a program image; filePath only names the image in the log.
    virtual void download(LoadFileInterface *loadFile, const QString &filePath, bool checkFit);
    // Reads the address ranges of the load file's sections into new sections appended to output.
    virtual void upload(LoadFileInterface *loadFile, const QString &filePath, LoadFileSections &output);
    // Throws when a section does not lie inside one memory range.
    virtual void checkLoadSectionFits(LoadFileInterface *loadFile);
    virtual bool verify(LoadFileInterface *loadFile, const QString &filePath);

    // Scripts
    virtual void defineScriptMethods(ESContext *context);
    virtual bool loaderEraseAll() const;
    virtual bool executeResetScript(bool forLoader);
    virtual bool executeAttachScript();
    virtual bool executeRunScript();
    virtual bool executeStopScript();
    virtual bool executeConnectScript();
    virtual bool executeDisconnectScript();

    // Interrupt sources
    virtual int interruptCount();
    virtual void interruptInfo(int index, int &number, QString &name, QString &label);

    virtual QString addressText(std::uint32_t address);
    virtual void bindToProject(ProjectElement *project, const QString &configuration);

    // ESClass
    void call(ESContext *context, ESObject *callee, ESObject *thisObject, int argumentCount,
              ESValue *arguments) override;

    // A project property for the bound project and configuration, optionally with macros expanded;
    // empty when unbound.
    QString projectProperty(const PropertyClass *definition, bool expandMacros) const;
    // The same by property name through the active build system's definitions.
    QString projectProperty(const QString &name, bool expandMacros) const;
    QString memoryMapFilePath() const;
    // The contents of the project's target script file; empty when there is none.
    QString loadTargetScript();

    QString deviceId() const;
    void setDeviceId(const QString &id);
    // What the connected target is, for the status bar and titles: the identified device; empty
    // while not connected.
    virtual QString description() const;
    void setLoaderEraseAll(bool eraseAll);
    void reconnectIfConnected();

    ProjectElement *project() const { return m_project; }
    const QString &configuration() const { return m_configuration; }

public slots:
    virtual void raiseInterrupt(int index);

signals:
    void stateChanged(const TargetInterface::TargetState &state);
    void commRXReady();
    // (value, total, title, units): a title starts a phase; total -1 and no texts report progress.
    void progress(int value, int total, const char *title, const char *units);
    void message(const QString &text);
    void message(const QString &text, int level);
    void error(const QString &text);
    void success(const QString &text);
    void beginGroup(const QString &title, int level);
    void endGroup(const QString &text);

protected:
    // Runs the script setting called name (verb for the log line) after the target script file.
    bool executeScript(const char *propertyName, const char *verb);
    // Runs program text through the installed script host.
    bool runTargetScript(const QString &text);
    // One script method of this class; false for a number it does not know.
    bool callScriptMethod(ESContext *context, int method, int argumentCount, ESValue *arguments);
    void defineScriptMethod(ESContext *context, ESObject *holder, const char *className, const char *name,
                            int argumentCount, int method);
    // The "TargetInterface" object that defineScriptMethods made in the context.
    static ESObject *scriptObject(ESContext *context);

private:
    void downloadPass(int pass, LoadFileInterface *loadFile);
    bool verifyPass(int pass, LoadFileInterface *loadFile, bool result);
    void uploadPass(int pass, LoadFileInterface *loadFile, LoadFileSections &output);

    std::uint32_t m_capabilities;
    QString m_deviceId;
    bool m_loaderEraseAll = false;
    std::unique_ptr<PropertyValue> m_deviceIdValue;
    std::unique_ptr<PropertyValue> m_loaderEraseAllValue;
    ProjectElement *m_project = nullptr;
    QString m_configuration;
};
