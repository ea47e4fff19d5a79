#pragma once

#include "debugger/script/JavaScriptConsole.h"
#include "ui/controls/ConsoleWidget.h"

// The console of the IDE's scripts: what they Echo appears here. The window installs itself as the
// scripts' console while it exists.
class JavaScriptConsoleWindow : public ConsoleWidget, public JavaScriptConsoleInterface
{
    Q_OBJECT

public:
    explicit JavaScriptConsoleWindow(QWidget *parent = nullptr);
    ~JavaScriptConsoleWindow() override;

    void appendText(const QString &text) override;
};
