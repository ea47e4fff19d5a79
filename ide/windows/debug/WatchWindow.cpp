/*
 * Keeps an editable list of expressions and has the debugger evaluate them into rows of a tree. A
 * watch arrives through addWatch(), an edited row or load(); the first two go through
 * evaluateWatch(), while load() and reset() build unevaluated rows that the next updateDisplay()
 * fills. The view finds rows by expression, so a row is forgotten before its expression changes
 * and registered again afterwards. In an editable window a row with an empty name serves as the
 * place to type a new watch, and loops over the watches skip it.
 */
#include "ide/windows/debug/WatchWindow.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "foundation/HException.h"
#include "foundation/Path.h"
#include "ide/ui/UiHost.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/debug/DebugWindowSupport.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/widgets/VeskToolBar.h"

#include <QDomElement>
#include <QToolBar>
#include <QVBoxLayout>

#include <vector>


namespace {

int decimalAttribute(const QDomElement &e, const char *name)
{
    // A missing or unreadable attribute yields 0, since toInt() returns 0 on failure; load()
    // relies on this for optional attributes.
    return e.attribute(QString::fromLatin1(name)).toInt();
}

} // namespace

// ---- the view

WatchVariableView::WatchVariableView(QWidget *parent) : VariableView(parent, -1)
{
    m_refresh = new QAction(*iconRefresh(), QStringLiteral("&Refresh"), this);
    m_refresh->setIconText(QStringLiteral("Refresh"));
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    m_refresh->setStatusTip(QStringLiteral("Update window."));
    connect(m_refresh, &QAction::triggered, this, &WatchVariableView::onRefresh);
}

void WatchVariableView::reevaluate(Frame *frame)
{
    struct Watch
    {
        QString expression;
        VariableViewItem *row;
    };
    // The watches are collected before the debugger is asked anything, because evaluating reports
    // back into this same view. The expression is held as a copy next to its row.
    std::vector<Watch> watches;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (auto *row = dynamic_cast<VariableViewItem *>(topLevelItem(i));
            row && !row->text(VariableViewItem::NameColumn).isEmpty())
            watches.push_back({row->expression(), row});
    for (const Watch &watch : watches) {
        VariableViewItem *row = watch.row;
        // Children not reported again go; the row itself stays as the watch.
        for (int c = 0; c < row->childCount(); ++c)
            static_cast<VariableViewItem *>(row->child(c))->markForRemoval();
        // Each watch is evaluated in its own file and line but in the shared frame, so the context
        // has to be set again for every row. Clearing the current parent keeps a result from being
        // attached below a row left over from an earlier evaluation.
        const EvaluationContext context{frame, row->fileName(), row->lineNumber()};
        setContext(context);
        setCurrentParent(nullptr);
        // The try block sits inside the loop so that an expression that fails shows its error in
        // its own row and the remaining watches are still evaluated.
        try {
            if (theDebugger)
                theDebugger->evaluate(context, row->text(VariableViewItem::NameColumn), watch.expression, this);
        } catch (const ParserException &e) {
            row->setError(e.message());
        }
    }
    // Removal waits until the loop is over, since the collected row pointers are used up to the
    // last pass.
    removeMarked();
    viewport()->update();
}

void WatchVariableView::del()
{
    // The selection may be a member deep inside an expanded value, so climb to the top-level row,
    // which is the watch. With nothing selected the cast gives null and nothing happens.
    QTreeWidgetItem *item = selectedItem();
    while (item && item->parent())
        item = item->parent();
    auto *row = dynamic_cast<VariableViewItem *>(item);
    if (!row || row->text(VariableViewItem::NameColumn).isEmpty())
        return;
    // The row to select next is picked while the index is still valid. Deleting row 2 selects row
    // 1; deleting row 0 has no predecessor, so the row at index 1 is taken, if there is one.
    const int index = indexOfTopLevelItem(row);
    QTreeWidgetItem *next = index > 0 ? topLevelItem(index - 1) : nullptr;
    if (!next) {
        row->setExpanded(false);
        next = topLevelItem(index + 1);
    }
    row->markForRemoval();
    removeMarked();
    if (next) {
        setCurrentItem(next);
        next->setSelected(true);
    }
}

void WatchVariableView::onRefresh()
{
    reevaluate(currentFrame());
}

// ---- the window

