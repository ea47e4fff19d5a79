#include "ide/windows/debug/ThreadsWindow.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debugger/script/DebugScriptObjectClass.h"
#include "foundation/FileUtil.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/debug/DebugWindowSupport.h"
#include "project/ProjectElement.h"
#include "script/ESClass.h"
#include "script/ESContext.h"
#include "script/ESException.h"
#include "script/ESNatives.h"
#include "ui/controls/VeskListView.h"
#include "ui/controls/VeskListViewItem.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskToolBar.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QTextStream>
#include <QVBoxLayout>

#include <memory>

// A script context that stops the script once it has used up its instructions.
class ThreadsScriptContext : public ESContext
{
public:
    bool keepRunning() override { return --m_remaining > 0; }
    void startBudget() { m_remaining = ThreadsWindow::InstructionBudget; }
    bool exhausted() const { return m_remaining <= 0; }

private:
    long m_remaining = ThreadsWindow::InstructionBudget;
};

// The class of the scripts' "Threads" object.
class ThreadsWindowScriptObjectClass : public ESClass
{
public:
    enum Method : int { Clear = 0, NewQueue = 1, Add = 2 };

    explicit ThreadsWindowScriptObjectClass(ThreadsWindow *window) : ESClass("Object"), m_window(window) {}

    void call(ESContext *context, ESObject *callee, ESObject *, int argumentCount, ESValue *arguments) override
    {
        auto text = [&](int i) { return context->toString(ESContext::argument(argumentCount, arguments, i)); };
        switch (callee->methodId) {
        case Clear:
            m_window->clearRows();
            break;
        case NewQueue:
            m_window->newQueue(text(0));
            break;
        case Add: {
            QList<std::uint32_t> registers;
            const ESValue value = ESContext::argument(argumentCount, arguments, 3);
            if (!value.isNull() && !value.isUndefined()) {
                std::uint32_t count = 0;
                std::unique_ptr<std::uint32_t[]> words(context->toUint32Array(value, count));
                // The thread's registers 0 to 16 at the least.
                if (count < 17)
                    context->throwPlainError(QStringLiteral("Threads.add: the registers need at least 17 words, not %1")
                                                 .arg(count));
                for (std::uint32_t i = 0; i < count; ++i)
                    registers << words[i];
            }
            m_window->addThread(text(0), text(1), text(2), registers);
            break;
        }
        default:
            context->throwPlainError(QStringLiteral("bad signature in ThreadsWindowScriptObjectClass::call"));
        }
        arguments[0] = ESValue();
    }

private:
    ThreadsWindow *m_window;
};

namespace {

constexpr int RegistersRole = Qt::UserRole + 1;

// Depth first: an element, its children, then its following siblings.
ProjectElement *findScript(ProjectElement *element)
{
    for (; element; element = element->nextSibling()) {
        if (element->fileName().compare(QLatin1String("threads.js"), Qt::CaseInsensitive) == 0)
            return element;
        if (ProjectElement *found = findScript(element->firstChild()))
            return found;
    }
    return nullptr;
}

} // namespace

ThreadsWindow::ThreadsWindow(QWidget *parent) : DisplayWindow(parent, "$ide_threads_window")
{
    auto *layout = newPaneLayout(this, 2);
    m_list = new VeskListView(this);
    m_list->setHeaderLabels({QStringLiteral("Id"), QStringLiteral("Priority"), QStringLiteral("State")});
    m_list->header()->setSectionsClickable(false);
    m_list->header()->setStretchLastSection(true);
    m_list->setSorting(-1);
    layout->addWidget(m_list);
    setFocusProxy(m_list);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &ThreadsWindow::locate);
}

ThreadsWindow::~ThreadsWindow() = default;

QTreeWidget *ThreadsWindow::list() const
{
    return m_list;
}

void ThreadsWindow::clearSelection()
{
    m_list->clearSelection();
}

QList<std::uint32_t> ThreadsWindow::savedRegisters(QTreeWidgetItem *row)
{
    QList<std::uint32_t> words;
    if (row)
        for (const QVariant &v : row->data(0, RegistersRole).toList())
            words << v.toUInt();
    return words;
}

void ThreadsWindow::clearRows()
{
    m_list->clear();
    m_lastThread = nullptr;
    m_queue = nullptr;
    m_lastQueue = nullptr;
}

void ThreadsWindow::newQueue(const QString &name)
{
    auto *row = new VeskListViewItem(m_list, m_lastQueue, {name});
    row->setHeading(true);
    row->setExpanded(true);
    m_queue = row;
    m_lastQueue = row;
    m_lastThread = nullptr;
}

