#include "ide/windows/debug/WatchWindow.h"

#include "foundation/ObjectSerializer.h"

#include <algorithm>

WatchWindow *currentWatchWindow = nullptr;

WatchWindow::WatchWindow(QWidget *parent, const QString &helpName, bool flag)
    : QWidget(parent), m_helpName(helpName.isEmpty() ? QString::fromLatin1(DefaultHelpName) : helpName),
      m_flag(flag)
{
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
}

void WatchWindow::removeWatch(const QString &, int, const QString &expression)
{
    const auto found = std::find_if(m_watches.begin(), m_watches.end(),
                                    [&](const auto &watch) { return watch->expression == expression; });
    if (found != m_watches.end())
        m_watches.erase(found);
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
}
