#pragma once

#include "ide/base/MainWindowServices.h"

class QWidget;

// The main-window services of the IDE: errors in a critical message box and questions in a
// confirmation dialog over the main window.
class DialogMainWindowServices : public MainWindowServices
{
public:
    explicit DialogMainWindowServices(QWidget *mainWindow) : m_mainWindow(mainWindow) {}

    void showError(const QString &title, const QString &text) override;
    bool confirm(const QString &title, const QString &text) override;
    bool hasMainWindow() const override { return true; }

private:
    QWidget *m_mainWindow;
};
