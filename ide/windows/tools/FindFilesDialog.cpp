/*
 * Runs a text search over a folder from a non-modal dialog and lists the matches in a reusable log
 * page. findClicked does the whole search within one call: it checks the input, prepares the page,
 * lets searchDirectory walk the files and then reports the result. Events are handled during the
 * walk, so the same button, Cancel or the destructor can be reached while that call is still on
 * the stack. They communicate with it through m_control, m_searching and m_closeAfterSearch, and
 * findClicked alone resets the first two once the walk has returned.
 */
#include "ide/windows/tools/FindFilesDialog.h"

#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/windows/toolcore/FileTextSearch.h"
#include "ide/windows/toolcore/FolderWalk.h"
#include "ide/windows/toolcore/TextSearch.h"
#include "ide/windows/tools/BuildLog.h"
#include "ide/windows/tools/FolderChooser.h"
#include "ide/windows/tools/ToolSettings.h"
#include "ui/base/DisplayText.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/FindComboBox.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/settings/widgets/PropertyCheckBox.h"
#include "ui/settings/widgets/PropertyHistoryComboBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used both to add the page and to raise it later, so the two calls must pass the same text.
const QString findLogCaption = QStringLiteral("F&ind in Files");



// The buddy gets the focus when the shortcut marked by "&" in the text is pressed.
QLabel *namedLabel(const char *text, const char *name, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Each box is bound to a setting, and findClicked reads the settings, not the boxes.
FindFilesSettingsWidget::FindFilesSettingsWidget(QWidget *parent)
    : QWidget(parent),
      m_wholeWord(new PropertyCheckBox(toolSetting(EnvironmentSetting::TextEditorFindMatchWholeWord),
                                       QStringLiteral("Match &whole word only"), this)),
      m_matchCase(new PropertyCheckBox(toolSetting(EnvironmentSetting::TextEditorFindMatchCase),
                                       QStringLiteral("Match &case"), this)),
      m_regularExpression(new PropertyCheckBox(toolSetting(EnvironmentSetting::TextEditorFindUseRegExp),
                                               QStringLiteral("Regular &expression"), this)),
      m_subfolders(new PropertyCheckBox(toolSetting(EnvironmentSetting::FindInFilesLookInSubfolders),
                                        QStringLiteral("Look in &subfolders"), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *left = new QVBoxLayout;
    left->addWidget(m_wholeWord);
    left->addWidget(m_matchCase);
    left->addWidget(m_regularExpression);
    auto *right = new QVBoxLayout;
    right->addWidget(m_subfolders);
    right->addStretch();
    layout->addLayout(left);
    layout->addLayout(right);
}

FindFilesDialog::FindFilesDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_find(new FindStringComboBox(this)),
      m_types(new PropertyHistoryComboBox(toolSetting(EnvironmentSetting::FindInFilesFileType), this)),
      m_folder(new PropertyHistoryComboBox(toolSetting(EnvironmentSetting::FindInFilesFolderHistory), this)),
      m_browse(new QToolButton(this)), m_options(new FindFilesSettingsWidget(this)),
      m_findButton(new QPushButton(QStringLiteral("&Find"), this)),
      m_closeButton(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("FindFilesDialog"));
    setWindowTitle(QStringLiteral("Find in Files"));
    setModal(false);
    setFocusPolicy(Qt::StrongFocus);
    m_browse->setIcon(QIcon(*iconDiskExplorer()));
    m_browse->setText(QStringLiteral("Browse"));
    m_browse->setToolTip(QStringLiteral("Browse"));
    m_browse->setAutoRaise(true);
    m_findButton->setObjectName(QStringLiteral("find-dialog-find"));
    // Enter presses this button, which starts a search or, while one runs, stops it.
    m_findButton->setDefault(true);
    m_closeButton->setObjectName(QStringLiteral("find-dialog-close"));

    auto *grid = new QGridLayout;
    grid->addWidget(namedLabel("Fi&nd what:", "find-in-files-dialog-find-label", m_find, this), 0, 0);
    grid->addWidget(m_find, 0, 1, 1, 2);
    grid->addWidget(namedLabel("In file &types:", "find-in-files-dialog-files-label", m_types, this), 1, 0);
    grid->addWidget(m_types, 1, 1);
    grid->addWidget(namedLabel("In f&older:", "find-in-files-dialog-folder-label", m_folder, this), 2, 0);
    grid->addWidget(m_folder, 2, 1);
    grid->addWidget(m_browse, 2, 2);
    grid->setColumnStretch(1, 1);
    auto *left = new QVBoxLayout;
    left->addLayout(grid);
    left->addSpacing(10);
    left->addWidget(m_options);
    auto *right = new QVBoxLayout;
    right->addWidget(m_findButton);
    right->addWidget(m_closeButton);
    right->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->setSpacing(4);
    layout->addLayout(left, 1);
    layout->addLayout(right);
    m_find->setMinimumWidth(280);

    connect(m_browse, &QToolButton::clicked, this, &FindFilesDialog::browseClicked);
    connect(m_findButton, &QPushButton::clicked, this, &FindFilesDialog::findClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &FindFilesDialog::closeClicked);
    m_find->setFocus();
}

// m_control is set only while findClicked is on the stack, so a dialog destroyed in the middle of
// a search tells the walk to end. A page with a parent is left to that parent; one without is
// deleted here.
FindFilesDialog::~FindFilesDialog()
{
    if (m_control)
        m_control->requestStop();
    if (m_log && !m_log->parent())
        delete m_log.data();
}

void FindFilesDialog::setFindText(const QString &text)
{
    m_find->setCurrentText(text);
    m_find->setFocus();
}

void FindFilesDialog::setFolder(const QString &folder)
{
    m_folder->setEditText(folder);
}

QString FindFilesDialog::findText() const
{
    return m_find->currentText();
}

QString FindFilesDialog::folder() const
{
    return m_folder->currentText();
}

// This only asks. m_searching stays true until the walk has returned to findClicked, so no second
// search can start in between.
bool FindFilesDialog::stopSearch()
{
    if (!m_searching || !m_control)
        return false;
    m_control->requestStop();
    return true;
}

BuildLog *FindFilesDialog::findLog()
{
    // The guarded pointer turns null when the page is destroyed, and the next search then makes a
    // new one.
    if (!m_log) {
        // Without a main window the page stands alone, and goes with the dialog.
        m_log = new BuildLog(veskWindow, "#Find_Log");
        if (veskWindow) {
            m_log->hide();
            veskWindow->addOutputLog(m_log, findLogCaption);
        }
    }
    if (veskWindow)
        veskWindow->showOutputLog(findLogCaption);
    return m_log;
}

void FindFilesDialog::findClicked()
{
    // A click during a search arrives here in a nested call, from the events handled by the walk;
    // it sets the flag and leaves the rest to the outer call.
    if (m_searching) {
        stopSearch();
        return;
    }
    const QString text = m_find->currentText();
    const QString types = m_types->currentText();
    const QString folder = m_folder->currentText();
    // The empty text needs its own test because QDir takes an empty path as the current directory,
    // which would pass as existing. The check comes before the texts are remembered, so a folder
    // that doesn't exist stays out of the history.
    if (folder.isEmpty() || !QDir(folder).exists()) {
        askWindowQuestion(this, WindowQuestion::Information, QStringLiteral("Folder doesn't exist"),
                          QStringLiteral("The folder '") + folder + QStringLiteral("' doesn't exist"),
                          VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
        return;
    }
    m_find->rememberCurrentText();
    m_types->rememberCurrentText();
    m_folder->rememberCurrentText();

    BuildLog *log = findLog();
    log->clear();
    log->beginGroup(QStringLiteral("Find '%1'").arg(text), LogBold);
    // Pattern and options are fixed here for the whole walk; changing the boxes while it runs
    // affects the next search only.
    const TextSearch search(text, toolSettingOn(EnvironmentSetting::TextEditorFindUseRegExp),
                            toolSettingOn(EnvironmentSetting::TextEditorFindMatchCase),
                            toolSettingOn(EnvironmentSetting::TextEditorFindMatchWholeWord));

    // The user interface stays alive while the walk goes on; Stop, Cancel and the main window's
    // close set the flag, which the walk checks at every line.
    QPointer<FindFilesDialog> self(this);
    // The control lives in this stack frame, so m_control must be null again before the function
    // returns.
    SearchControl control(this);
    m_control = &control;
    m_searching = true;
    m_closeAfterSearch = false;
    m_findButton->setText(QStringLiteral("&Stop"));
    const int n = searchDirectory(folder, search, FolderWalk::nameFilters(types),
                                  toolSettingOn(EnvironmentSetting::FindInFilesLookInSubfolders), log);
    // The dialog may have been destroyed during the walk. No member may be touched then, not even
    // to reset m_control.
    if (!self)
        return;
    m_control = nullptr;
    m_searching = false;
    m_findButton->setText(QStringLiteral("&Find"));

    // A stop outranks the count: a search stopped after five matches reports "Search stopped",
    // though the matches already found stay listed.
    const bool stopped = control.stopRequested();
    QString result;
    if (stopped)
        result = QStringLiteral("Search stopped");
    else if (n == 0)
        result = QStringLiteral("Cannot find the string '") + text + QLatin1Char('\'');
    else if (n == 1)
        result = QStringLiteral("1 occurrence has been found");
    else
        result = QString::number(n) + QStringLiteral(" occurrences have been found");
    // The page may have been destroyed during the walk, so it is tested again through the guarded
    // pointer.
    if (m_log) {
        m_log->endGroup();
        m_log->endGroup();
        if (stopped)
            m_log->addError(result, LogBold | LogEnsureVisible);
        else
            m_log->addSuccess(result, LogBold | LogEnsureVisible);
    }
    emit message(result);
    // Closing comes last and has two causes: Cancel was pressed during the search, or the setting
    // to keep the dialog open is off.
    if (m_closeAfterSearch || !toolSettingOn(EnvironmentSetting::TextEditorFindKeepFindDialogOpen))
        close();
}

// The total counts the lines handed to the page, so it stops growing once the page is gone. The
// walk gets m_control, which is null unless findClicked is running.
int FindFilesDialog::searchDirectory(const QString &folder, const TextSearch &search, const QStringList &nameFilters,
                                     bool subfolders, BuildLog *log)
{
    const FileTextSearch files(search);
    QPointer<BuildLog> page(log);
    int total = 0;
    // Files with matches go into the page in batches: the page's tree lays all of itself out again
    // after each change, so it gets a change at most every tenth of a second and at the end.
    struct FileMatches
    {
        QString path;
        QList<FileMatch> matches;
    };
    QList<FileMatches> pending;
    QElapsedTimer sinceFlush;
    sinceFlush.start();
    const auto flush = [&] {
        for (const FileMatches &f : std::as_const(pending)) {
            if (!page)
                break;
            const Path file(f.path);
            QList<DiagnosticData> results;
            results.reserve(f.matches.size());
            // Line numbers are 64-bit here and int in the diagnostic, so 3000000000 is shown as
            // 2147483647 rather than wrapping. The text loses its indentation.
            for (const FileMatch &m : f.matches)
                results.append(
                    DiagnosticData(file, int(qMin<qint64>(m.line, INT_MAX)), -1, m.text.trimmed(), LogOccurrence));
            // Only the title is shortened; the results carry the full path.
            page->addResultGroup(shortenPath(QDir::toNativeSeparators(f.path), 40), LogBold | LogUnderline,
                                 *iconLogRedDot(), results, LogFixedPitch);
            total += int(f.matches.size());
        }
        pending.clear();
        // The clock restarts after the tree has been changed, so the time spent on adding doesn't
        // count toward the next tenth of a second.
        sinceFlush.restart();
    };
    FolderWalk(nameFilters, subfolders).walkOpenFiles(folder, [&](const QFileInfo &info, int descriptor) {
        QList<FileMatch> matches;
        files.searchFile(descriptor, matches, m_control);
        if (!matches.isEmpty() && page)
            pending.append({info.absoluteFilePath(), std::move(matches)});
        // This is tested after each file, with or without matches, so waiting results appear while
        // later files find nothing. A first match after five quiet seconds is shown at once; one
        // found 20 ms after a flush waits for the first file that ends at 100 ms or later.
        if (!pending.isEmpty() && sinceFlush.elapsed() >= 100)
            flush();
    }, m_control);
    // Shows what was held back since the last batch, after a stop as well.
    flush();
    return total;
}

void FindFilesDialog::closeClicked()
{
    if (m_searching) {
        // Closing now would pull the dialog away from the running search, so findClicked closes it
        // after the walk has returned.
        m_closeAfterSearch = true;
        stopSearch();
        return;
    }
    close();
}

void FindFilesDialog::browseClicked()
{
    const QString chosen = chooseFolder(nullptr, QString(), m_folder->currentText());
    // A null result leaves the folder box as it was.
    if (!chosen.isNull())
        m_folder->setEditText(chosen);
}
