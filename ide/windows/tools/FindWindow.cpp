/*
 * Provides one panel for finding and replacing in the current document and for searching many
 * files, with its controls shown or hidden by mode. setMode is the single place that brings
 * buttons, scope box and folder fields in line with m_mode and m_searching. Single-step find and
 * replace go to the current editor through editorCommand. Find All and Bookmark All share
 * searchAll, which picks documents by scope and passes each to searchFile, where matches become
 * log entries or bookmarks. Events are handled between documents, so a search can be stopped, or
 * the window destroyed, before searchAll returns.
 */
#include "ide/windows/tools/FindWindow.h"

#include "editors/codeedit/CodeEdit.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ide/windows/toolcore/FileTextSearch.h"
#include "ide/windows/toolcore/FolderWalk.h"
#include "ide/windows/toolcore/SearchControl.h"
#include "ide/windows/tools/BookmarksWindow.h"
#include "ide/windows/tools/BuildLog.h"
#include "ide/windows/tools/FolderChooser.h"
#include "ide/windows/tools/ToolSettings.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "ui/base/DisplayText.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/FileKindTable.h"
#include "ui/dialogs/FindComboBox.h"
#include "ui/settings/widgets/PropertyCheckBox.h"
#include "ui/settings/widgets/PropertyHistoryComboBox.h"
#include "ui/widgets/VeskToolBar.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>

// The destructor clears this only when it points to the window being destroyed, so another window
// registered here stays known.
FindWindow *findWindow = nullptr;

namespace {

const char *const replaceScopeText = "Replace All replaces in the current document only.";

// An entry's position is its scope number: setMode, lookInChanged and searchAll compare the box's
// index with the scope constants. The two folder entries must stay last, since setMode shows the
// folder fields from SingleFolder on.
const char *const lookInTexts[] = {"Current Document", "All Open Documents", "Current Project",
                                   "Entire Solution", "Single Folder Only", "Folder And Sub-folders"};



// "Text Files|txt;log" as the box lists it: "Text Files (*.txt *.log)".
QString patternEntry(const QString &kind)
{
    QStringList extensions = FileKindTable::keyExtensions(kind);
    for (QString &e : extensions)
        if (e == QLatin1String("*"))
            e.clear();
    // The first "*." is added at the end, so "txt" and "log" join to "txt *.log". A "*" was
    // emptied above: alone it joins to an empty text, which becomes "*" again and gives "(*.*)".
    QString joined = extensions.join(QStringLiteral(" *."));
    if (joined.isEmpty())
        joined = QStringLiteral("*");
    return FileKindTable::keyName(kind) + QStringLiteral(" (*.") + joined + QLatin1Char(')');
}

// The buttons are checkable but not in an exclusive group; setMode keeps exactly one checked.
QToolButton *makeModeButton(const QString &text, const QPixmap &icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(QIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setCheckable(true);
    return button;
}

QLabel *label(const char *text, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(QString::fromLatin1(text), parent);
    l->setBuddy(buddy);
    return l;
}

// Every file below the element, depth first in tree order.
void collectFiles(ProjectElement *element, QList<ProjectElement *> &files)
{
    // A null element gives no files. An element's children are collected before the element
    // itself, whatever its type, so files nested below another file are found too.
    for (ProjectElement *child = element ? element->firstChild() : nullptr; child; child = child->nextSibling()) {
        collectFiles(child, files);
        if (child->type() == ProjectElement::File)
            files.append(child);
    }
}

} // namespace

FindWindow::FindWindow(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_find(new FindStringComboBox(this)), m_replace(new ReplaceStringComboBox(this)),
      m_replaceGroup(new QWidget(this)), m_lookIn(new QComboBox(this)), m_folderGroup(new QWidget(this)),
      m_folder(new PropertyHistoryComboBox(toolSetting(EnvironmentSetting::FindInFilesFolderHistory), this)),
      m_pattern(new QComboBox(this)),
      m_matchCase(new PropertyCheckBox(toolSetting(EnvironmentSetting::TextEditorFindMatchCase),
                                       QStringLiteral("Match case"))),
      m_wholeWord(new PropertyCheckBox(toolSetting(EnvironmentSetting::TextEditorFindMatchWholeWord),
                                       QStringLiteral("Match whole word only"))),
      m_regularExpression(new PropertyCheckBox(toolSetting(EnvironmentSetting::TextEditorFindUseRegExp),
                                               QStringLiteral("Regular expression"))),
      m_findNextButton(new QPushButton(QStringLiteral("Find Next"), this)),
      m_findAllButton(new QPushButton(QStringLiteral("Find All"), this)),
      m_replaceButton(new QPushButton(QStringLiteral("Replace"), this)),
      m_replaceAllButton(new QPushButton(QStringLiteral("Replace All"), this)),
      m_bookmarkAllButton(new QPushButton(QStringLiteral("Bookmark All"), this)),
      m_stopButton(new QPushButton(QStringLiteral("Stop Find"), this)),
      m_replaceNote(new QLabel(QString::fromLatin1(replaceScopeText), this))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setWindowTitle(QStringLiteral("Find And Replace"));
    auto *layout = newPaneLayout(this, 0);

    layout->addSpacing(1);
    auto *modes = new QHBoxLayout;
    modes->setSpacing(1);
    // The index of each button is its mode number, which setMode relies on when it checks the
    // button equal to m_mode.
    m_modeButtons[FindMode] = makeModeButton(QStringLiteral("Find"), *iconFind(), this);
    m_modeButtons[ReplaceMode] = makeModeButton(QStringLiteral("Replace"), *iconReplace(), this);
    m_modeButtons[FindInFilesMode] = makeModeButton(QStringLiteral("Find In Files"), *iconFindInFiles(), this);
    m_modeButtons[ReplaceInFilesMode] = makeModeButton(QStringLiteral("Replace In Files"), *iconReplaceInFiles(), this);
    for (QToolButton *button : m_modeButtons)
        modes->addWidget(button);
    modes->addStretch(10);
    layout->addLayout(modes);

    layout->addSpacing(2);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::WindowText, linePalette.color(QPalette::Mid));
    line->setPalette(linePalette);
    layout->addWidget(line);
    layout->addSpacing(3);

