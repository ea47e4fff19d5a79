/*
 * Keeps a build log in two parallel forms, a tree of nested entries and a flat text, and shows one
 * of them at a time. Messages and builder output go to both through place and appendFlat, while
 * result lists go only to the tree below their group's heading. The open group and the entry to
 * insert after decide where the next entry lands, so beginGroup and endGroup have to be paired.
 * Levels are counted upwards from an entry through its enclosing groups, which gives the summaries
 * and icons. A list of the entries in the order they were made serves stepping and result reading,
 * and a line tracker turns reported lines into current ones.
 */
#include "ide/windows/tools/BuildLog.h"

#include "build/DiagnosticParser.h"
#include "editors/codeedit/LineTracker.h"
#include "editors/outputlog/OutputLog.h"
#include "ide/actions/Actions.h"
#include "ide/windows/base/BuildManagerInterface.h"
#include "ui/base/DisplayText.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/VeskListView.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/settings/widgets/PropertyAction.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

// Any level without a case of its own gets the success mark, so a group that ends with nothing
// worse counted is shown as successful.
const QPixmap &levelIcon(int level)
{
    switch (level) {
    case LogFailure:
        return *iconLogCross();
    case LogError:
        return *iconLogError();
    case LogWarning:
        return *iconLogWarning();
    case LogNote:
        return *iconLogNote();
    default:
        return *iconLogSuccess();
    }
}

// Without settings, or without this value in them, the answer is false, and processOutput then
// replaces a raw line by its parsed text.
bool showUnparsedOutput()
{
    EnvironmentPropertyValue *value =
        environmentSettings ? environmentSettings->value(EnvironmentSetting::BuildShowUnparsedErrorOutput) : nullptr;
    return value && value->boolValue();
}

} // namespace

// ---- BuildLogItem

BuildLogItem::BuildLogItem(QTreeWidget *view, int index) : VeskListViewItem(view), m_index(index)
{
    setIconPixmap(*iconBlankLogMark());
}

BuildLogItem::BuildLogItem(QTreeWidgetItem *parent, int index) : VeskListViewItem(parent), m_index(index)
{
    setIconPixmap(*iconBlankLogMark());
}

void BuildLogItem::setTitle(const QString &title)
{
    m_title = title;
    updateText();
}

// The flags are kept whole because endGroup reads the timing and collapse bits from them later;
// only the font bits take effect here.
void BuildLogItem::setFlags(int flags)
{
    m_flags = flags;
    setBold(flags & LogBold);
    setUnderline(flags & LogUnderline);
    setFixedPitch(flags & LogFixedPitch);
}

void BuildLogItem::setIconPixmap(const QPixmap &pixmap)
{
    setIcon(0, pixmap.isNull() ? QIcon() : QIcon(pixmap));
}

void BuildLogItem::startTimer()
{
    m_startTime = QDateTime::currentDateTime();
    m_clock.start();
}

BuildLogItem *BuildLogItem::parentEntry() const
{
    return static_cast<BuildLogItem *>(parent());
}

// Rebuilds the visible text from the title and the counts, so it has to run after either changes.
// An entry with children gets its summary appended and keeps its icon and colour. An entry without
// children takes icon and colour from its own counts.
void BuildLogItem::updateText()
{
    const bool group = childCount() > 0;
    const QString summary = group ? m_counts.summary() : QString();
    // A custom icon wins over the level icon. A worst level of LogMessage leaves the present icon
    // alone, so a plain line keeps its blank mark.
    if (!group && m_customIcon.isNull()) {
        const int worst = m_counts.worstLevel();
        if (worst != LogMessage)
            setIconPixmap(levelIcon(worst));
    }
    setText(0, summary.isEmpty() ? m_title : m_title + QLatin1Char(' ') + emDash() + QLatin1Char(' ') + summary);
    if (!group && m_counts.errors)
        setColor(QColor(128, 0, 0));
    else if (!group && m_counts.warnings)
        setColor(QColor(204, 102, 0));
}

// ---- BuildLog

