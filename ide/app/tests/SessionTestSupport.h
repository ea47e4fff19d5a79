#pragma once

#include "foundation/tests/QtPrinters.h"
#include "ide/app/SessionFile.h"

#include <QFile>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

// The main window's per-solution properties, in the class chain the session keeps.
class StandInVeskWindow : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString buildConfiguration MEMBER buildConfiguration)
    Q_PROPERTY(QString activeProject MEMBER activeProject)
    Q_PROPERTY(QString fileDialogInitialDirectory MEMBER fileDialogInitialDirectory)
    Q_PROPERTY(QString fileDialogDefaultFilter MEMBER fileDialogDefaultFilter)
    Q_PROPERTY(QStringList debugSearchPath MEMBER debugSearchPath)
    Q_PROPERTY(QStringList debugSearchFileMap MEMBER debugSearchFileMap)

public:
    QString buildConfiguration;
    QString activeProject;
    QString fileDialogInitialDirectory;
    QString fileDialogDefaultFilter;
    QStringList debugSearchPath;
    QStringList debugSearchFileMap;
};

class StandInKestrunWindow : public StandInVeskWindow
{
    Q_OBJECT
    Q_PROPERTY(QString autoConnectTarget MEMBER autoConnectTarget)
    Q_PROPERTY(uint autoConnectCapabilities MEMBER autoConnectCapabilities)

public:
    QString autoConnectTarget;
    uint autoConnectCapabilities = 0;
};

class StandInARMKestrunWindow : public StandInKestrunWindow
{
    Q_OBJECT
    Q_CLASSINFO("SessionElement", "StandInARMKestrunWindow")
};

// A product's window derived from the ARM one: it keeps its session under the ARM window's name.
class StandInProductWindow : public StandInARMKestrunWindow
{
    Q_OBJECT
};

// An editor the stand-in main window opened, with what the reader restored into it.
class StandInEditor : public QObject
{
    Q_OBJECT

public:
    QString how; // "text", "binary" or "file"
    QString path;
    QString codecName;
    bool positioned = false;
    int column = -1, line = -1, topLine = -1, leftColumn = -1;
    QString debugPath;
};

// Records what the session routines ask of the main window.
class StandInHost : public SessionHost
{
public:
    StandInARMKestrunWindow window;
    QList<SessionEditor> editors;
    std::vector<std::unique_ptr<StandInEditor>> opened;
    QStringList refused; // paths every open operation refuses
    StandInEditor *focused = nullptr;
    int focusCalls = 0;
    QStringList calls;

    QObject *sessionWindow() override { return &window; }
    const char *sessionStopClass() const override { return "StandInVeskWindow"; }
    QList<SessionEditor> sessionEditors() override { return editors; }

    QObject *openTextFile(const QString &path, const QString &codecName) override
    {
        StandInEditor *editor = open(QStringLiteral("text"), path);
        if (editor)
            editor->codecName = codecName;
        return editor;
    }
    QObject *openBinaryFile(const QString &path) override { return open(QStringLiteral("binary"), path); }
    QObject *openFile(const QString &path) override { return open(QStringLiteral("file"), path); }
    bool restoreSourcePosition(QObject *object, int column, int line, int topLine, int leftColumn,
                               const QString &debugPath) override
    {
        auto *editor = qobject_cast<StandInEditor *>(object);
        if (!editor)
            return false;
        editor->positioned = true;
        editor->column = column;
        editor->line = line;
        editor->topLine = topLine;
        editor->leftColumn = leftColumn;
        editor->debugPath = debugPath;
        return true;
    }
    void focusEdit(QObject *editor) override
    {
        focused = qobject_cast<StandInEditor *>(editor);
        ++focusCalls;
    }
    void clearBreakpointList() override { calls << QStringLiteral("clearBreakpointList"); }
    void resetCallFrameViews() override { calls << QStringLiteral("resetCallFrameViews"); }

    StandInEditor *openedAt(int i) const { return i < int(opened.size()) ? opened[size_t(i)].get() : nullptr; }

private:
    StandInEditor *open(const QString &how, const QString &path)
    {
        if (refused.contains(path))
            return nullptr;
        auto editor = std::make_unique<StandInEditor>();
        editor->how = how;
        editor->path = path;
        opened.push_back(std::move(editor));
        return opened.back().get();
    }
};

// A window that keeps one attribute and one child element, and records what it was given back.
class RecordingSessionObject : public SessionObject
{
public:
    explicit RecordingSessionObject(QString value = QString()) : value(std::move(value)) {}

    void save(QDomDocument &document, QDomElement &element) override
    {
        ++saves;
        if (value.isNull())
            return;
        element.setAttribute(QStringLiteral("value"), value);
        element.appendChild(document.createElement(QStringLiteral("Item")));
    }
    void load(QDomDocument &, QDomElement &element) override
    {
        ++loads;
        loadedNull = element.isNull();
        loadedValue = element.attribute(QStringLiteral("value"));
        loadedItems = element.elementsByTagName(QStringLiteral("Item")).size();
    }

    QString value;
    int saves = 0;
    int loads = 0;
    bool loadedNull = false;
    QString loadedValue;
    int loadedItems = 0;
};

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