    auto *row = new QHBoxLayout;
    row->addSpacing(2);
    auto *body = new QVBoxLayout;
    body->setSpacing(2);
    row->addLayout(body);
    row->addSpacing(2);
    layout->addLayout(row);

    body->addWidget(label("Find what:", m_find, this));
    body->addWidget(m_find);
    body->addSpacing(3);

    auto *replaceLayout = newPaneLayout(m_replaceGroup, 2);
    replaceLayout->addWidget(label("Replace with:", m_replace, m_replaceGroup));
    // The box moves into the group widget so that hiding the group hides the label and the box
    // together; the folder and pattern boxes below do the same.
    m_replace->setParent(m_replaceGroup);
    replaceLayout->addWidget(m_replace);
    replaceLayout->addSpacing(3);
    body->addWidget(m_replaceGroup);

    body->addWidget(label("Look in:", m_lookIn, this));
    for (const char *text : lookInTexts)
        m_lookIn->addItem(QString::fromLatin1(text));
    m_lookIn->setFocusPolicy(Qt::TabFocus);
    body->addWidget(m_lookIn);
    body->addSpacing(3);

    auto *folderLayout = newPaneLayout(m_folderGroup, 2);
    folderLayout->addWidget(label("Folder:", m_folder, m_folderGroup));
    auto *folderRow = new QHBoxLayout;
    m_folder->setParent(m_folderGroup);
    folderRow->addWidget(m_folder, 100);
    folderRow->addSpacing(5);
    auto *browse = new QToolButton(m_folderGroup);
    browse->setText(QStringLiteral("..."));
    browse->setFixedWidth(18);
    folderRow->addWidget(browse);
    folderLayout->addLayout(folderRow);
    folderLayout->addSpacing(3);
    folderLayout->addWidget(label("Look in files matching:", m_pattern, m_folderGroup));
    m_pattern->setParent(m_folderGroup);
    // The box can be typed into, so its text is either a listed entry or bare patterns;
    // fileNameFilters accepts both.
    m_pattern->setEditable(true);
    for (const QString &kind : FileKindTable::kinds(-1))
        m_pattern->addItem(patternEntry(kind));
    folderLayout->addWidget(m_pattern);
    folderLayout->addSpacing(3);
    body->addWidget(m_folderGroup);

    body->addSpacing(5);
    auto *options = new QGroupBox(QStringLiteral("Find options"), this);
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->setSpacing(2);
    for (PropertyCheckBox *box : {m_matchCase, m_wholeWord, m_regularExpression}) {
        box->setParent(options);
        optionsLayout->addWidget(box);
    }
    body->addWidget(options);

