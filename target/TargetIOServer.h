#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

class TargetMemoryInterface;
class TargetIOServerTerminalInterface;
class TargetIORequestArguments;

// Carries out the C-library input and output of the program under debug on the host: the program
// stops with a request code and the address of its parameter word, the debugger hands both to
// handleRequest, and the server reads the arguments from target memory, works on the terminal,
// host files, clock and environment, and writes the result back into the parameter word.
class TargetIOServer : public QObject
{
    Q_OBJECT

public:
    // The terminal is not owned.
    TargetIOServer(QObject *parent, TargetIOServerTerminalInterface *terminal);
    ~TargetIOServer() override;

    // One request. memoryA reads the arguments and takes the results; memoryB reads the format of
    // the program-memory variants. Codes outside the table do nothing. Memory failures propagate as
    // HException.
    void handleRequest(TargetMemoryInterface *memoryA, TargetMemoryInterface *memoryB, std::uint32_t operation,
                       std::uint32_t parameter);
    // Closes the program's host files and keeps the arguments for the arguments request; called
    // when a debug session starts.
    void closeAllFiles(const QStringList &programArguments);

    // Folder against which relative file names of the program are resolved; empty: the current folder.
    void setFileFolder(const QString &folder) { m_folder = folder; }
    QString fileFolder() const { return m_folder; }
    // Host commands for the program ("system"): as the published target settings say ("Target/Allow
    // System Command"), off when none are published, unless set here for this server.
    void setSystemCommandsEnabled(bool enabled) { m_systemEnabled = enabled; }
    bool systemCommandsEnabled() const;

    int savedError() const { return m_savedError; }
    static bool isRequestCode(std::uint32_t operation);

    static constexpr int FirstFileSlot = 3;
    static constexpr int FileSlots = 200;
    // Results of a terminal input request that finds nothing typed: ask again later, or (once the
    // terminal's input has ended) end of file.
    static constexpr int NoInput = -2;
    static constexpr int EndOfInput = -1;

signals:
    void errorOccurred(const char *message);
    void debugBreakOccurred();
    void inputRequested();
    void outputUpdated();
    void exitOccurred(int code);

private:
    struct Request;
    using Handler = void (TargetIOServer::*)(Request &);
    struct Row
    {
        std::uint32_t code;
        Handler handler;
        unsigned flags;
    };
    static const Row s_requests[];
    static const Row *findRow(std::uint32_t code);

    // Handlers of the request table.
    void errorDivideByZero(Request &r);
    void errorStackOverflow(Request &r);
    void errorStackUnderflow(Request &r);
    void errorAssert(Request &r);
    void errorMessage(Request &r);
    void fileOpen(Request &r);
    void fileFlush(Request &r);
    void fileClose(Request &r);
    void formatOutput(Request &r);
    void formatInput(Request &r);
    void fileGetChar(Request &r);
    void fileGetLine(Request &r);
    void filePutChar(Request &r);
    void filePutText(Request &r);
    void getChar(Request &r);
    void getLine(Request &r);
    void putChar(Request &r);
    void putText(Request &r);
    void readInt(Request &r);
    void readLong(Request &r);
    void readFloat(Request &r);
    void readDouble(Request &r);
    void readLongLong(Request &r);
    void fileRead(Request &r);
    void fileWrite(Request &r);
    void fileSeek(Request &r);
    void fileGetPosition(Request &r);
    void fileRewind(Request &r);
    void fileLength(Request &r);
    void fileClearError(Request &r);
    void fileEndOfFile(Request &r);
    void fileError(Request &r);
    void debugBreak(Request &r);
    void keyPressed(Request &r);
    void readKey(Request &r);
    void exitProgram(Request &r);
    void hostTime(Request &r);
    void divide64(Request &r);
    void fileUngetChar(Request &r);
    void fileSetPosition(Request &r);
    void fileReopen(Request &r);
    void printError(Request &r);
    void fileRemove(Request &r);
    void fileRename(Request &r);
    void tempFile(Request &r);
    void tempName(Request &r);
    void environment(Request &r);
    void systemCommand(Request &r);
    void programArguments(Request &r);

    // How a request uses its file: the C library needs a flush or a positioning call between
    // reading and writing one stream, which a program may leave out.
    enum class FileUse { Other, Read, Write, Position };
    std::FILE *fileOf(int handle, FileUse use = FileUse::Other);
    QByteArray hostPath(const QByteArray &name) const;
    static bool validMode(const QByteArray &mode);
    int openInFreeSlot(std::FILE *file);
    void toTerminal(const QString &text);
    void noInput(Request &r);
    bool takeLine(Request &r, QString &line);
    void writeText(Request &r, std::uint32_t address, const QByteArray &text, std::int64_t limit);

    TargetIOServerTerminalInterface *m_terminal;
    std::array<std::FILE *, FileSlots> m_files{};
    std::array<FileUse, FileSlots> m_lastUse{};
    int m_savedError = 0;
    QStringList m_arguments;
    QString m_folder;
    std::optional<bool> m_systemEnabled;
    int m_tempCounter = 0;
};