BuildLog::BuildLog(QWidget *parent, const char *name)
    : QStackedWidget(parent), m_tree(new VeskListView(this)), m_flat(new OutputLog(this)),
      m_tracker(new FileLineTracker(false, this, "output-log-file-line-tracker"))
{
    // The name has to be set before the comparison at the end of the constructor, which decides by
    // it whether this instance becomes the registered build log.
    if (name)
        setObjectName(QString::fromLatin1(name));
    m_tree->setColumnCount(1);
    m_tree->setHeaderLabels({QStringLiteral("Message")});
    m_tree->header()->hide();
    m_tree->header()->setStretchLastSection(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setSorting(-1);
    m_tree->setIconSize(QSize(16, 10));
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_flat->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_flat->setLineWidth(1);
    addWidget(m_tree);
    addWidget(m_flat);
    connect(m_tree, &QTreeWidget::itemActivated, this, &BuildLog::listViewDoubleClicked);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &BuildLog::contextMenuRequested);
    setCurrentWidget(m_tree);
    // The IDE's build log is the one the builder writes into.
    if (objectName() == QLatin1String("#Build_Log"))
        setBuildLog(this);
}

// Only the registered log withdraws itself; destroying another instance leaves the registration as
// it is.
BuildLog::~BuildLog()
{
    if (buildLog() == static_cast<BuildLogInterface *>(this))
        setBuildLog(nullptr);
}

// True for the one instance registered as build log. It decides whether counts reach the build
// manager, how the end of a search is worded and whether the menu offers the command line switch.
bool BuildLog::isIdeBuildLog() const
{
    return buildLog() == static_cast<const BuildLogInterface *>(this);
}

bool BuildLog::isHierarchical() const
{
    return currentWidget() == m_tree;
}

// Takes ownership of the parser and drops the previous one. Passing the parser already held
// changes nothing, so it is not destroyed while still in use.
void BuildLog::setDiagnosticParser(DiagnosticParser *parser)
{
    if (parser != m_parser.get())
        m_parser.reset(parser);
}

void BuildLog::setWorkingDirectory(const QString &folder)
{
    m_workingDirectory = folder;
}

void BuildLog::appendFlat(const QString &text)
{
    m_flat->append(text + QLatin1Char('\n'));
}

// Makes an entry in the open group, or at the top level without one, directly behind
// m_insertAfter, and then makes it the new insertion point. Its index is its position in
// m_entries, an equality that locate and cancelGroup rely on.
BuildLogItem *BuildLog::place(const QString &title)
{
    const int index = int(m_entries.size());
    BuildLogItem *item = m_group ? new BuildLogItem(m_group, index) : new BuildLogItem(m_tree, index);
    // Made as the last child; moved when the insertion point lies elsewhere.
    QTreeWidgetItem *parent = m_group;
    const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
    // With three children and the insertion point at child 1, the new entry is made at 3, count is
    // 4 and wanted is 2, so it moves from 3 to 2. Behind the last child wanted is 3, which equals
    // count - 1, and nothing moves. No insertion point means position 0.
    const int wanted = m_insertAfter ? (parent ? parent->indexOfChild(m_insertAfter)
                                               : m_tree->indexOfTopLevelItem(m_insertAfter)) + 1
                                     : 0;
    if (wanted != count - 1) {
        if (parent) {
            parent->takeChild(count - 1);
            parent->insertChild(wanted, item);
        } else {
            m_tree->takeTopLevelItem(count - 1);
            m_tree->insertTopLevelItem(wanted, item);
        }
    }
    m_entries.append(item);
    m_insertAfter = item;
    item->setTitle(title);
    // A group's summary shows once it has entries.
    if (m_group && m_group->childCount() == 1)
        m_group->updateText();
    return item;
}

void BuildLog::reportCounts(BuildLogItem *top)
{
    if (BuildManagerInterface *manager = isIdeBuildLog() ? buildManagerInterface() : nullptr)
        manager->setBuildErrorCounts(top->counts().errors, top->counts().warnings, top->counts().notes);
}

// Counts one occurrence in the entry and in every group around it. Each of them also takes over
// the level, so a group carries the level counted last, not the worst. Only the outermost entry's
// totals go to the build manager, as they include those below.
void BuildLog::countLevel(BuildLogItem *item, int level)
{
    for (BuildLogItem *entry = item; entry; entry = entry->parentEntry()) {
        entry->diagnostic().level = level;
        entry->counts().count(level);
        entry->updateText();
        if (!entry->parentEntry())
            reportCounts(entry);
    }
}

