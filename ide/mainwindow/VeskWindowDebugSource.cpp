// Finding the files the debug information names: the file itself, the solution's files, the
// session's file map and learned roots, the session and global search paths, then the user.
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "build/BuildSystem.h"
#include "foundation/Macros.h"
#include "ide/mainwindow/DebugDialogs.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/windows/base/SourceFileMap.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QFile>
#include <QTextStream>

namespace {

// Shared by all windows. While it is set, findDebugSourceFile calls it in place of the file
// dialog; an empty chooser brings the dialog back.
SourceFileChooser s_chooser;

} // namespace

void setSourceFileChooser(SourceFileChooser chooser)
{
    s_chooser = std::move(chooser);
}

void VeskWindow::setDebugSearchPath(const QStringList &path)
{
    // A list holding just one empty string counts as no folders, so the search gets no blank
    // folder to join file names to. Longer lists pass through unchanged, blank entries included.
    d->m_debugSession->setSourceFolders(path.size() == 1 && path.first().isEmpty() ? QStringList() : path);
}

QStringList VeskWindow::debugSearchFileMap() const
{
    return d->m_debugSession->sourceFileMapRows();
}

void VeskWindow::setDebugSearchFileMap(const QStringList &map)
{
    d->m_debugSession->setSourceFileMapRows(map);
}

// The folders are tried in order, each first with the whole path and then with the bare file name.
// For folder /src and file lib/a.c that means /src/lib/a.c, then /src/a.c. A bare-name hit in an
// early folder therefore wins over a full-path hit in a later one. An empty Path means nothing was
// found.
Path VeskWindow::searchDebugSourcePath(const Path &file, const QStringList &folders)
{
    MacroMap macros;
    ProjectElement *project = activeProject();
    // Folders may contain macros, which take their values from the active project and its
    // configuration, or from the global set when there is no project or no build system.
    if (project && theBuildSystem)
        macros = theBuildSystem->getBuildMacros(project, buildConfiguration());
    else
        macros = globalMacros(true);
    for (const QString &folder : folders) {
        const QString expanded = expandMacros(folder, macros);
        for (const QString &candidate :
             {expanded + QLatin1Char('/') + file.path(), expanded + QLatin1Char('/') + file.fileName()}) {
            if (Path(candidate).exists())
                return Path(candidate);
        }
    }
    return Path();
}

