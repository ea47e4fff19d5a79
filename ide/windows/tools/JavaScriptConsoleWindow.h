#pragma once

#include "debugger/script/JavaScriptConsole.h"
#include "ui/controls/ConsoleWidget.h"

#include <memory>

class ESContext;
class VeskPopupMenu;

// The dock window "JavaScript Console": each line typed after the prompt runs at once in a script
// context that lives from the first line until deleteContext (a target connection), with the
// IDE's script objects that the main window's initScriptContext defines; its completion value,
// error message or thrown value follows, then the next prompt. It is also the console the scripts'
// Echo writes to. A running line keeps the IDE working and ends on "&Stop JavaScript" or Escape.
class JavaScriptConsoleWindow : public ConsoleWidget, public JavaScriptConsoleInterface
{
    Q_OBJECT

public:
    explicit JavaScriptConsoleWindow(QWidget *parent = nullptr);
    ~JavaScriptConsoleWindow() override;

    // Echo's text, unchanged; while a line is being typed, above it.
    void echo(const QString &text);
    void appendText(const QString &text) override { echo(text); }

    bool hasContext() const { return m_context != nullptr; }
    bool isRunning() const { return m_running; }
    // The window's context menu as it would show; the caller owns it.
    VeskPopupMenu *contextMenu();

public slots:
    void deleteContext();
    // Ends the running line before its next instruction.
    void stopScript();

protected slots:
    // Runs the line from the event loop, not from inside the key press that entered it.
    void inputReady(const QString &line);
    void runLine(const QString &line);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    class Context;

    std::unique_ptr<Context> m_context;
    bool m_running = false;
    bool m_deleteAfterRun = false;
};