WatchWindow::WatchWindow(QWidget *parent, const QString &name, bool editable)
    : DisplayWindow(parent, name.isEmpty() ? DefaultHelpName : name.toLatin1().constData()), m_editable(editable)
{
    m_view = new WatchVariableView(this);
    auto *layout = newPaneLayout(this, 2);
    m_toolBar = m_view->newRadixToolBar(this);
    // A window that is not editable gets only the radix buttons, and ensureEntryRow() gives it no
    // row to type into.
    if (m_editable) {
        m_toolBar->addSeparator();
        m_toolBar->addAction(m_view->sortByNameAction());
        m_toolBar->addAction(m_view->sortByAddressAction());
        m_toolBar->addSeparator();
        addNamedActions(m_toolBar, {"DebugRemoveFromWatch", "DebugWatchClearAll"});
        m_toolBar->addSeparator();
        m_toolBar->addAction(m_view->refreshAction());
    }
    layout->addWidget(m_toolBar, 0);
    layout->addWidget(m_view, 100);
    setFocusProxy(m_view);
    connect(m_view, &VariableView::itemRenamed, this, &WatchWindow::renamedItem);
    connect(m_view, &QTreeWidget::itemClicked, this, &WatchWindow::clickedItem);
    ensureEntryRow();
}

WatchWindow::~WatchWindow()
{
    // The host refers to the current watch window by pointer, so the pointer is cleared before
    // this window goes away. Another window that is current is left alone.
    if (uiHost()->isCurrentWatchWindow(this))
        uiHost()->setCurrentWatchWindow(nullptr);
}

QTreeWidget *WatchWindow::list() const
{
    return m_view;
}

QString WatchWindow::valueText(int row) const
{
    QTreeWidgetItem *item = m_view->topLevelItem(row);
    return item ? item->text(VariableViewItem::ValueColumn) : QString();
}

QStringList WatchWindow::watchExpressions() const
{
    QStringList expressions;
    for (int i = 0; i < m_view->topLevelItemCount(); ++i)
        if (auto *row = dynamic_cast<VariableViewItem *>(m_view->topLevelItem(i));
            row && !row->text(VariableViewItem::NameColumn).isEmpty())
            expressions << row->expression();
    return expressions;
}

void WatchWindow::ensureEntryRow()
{
    if (!m_editable)
        return;
    // An existing empty row is reused, so calling this repeatedly never adds a second one. That
    // lets every path that rebuilds the list end with this call.
    for (int i = 0; i < m_view->topLevelItemCount(); ++i)
        if (auto *row = dynamic_cast<VariableViewItem *>(m_view->topLevelItem(i));
            row && row->text(VariableViewItem::NameColumn).isEmpty()) {
            row->setEditable(VariableViewItem::NameColumn, true);
            return;
        }
    const int count = m_view->topLevelItemCount();
    // The new row goes after the last one; in an empty list there is no predecessor to pass.
    auto *row = new VariableViewItem(m_view, count ? m_view->topLevelItem(count - 1) : nullptr);
    row->setEditable(VariableViewItem::NameColumn, true);
}

void WatchWindow::evaluateWatch(const QString &file, int line, const QString &name, const QString &expression)
{
    if (expression.isEmpty())
        return;
    const EvaluationContext context{VariableView::currentFrame(), file, line};
    m_view->setContext(context);
    m_view->setCurrentParent(nullptr);
    try {
        // Throwing here sends the case of no debugger through the handler below, so the watch
        // still gets a row, with this message as its value.
        if (!theDebugger)
            throw ParserException(QStringLiteral("<not available>"));
        theDebugger->evaluate(context, name, expression, m_view);
    } catch (const ParserException &e) {
        // Choose the row that shows the failure: the one being edited in place, else the row
        // already watching this expression, else a new one at the end. A repeated failure thus
        // updates its row and does not add another.
        VariableViewItem *row = m_inPlace;
        if (!row)
            row = m_view->findItem(expression);
        if (!row) {
            const int count = m_view->topLevelItemCount();
            row = new VariableViewItem(m_view, count ? m_view->topLevelItem(count - 1) : nullptr);
            row->setEditable(VariableViewItem::NameColumn, true);
        }
        // The row must be forgotten under its old expression before setExpression() replaces it,
        // and registered only once the new one is in place. Otherwise findItem() could still lead
        // from the old expression to this row.
        m_view->forgetItem(row->expression());
        row->setText(VariableViewItem::NameColumn, name);
        row->setText(VariableViewItem::ValueColumn, e.message());
        row->setContext(file, line);
        row->setExpression(expression);
        row->setState(VariableViewItem::NotEvaluated);
        row->setRadix(m_view->rememberedRadix(expression));
        m_view->registerItem(row);
        keepEntryRowLast();
        return;
    }
    // On success the row was produced by the view during evaluate(), so it is looked up by
    // expression to make its name editable.
    if (VariableViewItem *row = m_view->findItem(expression))
        row->setEditable(VariableViewItem::NameColumn, true);
    keepEntryRowLast();
}