// The first step that finds an existing file ends the search, so cheap and certain places come
// before guesses and the question to the user. An empty result means the file is ignored or was
// not located; callers have to test for it.
Path VeskWindow::findDebugSourceFile(const Path &file)
{
    if (file.isEmpty())
        return Path();
    if (file.exists())
        return file;
    if (theProjectSystem && theProjectSystem->hasSolution()) {
        // Only a solution file that is there: one deleted or moved since the build is searched for
        // further and, failing that, asked for.
        ProjectElement *root = theProjectSystem->root();
        if (ProjectElement *element = theProjectSystem->findElementByFile(root, file))
            if (const Path found(element->absoluteFilePath()); found.exists())
                return found;
        // The second pass compares absolute paths without regard to case, for debug information
        // that spells a path differently from the project.
        for (ProjectElement *element : theProjectSystem->getFiles(root))
            if (element->absoluteFilePath().compare(file.path(), Qt::CaseInsensitive) == 0)
                if (const Path found(element->absoluteFilePath()); found.exists())
                    return found;
    }
    DebugSession &session = *d->m_debugSession;
    const SourceFileMap &map = session.sourceFileMap();
    Path mapped;
    // An entry mapped to an empty path marks a file the user chose to ignore, and it ends the
    // search without a question. An entry whose target no longer exists does not: the search goes
    // on below.
    if (map.lookup(file, mapped)) {
        if (mapped.isEmpty())
            return Path();
        if (mapped.exists())
            return mapped;
    }
    if (session.matchesSourceRoots()) {
        const QString rewritten = map.mapByRootDirectory(file);
        if (!rewritten.isEmpty() && Path(rewritten).exists())
            return Path(rewritten);
    }
    // The session's folders come before the global ones, which are looked at only when the
    // session's give nothing.
    Path found = searchDebugSourcePath(file, session.sourceFolders());
    if (found.isEmpty() && environmentSettings)
        if (EnvironmentPropertyValue *global = environmentSettings->value(EnvironmentSetting::DebuggerSourcePath))
            found = searchDebugSourcePath(file, global->stringListValue());
    if (!found.isEmpty())
        return found;
    // The file is recorded as ignored as well, so its next lookup already stops at the file map,
    // before any folder is searched.
    if (session.ignoresMissingSources()) {
        session.mapSourceFile(file, Path(), false);
        return Path();
    }
    const QString caption = QStringLiteral("Locate ") + file.path();
    const QString chosen = s_chooser ? s_chooser(caption, file.fileName())
                                     : openFileName(QString(), file.fileName(), caption, QString());
    if (!chosen.isEmpty()) {
        // The choice is remembered under the name from the debug information, so the next request
        // for it is answered by the map.
        session.mapSourceFile(file, Path(chosen), session.matchesSourceRoots());
        return Path(chosen);
    }
    const int answer = askWindowQuestion(this, WindowQuestion::Warning, QStringLiteral("Debug"),
                                         QStringLiteral("Ignore ") + file.path() + QStringLiteral(" in future?"),
                                         VeskMessageBox::Yes, VeskMessageBox::No, VeskMessageBox::YesAll);
    // Answering No records nothing, so the same file is asked for again next time. YesAll ignores
    // this file and also sets the session flag, which keeps later missing files from reaching the
    // dialog.
    if (answer == VeskMessageBox::Yes || answer == VeskMessageBox::YesAll)
        session.mapSourceFile(file, Path(), false);
    if (answer == VeskMessageBox::YesAll)
        session.setIgnoreMissingSources(true);
    return Path();
}

QString VeskWindow::sourceLine(const Path &file, int line)
{
    DebugSession &session = *d->m_debugSession;
    // The lines are stored under the name asked for, not the path found, so repeated requests for
    // one file skip both search and reading. A failed search or open stores nothing and is tried
    // again on the next call.
    if (!session.hasSourceLinesOf(file)) {
        const Path found = findDebugSourceFile(file);
        QFile source(found.path());
        if (found.isEmpty() || !source.open(QIODevice::ReadOnly | QIODevice::Text))
            return QString();
        QTextStream in(&source);
        QStringList lines;
        while (!in.atEnd())
            lines << in.readLine();
        session.setSourceLines(file, lines);
    }
    // A line past the end of the file (an older build's line table) has no text.
    const QStringList &lines = session.sourceLines();
    if (line < 1 || line > lines.size())
        return QString();
    return lines[line - 1];
}

void VeskWindow::debugEditSearchPaths()
{
    EnvironmentPropertyValue *global =
        environmentSettings ? environmentSettings->value(EnvironmentSetting::DebuggerSourcePath) : nullptr;
    DebugSearchPathDialog dialog(this, global ? global->stringListValue() : QStringList(), d->m_debugSession->sourceFolders(),
                                 d->m_debugSession->sourceFileMap(), d->m_debugSession->matchesSourceRoots());
    // Nothing is written back unless the dialog is accepted.
    if (runDebugDialog(dialog) != QDialog::Accepted)
        return;
    if (global)
        global->setValue(dialog.globalPath());
    // Goes through the setter rather than straight to the session, so a single blank row in the
    // dialog clears the path.
    setDebugSearchPath(dialog.sessionPath());
    d->m_debugSession->setSourceFileMap(dialog.fileMap());
    d->m_debugSession->setMatchSourceRoots(dialog.useMatchingRoots());
}
