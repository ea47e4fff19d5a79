/*
 * Sorts the addresses of help links into routes and decides which actions and pages may take part
 * in action links. helpUrlScheme is the base of it all: routeHelpUrl first goes by the scheme, and
 * looks at the file extension only for addresses no earlier scheme has claimed. The functions keep
 * no state between calls, but the test of a page's place reads the file system, so its answer
 * depends on what exists at that moment.
 */
#include "ide/mainwindow/HelpUrl.h"

#include "foundation/FileUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The schemes the external browser gets, whatever the address's file name.
const char *const externalSchemes[] = {"http", "https", "ftp", "mailto"};

// Actions a page may trigger: by prefix or by name, never one holding a word below.
const char *const pageActionPrefixes[] = {"Show", "View", "Help", "WebBrowser", "Window", "Bookmark", "Edit",
                                          "Compare", "CallStack", "HTML", "SourceBrowser", "Toggle"};
// Matched whole, since a prefix such as "File" or "Tool" would let in every other action that
// starts the same way.
const char *const pageActionNames[] = {"FileOpenFile", "FileOpenSolution", "FileNewBlankFile", "FileNewFile",
                                       "FileNewProject", "ProjectNewBlankSolution", "ToolSearchFile",
                                       "ToolFindInFiles", "ToolOptions", "HideStatusBar"};
const char *const refusedActionWords[] = {"Exit",   "Build", "Install", "Script", "SourceControl", "Debug",
                                          "Macro",  "Run",   "Download", "Load",  "Save",          "Close"};

// An empty address has no scheme and so counts as local; callers that must not accept one test for
// it themselves.
bool isLocalAddress(const QString &url)
{
    const QString scheme = helpUrlScheme(url);
    return scheme.isEmpty() || scheme == QLatin1String("file");
}

QString localPath(const QString &url)
{
    if (helpUrlScheme(url) == QLatin1String("file")) {
        const QUrl parsed(url);
        if (parsed.isLocalFile())
            return parsed.toLocalFile();
        return url.mid(5);
    }
    return url;
}

QString belowInstallation(const QString &file)
{
    return QDir::isRelativePath(file) ? installDir() + QLatin1Char('/') + file : file;
}

} // namespace

QString helpUrlScheme(const QString &url)
{
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch m = scheme.match(url);
    // One letter before ":" is a drive, not a scheme.
    if (!m.hasMatch() || m.capturedLength(1) < 2)
        return QString();
    return m.captured(1);
}

QString helpUrlExtension(const QString &url)
{
    QString path = url;
    // The query and anchor go first, because they may hold dots and slashes of their own:
    // "a.htm#v1.2" must give "htm", not "htm#v1.2".
    const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        path.truncate(cut);
    // With neither separator both searches give -1, and the name then starts at 0.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

HelpUrlRoute routeHelpUrl(const QString &url)
{
    HelpUrlRoute route;
    const QString scheme = helpUrlScheme(url);
    if (scheme == QLatin1String("sw")) {
        if (url == QLatin1String("sw://open-new"))
            route.kind = HelpUrlRoute::NewProject;
        else if (url == QLatin1String("sw://open-existing"))
            route.kind = HelpUrlRoute::OpenSolutionDialog;
        else {
            route.kind = HelpUrlRoute::SwFile;
            route.argument = url.mid(5);
        }
        return route;
    }
    if (scheme == QLatin1String("action")) {
        route.kind = HelpUrlRoute::Action;
        route.argument = url.mid(9);
        route.argument.remove(QRegularExpression(QStringLiteral("[\\\\/]")));
        return route;
    }
    if (scheme == QLatin1String("project")) {
        route.kind = HelpUrlRoute::Project;
        route.argument = belowInstallation(url.mid(10));
        return route;
    }
    if (scheme == QLatin1String("external-redirect")) {
        route.kind = HelpUrlRoute::Redirect;
        route.argument = url.mid(20);
        if (route.argument.endsWith(QLatin1Char('/')))
            route.argument.chop(1);
        return route;
    }
    for (const char *external : externalSchemes) {
        if (scheme == QLatin1String(external)) {
            route.kind = HelpUrlRoute::External;
            route.argument = url;
            return route;
        }
    }
    const QString extension = helpUrlExtension(url);
    // Dynamic pages are displayed whatever their extension. The address is passed on unchanged, so
    // an anchor stays with it.
    if (scheme == QLatin1String("dynamic") ||
        (isLocalAddress(url) && (extension == QLatin1String("htm") || extension == QLatin1String("html")))) {
        route.kind = HelpUrlRoute::Display;
        route.argument = url;
        return route;
    }
    // No other scheme is handed on: an unknown one could start any program the desktop has
    // registered for it.
    if (!isLocalAddress(url) || url.isEmpty())
        return route;
    if (extension == QLatin1String("vzp")) {
        route.kind = HelpUrlRoute::Solution;
        route.argument = belowInstallation(localPath(url));
        return route;
    }
    // Unlike a solution, a relative path is not placed below the installation folder here.
    route.kind = HelpUrlRoute::File;
    route.argument = localPath(url);
    return route;
}

QString externalBrowserAddress(const QString &url)
{
    if (!helpUrlScheme(url).isEmpty()) {
        const QUrl parsed(url);
        return parsed.isValid() ? parsed.toString(QUrl::FullyEncoded) : url;
    }
    // The anchor is split off before the path is converted, because fromLocalFile() would take "#"
    // as part of the file name and encode it as "%23".
    const qsizetype hash = url.indexOf(QLatin1Char('#'));
    QUrl local = QUrl::fromLocalFile(QFileInfo(hash < 0 ? url : url.left(hash)).absoluteFilePath());
    if (hash >= 0)
        local.setFragment(url.mid(hash + 1));
    return local.toString(QUrl::FullyEncoded);
}

bool isPageAction(const QString &objectName)
{
    // Refused words are tested first and anywhere in the name, so "WindowCloseAll" fails on
    // "Close" although "Window" is an accepted prefix.
    for (const char *word : refusedActionWords)
        if (objectName.contains(QLatin1String(word)))
            return false;
    for (const char *name : pageActionNames)
        if (objectName == QLatin1String(name))
            return true;
    for (const char *prefix : pageActionPrefixes)
        if (objectName.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

bool isTrustedHelpPage(const QString &url)
{
    if (helpUrlScheme(url) == QLatin1String("dynamic"))
        return true;
    if (!isLocalAddress(url) || url.isEmpty())
        return false;
    QString page = localPath(url);
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        page.truncate(hash);
    // Canonical paths have links and ".." resolved, so the comparison is between real places. They
    // are empty for files that do not exist; an empty html folder must be ruled out below, or the
    // prefix would shrink to "/" and match any absolute path.
    const QString html = QFileInfo(installDir() + QStringLiteral("/html")).canonicalFilePath();
    const QString real = QFileInfo(page).canonicalFilePath();
    // The added slash keeps a sibling such as "html2" from passing as part of "html".
    return !html.isEmpty() && !real.isEmpty() && real.startsWith(html + QLatin1Char('/'));
}