void WatchWindow::keepEntryRowLast()
{
    // The last row is not examined, as an empty row there is already in place. With rows a, empty,
    // b the empty one is taken out at index 1 and appended, giving a, b, empty.
    const int last = m_view->topLevelItemCount() - 1;
    for (int i = 0; i < last; ++i)
        if (m_view->topLevelItem(i)->text(VariableViewItem::NameColumn).isEmpty()) {
            QTreeWidgetItem *entry = m_view->takeTopLevelItem(i);
            m_view->addTopLevelItem(entry);
            return;
        }
}

void WatchWindow::addWatch(const QString &expression)
{
    evaluateWatch(QString(), 0, expression, expression);
}

void WatchWindow::addWatch(const QString &name, const QString &expression)
{
    evaluateWatch(QString(), 0, name, expression);
}

void WatchWindow::addWatch(const QString &file, int line, const QString &expression)
{
    evaluateWatch(file, line, expression, expression);
}

void WatchWindow::removeWatch(const QString &, int, const QString &name)
{
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        auto *row = dynamic_cast<VariableViewItem *>(m_view->topLevelItem(i));
        if (row && !name.isEmpty() && row->text(VariableViewItem::NameColumn) == name) {
            row->markForRemoval();
            // Returning right after the removal also matters for the loop, whose indexes no longer
            // match the rows once one is gone.
            m_view->removeMarked();
            return;
        }
    }
}

void WatchWindow::removeFromWatch()
{
    m_view->del();
}

void WatchWindow::clearAllWatches()
{
    // Clearing also deletes the entry row, so it has to be created anew.
    m_view->clear();
    ensureEntryRow();
}

void WatchWindow::renamedItem(VariableViewItem *item, int column, const QString &text)
{
    if (column != VariableViewItem::NameColumn)
        return;
    const QString simplified = text.simplified();
    if (simplified.isEmpty()) {
        delete item;
        return;
    }
    // Only a top-level match counts as a duplicate; a member row with the same expression does not
    // block the edit. The edited row gets back the name remembered by clickedItem(), and nothing
    // is evaluated.
    if (VariableViewItem *other = m_view->findItem(text); other && !other->parent()) {
        if (item)
            item->setText(VariableViewItem::NameColumn, m_lastClicked);
        showStatusError(this, QStringLiteral("'%1' already watched").arg(simplified));
        return;
    }
    if (item) {
        // The row itself must outlive removeMarked(), since it is used below, so its state is set
        // back to Unchanged before the marked rows are removed. Its old children belong to the
        // former expression and are deleted.
        item->markForRemoval();
        item->setState(VariableViewItem::Unchanged);
        m_view->removeMarked();
        qDeleteAll(item->takeChildren());
        m_view->forgetItem(item->expression());
        // Both pointers direct the result into the edited row: the view reuses it when evaluation
        // succeeds, and evaluateWatch() writes the error into it when parsing fails.
        m_inPlace = item;
        m_view->setReuseItem(item);
        item->setExpanded(false);
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        // evaluateWatch() handles ParserException itself; for anything else the two pointers are
        // cleared before rethrowing, so that a later watch is not written into this row.
        try {
            evaluateWatch(QString(), 0, simplified, simplified);
        } catch (...) {
            m_inPlace = nullptr;
            m_view->setReuseItem(nullptr);
            throw;
        }
        m_inPlace = nullptr;
        m_view->setReuseItem(nullptr);
    }
    ensureEntryRow();
}

void WatchWindow::clickedItem(QTreeWidgetItem *item, int)
{
    // Remembers the name before editing starts, so renamedItem() can restore it when the new text
    // is already watched.
    if (item)
        m_lastClicked = item->text(VariableViewItem::NameColumn);
}

void WatchWindow::editorLinesChanged(const Path &path, int line, int delta)
{
    const QString file = path.path();
    // For a deletion this is the number of lines removed, as a positive value: delta -3 gives 3.
    const int count = -delta;
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        auto *row = dynamic_cast<VariableViewItem *>(m_view->topLevelItem(i));
        if (!row || row->text(VariableViewItem::NameColumn).isEmpty() || row->fileName() != file)
            continue;
        if (delta >= 1) {
            if (row->lineNumber() >= line)
                row->setContext(file, row->lineNumber() + delta);
        } else if (row->lineNumber() >= line + count) {
            row->setContext(file, row->lineNumber() - count);
        } else if (row->lineNumber() >= line) {
            row->markForRemoval();
        }
    }
}

void WatchWindow::updateDisplay()
{
    m_view->reevaluate(VariableView::currentFrame());
    // The watch window refreshed last becomes the host's current one.
    uiHost()->setCurrentWatchWindow(this);
}

