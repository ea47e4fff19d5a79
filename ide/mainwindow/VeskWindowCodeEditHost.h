#pragma once

#include "editors/veskedit/VeskCodeEditHost.h"

class VeskWindow;

// The main window's answers to the source editor: its run state and action table, the project's
// include directories, the navigation history, its editors, the help window's preview and the
// find window, and focusing its windows. The window installs it while it lives.
class VeskWindowCodeEditHost : public VeskCodeEditHost
{
public:
    explicit VeskWindowCodeEditHost(VeskWindow *window);
    ~VeskWindowCodeEditHost() override;

    int runState() const override;
    QString findIncludeFile(const Path &document, const QString &name, bool system) const override;
    void navigateTo(const Path &file, int line, int column) override;
    QWidget *openFile(const Path &file) override;
    void previewHtml(const QString &html) override;
    bool showFindWindow(bool replace, const QString &text) override;
    void focusWindow(QWidget *window) override;
    void locateDisassembly(const QString &address) override;
    void goToDefinition(const Path &file, int line) override;

private:
    VeskWindow *m_window;
};