    body->addSpacing(5);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    buttons->addStretch(100);
    for (QPushButton *button : {m_findNextButton, m_findAllButton, m_replaceButton, m_replaceAllButton,
                                m_bookmarkAllButton, m_stopButton})
        buttons->addWidget(button);
    body->addLayout(buttons);
    m_replaceNote->setWordWrap(true);
    body->addWidget(m_replaceNote);
    body->addSpacing(5);
    body->addStretch(10);
    layout->addSpacing(2);

    connect(m_modeButtons[FindMode], &QToolButton::toggled, this, &FindWindow::findToggled);
    connect(m_modeButtons[ReplaceMode], &QToolButton::toggled, this, &FindWindow::replaceToggled);
    connect(m_modeButtons[FindInFilesMode], &QToolButton::toggled, this, &FindWindow::findInFilesToggled);
    connect(m_modeButtons[ReplaceInFilesMode], &QToolButton::toggled, this, &FindWindow::replaceInFilesToggled);
    // activated is emitted for a choice by the user, not for setCurrentIndex, so setMode can
    // change the scope without coming back through lookInChanged.
    connect(m_lookIn, &QComboBox::activated, this, &FindWindow::lookInChanged);
    connect(m_findNextButton, &QPushButton::clicked, this, &FindWindow::findNext);
    connect(m_replaceButton, &QPushButton::clicked, this, &FindWindow::replaceNext);
    connect(m_replaceAllButton, &QPushButton::clicked, this, &FindWindow::replaceAll);
    connect(m_findAllButton, &QPushButton::clicked, this, &FindWindow::findAll);
    connect(m_bookmarkAllButton, &QPushButton::clicked, this, &FindWindow::bookmarkAll);
    connect(m_stopButton, &QPushButton::clicked, this, &FindWindow::stopFind);
    connect(browse, &QToolButton::clicked, this, &FindWindow::browseFolder);
    connect(m_find, &FindComboBox::textChanged, this, &FindWindow::findStringChanged);

    m_modeButtons[FindMode]->setChecked(true);
    setFocusProxy(m_find);
    setTabOrder(m_find, m_lookIn);
    // Text already in the box emits no change after the connection above, so the buttons get their
    // first enabled state by this call.
    findStringChanged(m_find->currentText());
    setMode(FindMode);
}

FindWindow::~FindWindow()
{
    // The control lives in searchAll's stack frame and is set only while that call runs; the flag
    // makes the walk end instead of going on without its window.
    if (m_control)
        m_control->requestStop();
    if (findWindow == this)
        findWindow = nullptr;
}

void FindWindow::startFind(const QString &text)
{
    // An empty text keeps what the box already holds; startReplace and startReplaceInFiles do the
    // same.
    if (!text.isEmpty())
        m_find->setCurrentText(text);
    setMode(FindMode);
}

void FindWindow::startReplace(const QString &text)
{
    if (!text.isEmpty())
        m_find->setCurrentText(text);
    setMode(ReplaceMode);
}

void FindWindow::startReplaceInFiles(const QString &text)
{
    if (!text.isEmpty())
        m_find->setCurrentText(text);
    setMode(ReplaceInFilesMode);
}

// A negative mode keeps the current one and only refreshes the controls, as needed after a change
// of scope or of m_searching.
void FindWindow::setMode(int mode)
{
    if (mode >= 0)
        m_mode = mode;
    for (int i = 0; i < 4; ++i) {
        // Without the blocker each setChecked that changes a button would emit toggled and call
        // setMode again from inside this loop.
        const QSignalBlocker block(m_modeButtons[i]);
        m_modeButtons[i]->setChecked(i == m_mode);
    }
    m_replaceGroup->setVisible(m_mode == ReplaceMode || m_mode == ReplaceInFilesMode);
    if (m_mode == FindMode || m_mode == ReplaceMode) {
        m_lookIn->setCurrentIndex(CurrentDocument);
        m_folderGroup->setVisible(false);
    } else {
        // The files modes can't work on the current document, so the last files scope comes back.
        // After Entire Solution, a switch to Find and back to Find In Files selects Entire
        // Solution again.
        if (m_lookIn->currentIndex() == CurrentDocument)
            m_lookIn->setCurrentIndex(m_filesScope);
        m_folderGroup->setVisible(m_lookIn->currentIndex() >= SingleFolder);
    }
    // During a search the stop button takes the place of all the others, so no other command can
    // be started from the buttons.
    const bool idle = !m_searching;
    m_stopButton->setVisible(m_searching);
    m_findNextButton->setVisible(idle && (m_mode == FindMode || m_mode == ReplaceMode));
    m_bookmarkAllButton->setVisible(idle && (m_mode == FindMode || m_mode == FindInFilesMode));
    m_replaceButton->setVisible(idle && m_mode == ReplaceMode);
    m_replaceAllButton->setVisible(idle && (m_mode == ReplaceMode || m_mode == ReplaceInFilesMode));
    m_findAllButton->setVisible(idle && m_mode == FindInFilesMode);
    m_replaceNote->setVisible(m_mode == ReplaceInFilesMode);
}