void BuildLog::scrollTo(BuildLogItem *item)
{
    // Scrolling is done once the event loop runs: a build adds lines faster than a tree can lay
    // itself out for each of them.
    const bool pending = m_scrollTarget != nullptr;
    // A later call only replaces the target while a timer is pending, so a burst of lines costs
    // one scroll, to the newest entry. Code that deletes entries has to reset this pointer first,
    // as the timer uses it afterwards.
    m_scrollTarget = item;
    if (!pending)
        QTimer::singleShot(0, this, [this] {
            if (m_scrollTarget)
                m_tree->scrollToItem(m_scrollTarget);
            m_scrollTarget = nullptr;
        });
}

void BuildLog::beginGroup(const QString &text, int flags)
{
    appendFlat(text);
    // The entry is placed before m_group changes, so that it lands in the enclosing group.
    // Clearing m_insertAfter further down makes the new group's first child go to position 0.
    BuildLogItem *item = place(text);
    m_group = item;
    item->setFlags(flags);
    if (flags & LogTimed)
        item->startTimer();
    item->setIconPixmap(*iconLogRunningMark());
    item->setExpanded(true);
    m_insertAfter = nullptr;
    scrollTo(item);
}

void BuildLog::endGroup()
{
    endGroup(QString());
}

// Closes the innermost open group and does nothing if none is open. A text that is not empty
// replaces the title and is added to the flat log.
void BuildLog::endGroup(const QString &text)
{
    BuildLogItem *group = m_group;
    if (!group)
        return;
    if (!text.isEmpty()) {
        group->setTitle(text);
        appendFlat(text);
    }
    if (group->customIcon().isNull())
        group->setIconPixmap(levelIcon(group->counts().worstLevel()));
    if (group->flags() & LogCollapse)
        group->setExpanded(false);
    // This follows the title replacement, otherwise the new title would wipe out the elapsed time.
    // The time appears in the tree only, since the flat text is already written.
    if (group->flags() & LogTimed)
        group->setTitle(group->title() + QLatin1Char(' ') + emDash() + QLatin1Char(' ')
                        + elapsedText(group->elapsedMs()));
    m_group = group->parentEntry();
    const int siblings = m_group ? m_group->childCount() : m_tree->topLevelItemCount();
    QTreeWidgetItem *last = m_group ? m_group->child(siblings - 1) : m_tree->topLevelItem(siblings - 1);
    // Further entries continue behind the last child of the enclosing level.
    m_insertAfter = static_cast<BuildLogItem *>(last);
}

// Removes the innermost open group with all its entries from the tree and from m_entries; the
// lines already written to the flat log stay.
void BuildLog::cancelGroup()
{
    BuildLogItem *group = m_group;
    if (!group)
        return;
    m_group = group->parentEntry();
    // The group goes with every entry below it.
    QList<QTreeWidgetItem *> doomed{group};
    // The list grows while it is walked, which collects the descendants level by level. Access by
    // index stays valid when append reallocates the list.
    for (int i = 0; i < doomed.size(); ++i)
        for (int c = 0; c < doomed[i]->childCount(); ++c)
            doomed.append(doomed[i]->child(c));
    int first = int(m_entries.size());
    for (QTreeWidgetItem *item : doomed) {
        auto *entry = static_cast<BuildLogItem *>(item);
        // Nothing before the smallest doomed index can be affected, so both the removal and the
        // renumbering start there. With entries 4 to 6 doomed out of 9, old entry 7 becomes 4 and
        // old entry 8 becomes 5.
        first = qMin(first, entry->index());
        if (m_scrollTarget == entry)
            m_scrollTarget = nullptr;
    }
    m_entries.erase(std::remove_if(m_entries.begin() + first, m_entries.end(),
                                   [&](BuildLogItem *e) { return doomed.contains(e); }),
                    m_entries.end());
    for (int i = first; i < m_entries.size(); ++i)
        m_entries[i]->setIndex(i);
    // The reading position may now lie beyond the shortened list, so it is pulled back to the end.
    m_resultCursor = qMin(m_resultCursor, int(m_entries.size()));
    // Deleting the item also deletes its children and takes it out of its parent. It comes after
    // the entry list is cleaned up, because that step reads the items, and before the siblings are
    // counted, so the insertion point cannot be the deleted group.
    delete group;
    const int siblings = m_group ? m_group->childCount() : m_tree->topLevelItemCount();
    QTreeWidgetItem *last = siblings == 0 ? nullptr
                                          : (m_group ? m_group->child(siblings - 1) : m_tree->topLevelItem(siblings - 1));
    m_insertAfter = static_cast<BuildLogItem *>(last);
    if (m_group)
        m_group->updateText();
}

