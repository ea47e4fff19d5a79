#include "ide/windows/tools/JavaScriptConsoleWindow.h"

JavaScriptConsoleWindow::JavaScriptConsoleWindow(QWidget *parent) : ConsoleWidget(parent)
{
    setJavaScriptConsole(this);
}

JavaScriptConsoleWindow::~JavaScriptConsoleWindow()
{
    if (javaScriptConsole() == this)
        setJavaScriptConsole(nullptr);
}

void JavaScriptConsoleWindow::appendText(const QString &text)
{
    append(text);
}