void FindWindow::findToggled(bool on)
{
    // Clicking the active button unchecks it and arrives here with false; setMode with the
    // unchanged mode checks it again, so one mode is always selected. The other three slots work
    // the same way.
    setMode(on ? int(FindMode) : m_mode);
}

void FindWindow::replaceToggled(bool on)
{
    setMode(on ? int(ReplaceMode) : m_mode);
}

void FindWindow::findInFilesToggled(bool on)
{
    setMode(on ? int(FindInFilesMode) : m_mode);
}

void FindWindow::replaceInFilesToggled(bool on)
{
    setMode(on ? int(ReplaceInFilesMode) : m_mode);
}

void FindWindow::lookInChanged()
{
    // The scope can change the mode, as the mode can change the scope. Choosing Current Project in
    // Find leads to Find In Files, and choosing Current Document there leads back to Find; the
    // replace modes pair up likewise.
    const int index = m_lookIn->currentIndex();
    if (index == CurrentDocument) {
        if (m_mode == FindInFilesMode)
            setMode(FindMode);
        else if (m_mode == ReplaceInFilesMode)
            setMode(ReplaceMode);
        return;
    }
    // Kept for setMode, which restores it when a files mode is entered from the current document.
    m_filesScope = index;
    // When the window is in a files mode already, the mode stays and only the folder fields have
    // to follow the new scope.
    if (m_mode == FindMode)
        setMode(FindInFilesMode);
    else if (m_mode == ReplaceMode)
        setMode(ReplaceInFilesMode);
    else
        setMode(-1);
}

void FindWindow::findStringChanged(const QString &text)
{
    const bool any = !text.isEmpty();
    m_findNextButton->setEnabled(any);
    m_findAllButton->setEnabled(any);
    m_bookmarkAllButton->setEnabled(any);
}

void FindWindow::browseFolder()
{
    const QString chosen = chooseFolder(this, QStringLiteral("Choose Directory"), m_folder->currentText());
    if (!chosen.isEmpty())
        m_folder->setEditText(QDir::toNativeSeparators(chosen));
}

void FindWindow::rememberTexts()
{
    m_find->rememberCurrentText();
    m_replace->rememberCurrentText();
    m_folder->rememberCurrentText();
}

// Runs one of the editor's own commands on the current editor. The texts enter the histories even
// when there is no editor, in which case nothing else happens; otherwise the editor gets the focus
// before the command runs.
void FindWindow::editorCommand(void (CodeEdit::*command)())
{
    rememberTexts();
    EditorsInterface *editors = editorsInterface();
    CodeEdit *edit = editors ? editors->currentEdit(1) : nullptr;
    if (!edit)
        return;
    editors->focusWindow(edit);
    (edit->*command)();
}

void FindWindow::findNext()
{
    editorCommand(&CodeEdit::findNext);
}

void FindWindow::replaceNext()
{
    editorCommand(&CodeEdit::replaceNext);
}

void FindWindow::replaceAll()
{
    // Replace In Files does the same: it replaces in the active document only, as the window says.
    editorCommand(&CodeEdit::replaceAll);
}

void FindWindow::findAll()
{
    searchAll(false);
}

void FindWindow::bookmarkAll()
{
    searchAll(true);
}

void FindWindow::stopFind()
{
    // The walk tests the flag after each document, so the one being read is listed whole.
    m_searching = false;
}

// Goes further than stopFind: it also sets the control's flag, which is tested at each line, so a
// long document can be left half read. The buttons change back only when searchAll ends and calls
// setSearching.
bool FindWindow::stopSearch()
{
    if (!m_searching)
        return false;
    m_searching = false;
    if (m_control)
        m_control->requestStop();
    return true;
}