void BuildLog::addMessage(const QString &text, int flags)
{
    appendFlat(text);
    BuildLogItem *item = place(text);
    item->setFlags(flags);
    const int level = flags & LogLevelMask;
    // The icon is set directly from the level because the message is not counted in its own entry,
    // only in the group around it.
    if (level != LogOccurrence && level <= LogFailure)
        item->setIconPixmap(levelIcon(level));
    if (level >= LogWarning || (flags & LogEnsureVisible))
        scrollTo(item);
    // A message outside any group is not counted at all.
    if (!(flags & LogNotCounted) && m_group)
        countLevel(m_group, level);
}

void BuildLog::addSuccess(const QString &text)
{
    addMessage(text, 0);
}

void BuildLog::addSuccess(const QString &text, int flags)
{
    addMessage(text, flags);
}

void BuildLog::addError(const QString &text)
{
    addMessage(text, LogError);
}

void BuildLog::addError(const QString &text, int flags)
{
    addMessage(text, flags | LogError);
}

void BuildLog::addWarning(const QString &text, int flags)
{
    addMessage(text, flags | LogWarning);
}

void BuildLog::addNote(const QString &text)
{
    addMessage(text, LogNote);
}

void BuildLog::addNote(const QString &text, int flags)
{
    addMessage(text, flags | LogNote);
}

// Takes one raw line of builder output. It is shown in both views whether or not the parser
// recognises it; a recognised one additionally gets its diagnostic, is counted upwards and can be
// located.
void BuildLog::processOutput(const QString &line)
{
    appendFlat(line);
    BuildLogItem *item = place(line);
    scrollTo(item);
    DiagnosticData result;
    if (!m_parser || !m_parser->parse(m_workingDirectory, line, result))
        return;
    result.text = result.text.trimmed();
    // Only the tree entry is shortened to the parsed text; the flat log keeps the raw line.
    if (!result.text.isEmpty() && !showUnparsedOutput())
        item->setTitle(result.text);
    item->diagnostic() = result;
    countLevel(item, result.level);
    // Tracking starts when the result arrives, so that edits made to the file from then on are
    // taken into account when the entry is located.
    if (!result.path.isEmpty() && result.line > 0)
        m_tracker->track(result.path, result.line);
}

BuildLogItem *BuildLog::addResult(const DiagnosticData &result, int flags)
{
    BuildLogItem *item = place(result.text);
    item->diagnostic() = result;
    // Removes the blank mark set by the constructor. The updateText call below puts a level icon
    // in its place if the counted level calls for one.
    item->setIconPixmap(QPixmap());
    item->setFlags(flags);
    m_tracker->track(result.path, result.line);
    for (BuildLogItem *entry = item; entry; entry = entry->parentEntry()) {
        entry->diagnostic().level = result.level;
        entry->counts().count(result.level);
        entry->updateText();
    }
    return item;
}

