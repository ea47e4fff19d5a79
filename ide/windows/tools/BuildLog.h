#pragma once

#include "build/BuildWindows.h"
#include "ide/windows/toolcore/BuildLogCounts.h"
#include "ui/base/DiagnosticData.h"
#include "ui/controls/VeskListViewItem.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStackedWidget>

#include <memory>

class DiagnosticParser;
class FileLineTracker;
class OutputLog;
class VeskListView;
class VeskPopupMenu;

// One entry of a build log: a group, a message or a located result. Its shown text is the title,
// followed for a group by the summary of what its entries counted.
class BuildLogItem : public VeskListViewItem
{
public:
    BuildLogItem(QTreeWidget *view, int index);
    BuildLogItem(QTreeWidgetItem *parent, int index);

    QString title() const { return m_title; }
    // Replaces the title and shows the text again.
    void setTitle(const QString &title);
    int flags() const { return m_flags; }
    // The font bits take effect at once.
    void setFlags(int flags);
    int level() const { return m_flags & LogLevelMask; }
    // The entry's place in the log's table of entries.
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    const BuildLogCounts &counts() const { return m_counts; }
    BuildLogCounts &counts() { return m_counts; }
    const DiagnosticData &diagnostic() const { return m_diagnostic; }
    DiagnosticData &diagnostic() { return m_diagnostic; }

    QPixmap customIcon() const { return m_customIcon; }
    void setCustomIcon(const QPixmap &pixmap) { m_customIcon = pixmap; }
    void setIconPixmap(const QPixmap &pixmap);

    // The timed flag's start, on the monotonic clock.
    void startTimer();
    qint64 elapsedMs() const { return m_clock.isValid() ? m_clock.elapsed() : 0; }
    QDateTime startTime() const { return m_startTime; }

    // Text, icon and colour from the title and the counters.
    void updateText();

    BuildLogItem *parentEntry() const;

private:
    QString m_title;
    QPixmap m_customIcon;
    BuildLogCounts m_counts;
    DiagnosticData m_diagnostic;
    QDateTime m_startTime;
    QElapsedTimer m_clock;
    int m_flags = 0;
    int m_index = 0;
};

// A page of the output window for builds, targets and searches: a tree of entries grouped by build
// step, project or searched file, with counts and elapsed times, and the same lines as flat text.
// Tool output goes through the diagnostic parser into located errors, warnings and notes; locating
// an entry asks for its file at its line, moved by the edits made since. The log named
// "#Build_Log" is the IDE's build log: the builder writes into it, and it tells the main window
// its counts.
class BuildLog : public QStackedWidget, public BuildLogInterface
{
    Q_OBJECT

public:
    explicit BuildLog(QWidget *parent = nullptr, const char *name = nullptr);
    ~BuildLog() override;

    // What the builder writes.
    void beginGroup(const QString &text, int flags) override;
    void endGroup(const QString &text) override;
    void addError(const QString &text) override;
    void addNote(const QString &text) override;
    void addMessage(const QString &text, int flags = 0) override;
    void addSuccess(const QString &text) override;
    void processOutput(const QString &line) override;
    void setWorkingDirectory(const QString &folder) override;

    void endGroup();
    // Removes the current group and everything in it.
    void cancelGroup();
    void addSuccess(const QString &text, int flags);
    void addError(const QString &text, int flags);
    void addWarning(const QString &text, int flags = 0);
    void addNote(const QString &text, int flags);
    BuildLogItem *addResult(const DiagnosticData &result, int flags);
    // A group of results as beginGroup, setPixmap, addResult for each and endGroup make it, put
    // into the tree whole: a search adds thousands, and the counts above them are shown once.
    void addResultGroup(const QString &title, int flags, const QPixmap &pixmap, const QList<DiagnosticData> &results,
                        int resultFlags);
    // A custom icon replaces the one the counters choose.
    void setPixmap(BuildLogItem *item, const QPixmap &pixmap);

    // Takes ownership; a different parser set before is destroyed.
    void setDiagnosticParser(DiagnosticParser *parser);
    DiagnosticParser *diagnosticParser() const { return m_parser.get(); }
    QString workingDirectory() const { return m_workingDirectory; }
    bool isHierarchical() const;
    bool isIdeBuildLog() const;

    // The diagnostics of all entries in table order.
    bool firstResult(DiagnosticData &out);
    bool nextResult(DiagnosticData &out);
    void scrollToTop();

    BuildLogItem *currentGroup() const { return m_group; }
    // The entry added last.
    BuildLogItem *lastEntry() const { return m_entries.isEmpty() ? nullptr : m_entries.last(); }
    const QList<BuildLogItem *> &entries() const { return m_entries; }
    VeskListView *listView() const { return m_tree; }
    OutputLog *flatView() const { return m_flat; }
    FileLineTracker *lineTracker() const { return m_tracker; }
    // The lines copyAll puts on the clipboard.
    QString allText() const;
    // The context menu of a click on the entry (null: beside the entries); the caller owns it.
    VeskPopupMenu *contextMenu(QTreeWidgetItem *item);

public slots:
    void fileLinesChanged(const Path &file, int line, int count);
    void locateNext();
    void locatePrevious();
    // The next result (step 1) or the previous one (step -1) from the selected entry.
    void locate(int step);
    void copy();
    void copyAll();
    void showFlat();
    void showHierarchical();
    void clear() override;

signals:
    void locateResult(const DiagnosticData &result);
    void message(const QString &text);
    void error(const QString &text);
    void warning(const QString &text);
    void note(const QString &text);

private slots:
    void listViewDoubleClicked(QTreeWidgetItem *item);
    void contextMenuRequested(const QPoint &position);

private:
    // A new entry under the current group, after the insertion point.
    BuildLogItem *place(const QString &title);
    void countLevel(BuildLogItem *item, int level);
    void appendFlat(const QString &text);
    void scrollTo(BuildLogItem *item);
    void locate(QTreeWidgetItem *item);
    // The entry's line now, or 0 or less when it is gone.
    int currentLine(const BuildLogItem *item) const;
    void emitLocated(BuildLogItem *item, int line);
    BuildLogItem *selectedEntry() const;
    void reportCounts(BuildLogItem *top);

    VeskListView *m_tree;
    OutputLog *m_flat;
    FileLineTracker *m_tracker;
    std::unique_ptr<DiagnosticParser> m_parser;
    QString m_workingDirectory;
    BuildLogItem *m_group = nullptr;
    BuildLogItem *m_insertAfter = nullptr;
    QList<BuildLogItem *> m_entries;
    int m_resultCursor = 0;
    QPointer<QObject> m_scrollGuard;
    BuildLogItem *m_scrollTarget = nullptr;
};
