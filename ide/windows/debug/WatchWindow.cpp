#include "ide/windows/debug/WatchWindow.h"

#include "foundation/ObjectSerializer.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/debug/DebugWindowSupport.h"

#include <QHash>
#include <QTreeWidget>
#include <QShowEvent>

#include <algorithm>

WatchWindow *currentWatchWindow = nullptr;

WatchWindow::WatchWindow(QWidget *parent, const QString &helpName, bool flag)
    : QWidget(parent), m_helpName(helpName.isEmpty() ? QString::fromLatin1(DefaultHelpName) : helpName),
      m_flag(flag), m_list(new QTreeWidget(this))
{
    placeList(this, m_list, {QStringLiteral("Name"), QStringLiteral("Value")}, false);
}

WatchWindow::~WatchWindow()
{
    if (currentWatchWindow == this)
        currentWatchWindow = nullptr;
}

void WatchWindow::addWatch(const QString &file, int line, const QString &expression)
{
    auto watch = std::make_unique<Watchpoint>();
    watch->expression = expression;
    watch->filename = file;
    watch->linenumber = line;
    m_watches.push_back(std::move(watch));
    refresh();
}

void WatchWindow::removeWatch(const QString &, int, const QString &expression)
{
    const auto found = std::find_if(m_watches.begin(), m_watches.end(),
                                    [&](const auto &watch) { return watch->expression == expression; });
    if (found != m_watches.end())
        m_watches.erase(found);
    rebuild();
}

QList<Watchpoint *> WatchWindow::watches() const
{
    QList<Watchpoint *> result;
    for (const auto &watch : m_watches)
        result.append(watch.get());
    return result;
}

void WatchWindow::clearAllWatches()
{
    m_watches.clear();
    rebuild();
}

QString WatchWindow::valueText(int row) const
{
    QTreeWidgetItem *item = m_list->topLevelItem(row);
    return item ? item->text(1) : QString();
}

void WatchWindow::rebuild()
{
    // The rows keep their values: only the list of expressions changed.
    QHash<QString, QString> values;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        values.insert(m_list->topLevelItem(i)->text(0), m_list->topLevelItem(i)->text(1));
    m_list->clear();
    for (const auto &watch : m_watches)
        new QTreeWidgetItem(m_list, {watch->expression, values.value(watch->expression)});
}

void WatchWindow::refresh()
{
    m_list->clear();
    DebugSessionInterface *session = debugSessionInterface();
    Frame *frame = session ? session->stoppedFrame() : nullptr;
    for (const auto &watch : m_watches) {
        const QString value = watch->active
            ? evaluationText(frame, watch->filename, watch->linenumber, watch->expression)
            : QString();
        new QTreeWidgetItem(m_list, {watch->expression, value});
    }
}

void WatchWindow::save(QDomDocument &document, QDomElement &element)
{
    QDomElement watches = document.createElement(QStringLiteral("Watches"));
    element.appendChild(watches);
    for (const auto &watch : m_watches) {
        QDomElement child;
        saveObject(document, watches, watch.get(), child, "Watchpoint");
    }
}

void WatchWindow::load(QDomDocument &, QDomElement &element)
{
    if (element.isNull())
        return;
    m_watches.clear();
    const QDomElement watches = element.firstChildElement(QStringLiteral("Watches"));
    for (QDomElement e = watches.firstChildElement(QStringLiteral("Watchpoint")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Watchpoint"))) {
        auto watch = std::make_unique<Watchpoint>();
        restoreObject(e, watch.get());
        m_watches.push_back(std::move(watch));
    }
    rebuild();
}

void WatchWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}