// Adds a complete, already closed group of results. It does by hand what place and countLevel do
// for single entries, so that the tree is changed once and each enclosing group's text is rebuilt
// once, however many results there are.
void BuildLog::addResultGroup(const QString &title, int flags, const QPixmap &pixmap,
                              const QList<DiagnosticData> &results, int resultFlags)
{
    beginGroup(title, flags);
    BuildLogItem *group = m_group;
    setPixmap(group, pixmap);
    // The entries are made apart from the tree and join it in one insertion; their heights are
    // measured once they are in it.
    QList<QTreeWidgetItem *> children;
    children.reserve(results.size());
    for (const DiagnosticData &result : results) {
        // The index is read before the append, which keeps it equal to the entry's position in
        // m_entries.
        auto *item = new BuildLogItem(static_cast<QTreeWidget *>(nullptr), int(m_entries.size()));
        m_entries.append(item);
        item->setTitle(result.text);
        item->diagnostic() = result;
        item->setIconPixmap(QPixmap());
        item->diagnostic().level = result.level;
        item->counts().count(result.level);
        item->updateText();
        children.append(item);
    }
    group->addChildren(children);
    for (QTreeWidgetItem *child : std::as_const(children)) {
        auto *item = static_cast<BuildLogItem *>(child);
        item->setFlags(resultFlags);
        m_tracker->track(item->diagnostic().path, item->diagnostic().line);
    }
    if (!children.isEmpty())
        m_insertAfter = static_cast<BuildLogItem *>(children.last());
    // The children have counted themselves above; this loop adds the same results to the group and
    // to the groups around it.
    for (BuildLogItem *entry = group; entry; entry = entry->parentEntry()) {
        for (const DiagnosticData &result : results) {
            entry->diagnostic().level = result.level;
            entry->counts().count(result.level);
        }
        entry->updateText();
    }
    endGroup();
}

// Gives the entry an icon that updateText and endGroup will not replace by a level icon. A null
// pixmap leaves the shown icon as it is, so the level icons apply again from the next update.
void BuildLog::setPixmap(BuildLogItem *item, const QPixmap &pixmap)
{
    if (!item)
        return;
    item->setCustomIcon(pixmap);
    if (!pixmap.isNull())
        item->setIconPixmap(pixmap);
}

void BuildLog::fileLinesChanged(const Path &file, int line, int count)
{
    m_tracker->changed(file, line, count);
}

// The diagnostic keeps the line as reported and the tracker translates it at each request. Zero or
// negative lines mean no position and are returned unchanged.
int BuildLog::currentLine(const BuildLogItem *item) const
{
    const DiagnosticData &d = item->diagnostic();
    return d.line > 0 ? m_tracker->currentLine(d.path, d.line) : d.line;
}

void BuildLog::emitLocated(BuildLogItem *item, int line)
{
    const DiagnosticData &d = item->diagnostic();
    emit locateResult(DiagnosticData(d.path, line, -1, d.text, d.level));
}

void BuildLog::locate(QTreeWidgetItem *treeItem)
{
    auto *item = static_cast<BuildLogItem *>(treeItem);
    if (!item || item->diagnostic().path.isEmpty())
        return;
    emitLocated(item, currentLine(item));
}

void BuildLog::listViewDoubleClicked(QTreeWidgetItem *item)
{
    locate(item);
}

BuildLogItem *BuildLog::selectedEntry() const
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    return selected.isEmpty() ? nullptr : static_cast<BuildLogItem *>(selected.first());
}

void BuildLog::locateNext()
{
    locate(1);
}

void BuildLog::locatePrevious()
{
    locate(-1);
}

// Steps to the nearest entry in creation order that has a level and a line. With entry 2 selected,
// going forward starts at 3 and going back at 1; without a selection it starts at the first or the
// last entry.
void BuildLog::locate(int step)
{
    const bool forward = step > 0;
    BuildLogItem *selected = selectedEntry();
    const int first = selected ? selected->index() + step : forward ? 0 : int(m_entries.size()) - 1;
    for (int i = first; i >= 0 && i < m_entries.size(); i += step) {
        BuildLogItem *item = m_entries[i];
        const DiagnosticData &d = item->diagnostic();
        // Going forward an entry without text is passed over; going back it is taken.
        if (d.level == 0 || (forward && d.text.isEmpty()) || d.line <= 0)
            continue;
        // The reported line was positive, but the tracked one may not be; such an entry is passed
        // over as well.
        const int line = currentLine(item);
        if (line <= 0)
            continue;
        m_tree->setCurrentItem(item);
        m_tree->scrollToItem(item);
        emitLocated(item, line);
        return;
    }
    if (forward)
        emit note(isIdeBuildLog() ? QStringLiteral("No more errors") : QStringLiteral("No more tags"));
    else
        emit note(isIdeBuildLog() ? QStringLiteral("No previous errors") : QStringLiteral("No previous tags"));
    // With the selection gone, the next step in the same direction starts over from the other end
    // of the log.
    m_tree->clearSelection();
    m_tree->setCurrentItem(nullptr);
}