// The result names the output page and its top group, for example "Find all 'foo', Case Sensitive
// Matching, Current Project, 'Text Files (*.txt *.log)'". The options come from the settings, as
// they do for the search itself.
QString FindWindow::searchTitle() const
{
    QString title = QStringLiteral("Find all '%1'").arg(m_find->currentText());
    if (toolSettingOn(EnvironmentSetting::TextEditorFindMatchCase))
        title += QStringLiteral(", Case Sensitive Matching");
    if (toolSettingOn(EnvironmentSetting::TextEditorFindMatchWholeWord))
        title += QStringLiteral(", Whole Word Matching");
    if (toolSettingOn(EnvironmentSetting::TextEditorFindUseRegExp))
        title += QStringLiteral(", Regular Expression Matching");
    return title + QStringLiteral(", ") + m_lookIn->currentText() + QStringLiteral(", '") + m_pattern->currentText()
        + QLatin1Char('\'');
}

QStringList FindWindow::fileNameFilters() const
{
    // The first part is greedy, so the last pair of parentheses counts: "Sources (old) (*.c *.h)"
    // yields "*.c *.h". Text without parentheses, such as "*.cpp", is used whole.
    static const QRegularExpression inParentheses(QStringLiteral("^.*\\((.*)\\).*$"));
    const QString text = m_pattern->currentText();
    const QRegularExpressionMatch m = inParentheses.match(text);
    return FolderWalk::nameFilters(m.hasMatch() ? m.captured(1) : text);
}

// The flag has to change before setMode reads it to choose between the stop button and the others.
void FindWindow::setSearching(bool on)
{
    m_searching = on;
    setMode(-1);
}

void FindWindow::searchAll(bool bookmark)
{
    // The events handled during a search can bring another request here; it is ignored while
    // m_searching is set.
    if (m_searching)
        return;
    rememberTexts();
    // Expression and file filter are kept as members for searchFile and searchDirectory and stay
    // fixed for this search, even if the boxes are edited meanwhile.
    m_searchRegExp = TextSearch(m_find->currentText(), toolSettingOn(EnvironmentSetting::TextEditorFindUseRegExp),
                                toolSettingOn(EnvironmentSetting::TextEditorFindMatchCase),
                                toolSettingOn(EnvironmentSetting::TextEditorFindMatchWholeWord));
    const QString title = searchTitle();
    m_fileNameFilter = fileNameFilters();
    const int scope = m_lookIn->currentIndex();
    const bool hasSolution = theProjectSystem && theProjectSystem->hasSolution();
    // Leaving before the page is made keeps an empty log out of the output window.
    if ((scope == CurrentProject || scope == EntireSolution) && !hasSolution)
        return;

    // A null m_log is what tells searchFile to set bookmarks instead of listing results.
    m_log = nullptr;
    if (!bookmark) {
        QWidget *output = veskWindow ? veskWindow->outputWindow() : nullptr;
        // Each Find All makes a page of its own, so earlier results stay available.
        m_log = new BuildLog(output ? output : this, "#Find_Log");
        m_log->hide();
        // The page is added and raised by the same title, so both calls must use this one string.
        if (veskWindow)
            veskWindow->addOutputLog(m_log, title);
        m_log->beginGroup(title, LogBold);
        if (veskWindow)
            veskWindow->showOutputLog(title);
    }

    QPointer<FindWindow> self(this);
    SearchControl control(this);
    m_control = &control;
    switch (scope) {
    // A single document is searched without setSearching, so the stop button doesn't appear, and
    // the editor is passed along directly instead of being looked up by path.
    case CurrentDocument:
        if (CodeEdit *edit = editorsInterface() ? editorsInterface()->currentEdit(1) : nullptr)
            searchFile(edit->path().path(), edit);
        else
            QCoreApplication::processEvents();
        break;
    case AllOpenDocuments: {
        // Paths are collected first because editors can close while events are handled. One closed
        // in the meantime is no longer found by its path, and its file is read instead.
        QStringList paths;
        if (EditorsInterface *editors = editorsInterface())
            for (CodeEdit *edit : editors->openCodeEdits())
                paths << edit->path().path();
        setSearching(true);
        searchFiles(paths);
        break;
    }
    case CurrentProject:
    case EntireSolution: {
        setSearching(true);
        ProjectElement *element = theProjectSystem->root();
        // With no main window or no project of that name the element is null; nothing is searched
        // and the log still ends with "Find complete".
        if (scope == CurrentProject)
            element = veskWindow ? theProjectSystem->findProjectByName(element, veskWindow->activeProjectText())
                                 : nullptr;
        if (element)
            searchProjectFiles(element);
        break;
    }
    // The two folder entries of the scope box end here; only the last one descends into
    // subfolders.
    default:
        setSearching(true);
        searchDirectory(m_folder->currentText(), scope == FolderAndSubfolders);
        break;
    }
    // If the window was destroyed during the search, the members below are gone with it. The
    // control is a local and needs no such care.
    if (!self)
        return;
    m_control = nullptr;
    if (scope != CurrentDocument)
        setSearching(false);
    // Closes the title group opened above, then adds an empty group as the closing line before
    // going back to the top.
    if (m_log) {
        m_log->endGroup();
        m_log->beginGroup(QStringLiteral("Find complete"), LogBold);
        m_log->endGroup();
        m_log->scrollToTop();
    }
}