void ThreadsWindow::addThread(const QString &id, const QString &priority, const QString &state,
                              const QList<std::uint32_t> &registers)
{
    QTreeWidgetItem *row;
    if (m_queue) {
        QTreeWidgetItem *after = m_lastThread && m_lastThread->parent() == m_queue ? m_lastThread : nullptr;
        if (!after && m_queue->childCount())
            after = m_queue->child(m_queue->childCount() - 1);
        row = new VeskListViewItem(m_queue, after, {id, priority, state});
    } else {
        QTreeWidgetItem *after = m_lastThread ? m_lastThread
                                              : (m_list->topLevelItemCount() ? m_list->topLevelItem(m_list->topLevelItemCount() - 1)
                                                                             : nullptr);
        row = new VeskListViewItem(m_list, after, {id, priority, state});
    }
    QVariantList words;
    for (std::uint32_t w : registers)
        words << QVariant::fromValue(w);
    row->setData(0, RegistersRole, words);
    m_lastThread = row;
}

void ThreadsWindow::addMessage(const QString &text)
{
    const int count = m_list->topLevelItemCount();
    new VeskListViewItem(m_list, count ? m_list->topLevelItem(count - 1) : nullptr, {text});
}

void ThreadsWindow::start(ProjectElement *project, const QString &)
{
    m_project = project;
}

void ThreadsWindow::reset()
{
    m_context.reset();
    m_debugClass.reset();
    m_class.reset();
    clearRows();
    m_project = nullptr;
}

void ThreadsWindow::reload()
{
    m_context.reset();
    m_debugClass.reset();
    m_class.reset();
    clearRows();
    updateDisplay();
}

void ThreadsWindow::run(const QString &text)
{
    m_context->startBudget();
    const ESCompletion completion = m_context->evaluate(text);
    if (m_context->exhausted()) {
        addMessage(QStringLiteral("threads.js stopped: it ran more than %1 instructions").arg(InstructionBudget));
        return;
    }
    if (completion.type == ESCompletion::Throw) {
        if (m_context->isPrototypeOf(m_context->errorPrototype(), completion.value) && completion.value.isObject())
            addMessage(m_context->toString(m_context->get(completion.value.object, ESAtom::intern("message"))));
        else
            addMessage(QStringLiteral("Uncaught exception: ") + m_context->toString(completion.value));
    } else if (!completion.value.isUndefined()) {
        addMessage(m_context->toString(completion.value));
    }
}

void ThreadsWindow::updateDisplay()
{
    if (!m_context) {
        ProjectElement *script = m_project ? findScript(m_project) : nullptr;
        if (!script)
            return;
        QFile file(script->absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return;
        QTextStream in(&file);
        const QString text = in.readAll() + QLatin1Char('\n');
        m_context = std::make_unique<ThreadsScriptContext>();
        ESContext::create(nullptr, m_context.get());
        m_debugClass = installDebugScriptObject(m_context.get(), theDebugger);
        m_class = std::make_unique<ThreadsWindowScriptObjectClass>(this);
        ESObject *threads = m_context->newObject(m_context->objectPrototype, m_class.get());
        m_context->putProperty(m_context->globalObject, 0, ESAtom::intern("Threads"), ESValue::fromObject(threads));
        m_context->defineFunction(threads, ESFunctionDescriptor("clear", "Debug.prototype.clear", 0, 0, 0),
                                  m_context->functionPrototype, m_class.get());
        m_context->defineFunction(threads, ESFunctionDescriptor("newqueue", "Debug.prototype.newqueue", 1, 0, 1),
                                  m_context->functionPrototype, m_class.get());
        m_context->defineFunction(threads, ESFunctionDescriptor("add", "Debug.prototype.add", 4, 0, 2),
                                  m_context->functionPrototype, m_class.get());
        // load() also finds the scripts of the installation.
        m_context->global()->addLoadPath(installDir());
        run(text);
    }
    if (debugSessionInterface() && debugSessionInterface()->stoppedFrame())
        run(QStringLiteral("update()\n"));
}

void ThreadsWindow::locate(QTreeWidgetItem *row)
{
    const QList<std::uint32_t> words = savedRegisters(row);
    if (words.isEmpty() || !theDebugger)
        return;
    // The new view refreshes the window, whose script makes the rows again: the row is found again
    // by its place.
    QList<int> place;
    for (QTreeWidgetItem *item = row; item; item = item->parent())
        place.prepend(item->parent() ? item->parent()->indexOfChild(item) : m_list->indexOfTopLevelItem(item));
    theDebugger->setCurrentRegisters(words.constData());
    if (DebugSessionInterface *session = debugSessionInterface())
        session->reselectFrame();
    QTreeWidgetItem *again = nullptr;
    for (int i = 0; i < place.size(); ++i) {
        const int count = i == 0 ? m_list->topLevelItemCount() : again->childCount();
        if (place[i] < 0 || place[i] >= count)
            return;
        again = i == 0 ? m_list->topLevelItem(place[i]) : again->child(place[i]);
    }
    m_list->setCurrentItem(again);
}

void ThreadsWindow::contextMenuEvent(QContextMenuEvent *event)
{
    VeskPopupMenu menu(this, "display-popup");
    menu.addAction(QStringLiteral("&Refresh"), this, &ThreadsWindow::refresh);
    menu.addAction(QStringLiteral("Reload &Script"), this, &ThreadsWindow::reload);
    menu.clearAccelerators();
    menu.exec(mapToGlobal(event->pos()));
    event->accept();
}