bool BuildLog::firstResult(DiagnosticData &out)
{
    m_resultCursor = 0;
    return nextResult(out);
}

// Hands out the diagnostics of all entries in the order they were made, groups and plain messages
// included, so callers have to check the contents. At the end it returns false and leaves out
// untouched.
bool BuildLog::nextResult(DiagnosticData &out)
{
    if (m_resultCursor >= m_entries.size())
        return false;
    out = m_entries[m_resultCursor++]->diagnostic();
    return true;
}

void BuildLog::scrollToTop()
{
    if (QTreeWidgetItem *first = m_tree->topLevelItem(0))
        m_tree->scrollToItem(first);
    m_flat->setContentsPos(0, 0);
}

void BuildLog::copy()
{
    if (BuildLogItem *item = selectedEntry())
        QApplication::clipboard()->setText(item->text(0));
}

// Collects the tree's text with two spaces of indentation per level, so an entry inside a group
// inside another group starts after four. Collapsed entries are included.
QString BuildLog::allText() const
{
    QStringList lines;
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int depth) {
        lines << QString(depth * 2, QLatin1Char(' ')) + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        walk(m_tree->topLevelItem(i), 0);
    return lines.join(QLatin1Char('\n'));
}

void BuildLog::copyAll()
{
    QApplication::clipboard()->setText(allText());
}

void BuildLog::showFlat()
{
    setCurrentWidget(m_flat);
}

void BuildLog::showHierarchical()
{
    setCurrentWidget(m_tree);
}

// Empties both views. The pointers to entries are reset before the tree deletes its items. A group
// still open is forgotten, so its later endGroup does nothing and new entries go to the top level.
// Parser and working directory stay.
void BuildLog::clear()
{
    m_group = nullptr;
    m_insertAfter = nullptr;
    m_scrollTarget = nullptr;
    m_tracker->clear();
    m_tree->clear();
    m_flat->clear();
    m_entries.clear();
    m_resultCursor = 0;
    if (BuildManagerInterface *manager = isIdeBuildLog() ? buildManagerInterface() : nullptr)
        manager->setBuildErrorCounts(0, 0, 0);
}

// Builds a new menu at each call. The log is its parent, but the caller should delete it after
// use, otherwise menus pile up until the log is destroyed. The entry is null for a click on empty
// space.
VeskPopupMenu *BuildLog::contextMenu(QTreeWidgetItem *treeItem)
{
    auto *item = static_cast<BuildLogItem *>(treeItem);
    auto *menu = new VeskPopupMenu(this);
    if (item)
        menu->addAction(QIcon(*iconCopy()), QStringLiteral("&Copy Line"), this, &BuildLog::copy);
    menu->addAction(QStringLiteral("Copy &All"), this, &BuildLog::copyAll);
    menu->addAction(QStringLiteral("Clea&r"), this, &BuildLog::clear);
    menu->insertSeparator();
    menu->addAction(QStringLiteral("&Hierarchical View"), this, &BuildLog::showHierarchical);
    menu->addAction(QStringLiteral("&Flat View"), this, &BuildLog::showFlat);
    if (item && !item->diagnostic().path.isEmpty()) {
        menu->insertSeparator();
        QString text = QStringLiteral("&Locate \"") + item->diagnostic().path.fileName() + QLatin1Char('"');
        // The label shows the line as reported, whereas locating goes to the tracked line.
        if (item->diagnostic().line > 0)
            text += QStringLiteral(", line ") + QString::number(item->diagnostic().line);
        menu->addAction(text, this, [this, item] {
            // Entries can be removed while the menu is open, so the pointer is looked up in the
            // list before it is used.
            if (m_entries.contains(item))
                locate(item);
        });
    }
    if (isIdeBuildLog()) {
        if (QAction *echo = actionTable ? actionTable->BuildShowCommandLinesOn : nullptr) {
            menu->insertSeparator();
            menu->addAction(echo);
        }
    }
    return menu;
}

void BuildLog::contextMenuRequested(const QPoint &position)
{
    VeskPopupMenu *menu = contextMenu(m_tree->itemAt(position));
    // Returns only once the menu is closed, so the menu can be deleted right after it.
    menu->exec(m_tree->viewport()->mapToGlobal(position));
    delete menu;
}
