#pragma once

#include <QString>

// What the help window's address means: the kind decides, in the order the dispatcher tests
// them, and the argument is the part it acts on.
struct HelpUrlRoute
{
    enum Kind {
        Nothing,       // an empty address, or a scheme nothing here handles
        NewProject,    // sw://open-new
        OpenSolutionDialog, // sw://open-existing
        SwFile,        // any other sw: the file after "sw://"
        Action,        // action: the action's object name
        Project,       // project: a solution file (relative: below the installation folder)
        Redirect,      // external-redirect: the key
        External,      // http, https, ftp, mailto: the external browser
        Display,       // dynamic pages and local htm or html pages: the help window
        Solution,      // a local .vzp file (relative: below the installation folder)
        File,          // any other local file, to an editor
    };
    Kind kind = Nothing;
    QString argument;
};

// Everything after the first "." of the address's file name ("a.b.html" gives "b.html").
QString helpUrlExtension(const QString &url);
// The scheme as written before "://" or ":", compared as written (case-sensitive).
QString helpUrlScheme(const QString &url);
HelpUrlRoute routeHelpUrl(const QString &url);
// The address as the external browser gets it, always with its scheme: a local path becomes a
// file: address of the absolute path, its anchor kept.
QString externalBrowserAddress(const QString &url);

// Whether a page may trigger the action by an action: link: only actions that cannot end the
// program, build, debug, install, run scripts or macros, or reach source control.
bool isPageAction(const QString &objectName);
// Pages whose action: links run: those below the installation's html folder and generated ones.
bool isTrustedHelpPage(const QString &url);
