#pragma once

#include "ide/mainwindow/VeskWindowTools.h"

class KestrunApplication;
class StartupMainWindow;

// What the libraries below the main window wait for from the IDE, installed while the main window
// lives: the window as the application's event filter and error display, the main-window services,
// the file-write questions and the find dialog as message boxes and dialogs, the desktop hooks and
// the opener of untitled editors. Everything is taken back when the object goes.
class StartupServices
{
public:
    StartupServices(KestrunApplication &application, StartupMainWindow &window);
    ~StartupServices();

    StartupServices(const StartupServices &) = delete;
    StartupServices &operator=(const StartupServices &) = delete;

private:
    KestrunApplication &m_application;
    StartupMainWindow &m_window;
    VeskWindowServices m_services;
};