void WatchWindow::reset()
{
    struct Snapshot
    {
        QString file;
        int line;
        QString name;
        QString expression;
        int radix;
        std::optional<VariableView::DisplaySettings> settings;
    };
    // Everything needed to rebuild a watch is copied out first, because removing the rows destroys
    // them. Values are left out, so the rebuilt rows show none until the next evaluation.
    std::vector<Snapshot> snapshots;
    for (int i = 0; i < m_view->topLevelItemCount(); ++i)
        if (auto *row = dynamic_cast<VariableViewItem *>(m_view->topLevelItem(i));
            row && !row->text(VariableViewItem::NameColumn).isEmpty())
            snapshots.push_back({row->fileName(), row->lineNumber(), row->text(VariableViewItem::NameColumn),
                                 row->expression(), row->radix(), m_view->displaySettings(row->expression())});
    m_view->markAllForRemoval();
    m_view->removeMarked();
    // Each new row is placed after the previous one, which keeps the watches in their order.
    QTreeWidgetItem *after = nullptr;
    for (const Snapshot &s : snapshots) {
        auto *row = new VariableViewItem(m_view, after, VariableViewItem::NotEvaluated, s.file, s.line, s.name,
                                         s.expression, QString(), s.radix);
        row->setEditable(VariableViewItem::NameColumn, true);
        if (s.settings)
            m_view->setDisplaySettings(s.expression, s.settings->type, s.settings->mode, s.settings->count);
        m_view->registerItem(row);
        after = row;
    }
    ensureEntryRow();
}

void WatchWindow::save(QDomDocument &document, QDomElement &element)
{
    QDomElement watches = document.createElement(QStringLiteral("Watches"));
    // load() uses this flag to make the same window current again.
    watches.setAttribute(QStringLiteral("active"), uiHost()->isCurrentWatchWindow(this) ? QStringLiteral("1")
                                                                              : QStringLiteral("0"));
    element.appendChild(watches);
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        auto *row = dynamic_cast<VariableViewItem *>(m_view->topLevelItem(i));
        if (!row || row->text(VariableViewItem::NameColumn).isEmpty())
            continue;
        QDomElement watch = document.createElement(QStringLiteral("Watchpoint"));
        watch.setAttribute(QStringLiteral("filename"), row->fileName());
        watch.setAttribute(QStringLiteral("linenumber"), QString::number(row->lineNumber()));
        watch.setAttribute(QStringLiteral("name"), row->text(VariableViewItem::NameColumn));
        watch.setAttribute(QStringLiteral("expression"), row->expression());
        watch.setAttribute(QStringLiteral("radix"), QString::number(row->radix()));
        if (const auto settings = m_view->displaySettings(row->expression())) {
            watch.setAttribute(QStringLiteral("evalType"), QString::number(settings->type));
            watch.setAttribute(QStringLiteral("evalMode"), QString::number(settings->mode));
            // The element count is written only for array mode; load() reads 0 for it otherwise.
            if (settings->mode == VariableView::ArrayMode)
                watch.setAttribute(QStringLiteral("numelements"), QString::number(settings->count));
        }
        watches.appendChild(watch);
    }
}

void WatchWindow::load(QDomDocument &, QDomElement &element)
{
    m_view->clear();
    // If the element is missing, the null element has no attributes or children, so the window
    // ends up with just its entry row.
    const QDomElement watches = element.firstChildElement(QStringLiteral("Watches"));
    if (watches.attribute(QStringLiteral("active")) == QLatin1String("1"))
        uiHost()->setCurrentWatchWindow(this);
    QTreeWidgetItem *after = nullptr;
    for (QDomElement e = watches.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() != QLatin1String("Watchpoint"))
            continue;
        const QString file = e.attribute(QStringLiteral("filename"));
        const int line = decimalAttribute(e, "linenumber");
        const QString name = e.attribute(QStringLiteral("name"));
        const QString expression = e.attribute(QStringLiteral("expression"));
        int radix = decimalAttribute(e, "radix");
        // A radix of 0 means the attribute was absent, unreadable or zero, and becomes -1. A saved
        // 16 is kept.
        if (radix == 0)
            radix = -1;
        if (name.isEmpty() || expression.isEmpty())
            continue;
        auto *row = new VariableViewItem(m_view, after, VariableViewItem::NotEvaluated, file, line, name, expression,
                                         QString(), radix);
        // Display settings are restored only if they were saved, which the presence of this
        // attribute tells.
        if (e.hasAttribute(QStringLiteral("evalMode")))
            m_view->setDisplaySettings(expression, decimalAttribute(e, "evalType"), decimalAttribute(e, "evalMode"),
                                       decimalAttribute(e, "numelements"));
        m_view->registerItem(row);
        row->setEditable(VariableViewItem::NameColumn, true);
        after = row;
    }
    ensureEntryRow();
}