void FindWindow::searchProjectFiles(ProjectElement *element)
{
    QList<ProjectElement *> files;
    collectFiles(element, files);
    // The paths are copied out before the first file is searched, so the search holds no pointer
    // into the project tree while events are handled.
    QStringList paths;
    for (ProjectElement *file : files)
        paths << file->path().path();
    searchFiles(paths);
}

void FindWindow::searchFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        // The order matters: searchFile returns false when the window is gone, and m_searching
        // must not be read then.
        if (!searchFile(path) || !m_searching)
            break;
    }
}

void FindWindow::searchDirectory(const QString &folder, bool recursive)
{
    if (folder.isEmpty())
        return;
    QPointer<FindWindow> self(this);
    // The pointer is copied so that the callback can stop the walk without reading a member of a
    // destroyed window. The control itself outlives the walk, since it belongs to searchAll's
    // frame.
    SearchControl *control = m_control;
    FolderWalk(m_fileNameFilter, recursive).walk(folder, [this, self, control](const QFileInfo &info) {
        // self is tested before anything that reads a member. A cleared m_searching, which is all
        // stopFind leaves behind, is turned into a stop request here, because the walk knows only
        // the control.
        if (!self || !m_searching || !searchFile(info.absoluteFilePath())) {
            if (control)
                control->requestStop();
        }
    }, control);
}

// Searches the editor's buffer, so edits not yet saved are found. The result says whether the
// document is open, not whether it matched: true with no matches keeps searchFile from reading the
// disk.
bool FindWindow::searchOpenDocument(const QString &path, CodeEdit *edit, QList<QPair<qint64, QString>> &matches)
{
    // An editor of another kind fails the cast and counts as not open, so its file is read from
    // disk.
    if (!edit && editorsInterface() && !path.isEmpty())
        edit = dynamic_cast<CodeEdit *>(editorsInterface()->findEditor(Path(path)));
    if (!edit)
        return false;
    QCodeBuffer &buffer = edit->buffer();
    for (int i = 0; i < buffer.lineCount(); ++i) {
        const QString &line = buffer.textRef(i);
        // Buffer lines count from 0 and matches from 1, as the lines from FileTextSearch are used:
        // the first line is stored as 1.
        if (m_searchRegExp.matches(line))
            matches.append({i + 1, line});
        if (m_control && !m_control->checkpoint())
            break;
    }
    return true;
}

// Returns false only when the window was destroyed while events were handled at the end; finding
// nothing, or failing to read the file, still returns true.
bool FindWindow::searchFile(const QString &path, CodeEdit *edit)
{
    QList<QPair<qint64, QString>> matches;
    if (!searchOpenDocument(path, edit, matches)) {
        QList<FileMatch> found;
        FileTextSearch(m_searchRegExp).searchFile(path, found, m_control);
        for (const FileMatch &m : found)
            matches.append({m.line, m.text});
    }
    // A document without matches adds no group, so the log lists only files with results.
    if (!matches.isEmpty()) {
        const Path file(path);
        if (m_log) {
            m_log->beginGroup(shortenPath(QDir::toNativeSeparators(path), 40), LogBold);
            m_log->setPixmap(m_log->currentGroup(), *iconLogRedDot());
            for (const auto &m : matches)
                m_log->addResult(
                    DiagnosticData(file, int(qMin<qint64>(m.first, INT_MAX)), -1, m.second.trimmed(), LogOccurrence),
                    LogFixedPitch);
            m_log->endGroup();
        } else if (bookmarksWindow) {
            for (const auto &m : matches)
                bookmarksWindow->toggleBookmark(file, int(qMin<qint64>(m.first - 1, INT_MAX)), -1, 0);
        }
    }
    // Once per document, so that Stop Find can be pressed.
    QPointer<FindWindow> self(this);
    QCoreApplication::processEvents();
    // Callers must look at this result before using any member again.
    return !self.isNull();
}
