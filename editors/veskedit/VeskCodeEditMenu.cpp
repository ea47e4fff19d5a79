// The source editor's context menu: the IDE's editing, navigation, debugging and source-control
// actions for the caret position.

#include "editors/veskedit/VeskCodeEdit.h"

#include "editors/veskedit/VeskCodeEditHost.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QContextMenuEvent>
#include <QPointer>

#include <functional>
#include <utility>

namespace {

// The actions whose menu text shows the word at the caret while the menu is open.
const char *const wordActionNames[] = {"DebugQuickWatch", "DebugAddToWatch", "DebugRemoveFromWatch",
                                       "ToolFindInFiles", "SetExpressionBreakpoint"};

// The actions belong to the host and are looked up by name, so a text set here stays on them until
// resetContextMenuArguments() empties it. Names without a VeskAction are skipped.
void setWordArgument(const QString &word)
{
    for (const char *name : wordActionNames)
        if (auto *action = qobject_cast<VeskAction *>(veskCodeEditHost()->action(QLatin1String(name))))
            action->setMenuTextArgument(word);
}

void addNamedActions(QMenu *menu, std::initializer_list<const char *> names)
{
    // A null entry stands for a separator. A name the host does not know adds nothing, but the
    // separators around it are still added.
    for (const char *name : names) {
        if (!name)
            menu->addSeparator();
        else if (QAction *action = veskCodeEditHost()->action(QLatin1String(name)))
            menu->addAction(action);
    }
}

// A checkable item that calls the slot with its identifier.
void addChoice(QMenu *menu, const QString &text, int id, bool checked, const std::function<void(int)> &slot)
{
    QAction *item = menu->addAction(text);
    item->setData(id);
    item->setCheckable(true);
    item->setChecked(checked);
    // The slot and the identifier are captured by value because this function has returned long
    // before the click. With the menu as context, the connection ends when the menu is deleted.
    QObject::connect(item, &QAction::triggered, menu, [slot, id] { slot(id); });
}

} // namespace

void VeskCodeEdit::resetContextMenuArguments()
{
    setWordArgument(QString());
}

// The caller deletes the returned menu and must call resetContextMenuArguments() afterwards, since
// building it puts the current word into the host's actions.
VeskPopupMenu *VeskCodeEdit::buildContextMenu()
{
    VeskCodeEditHost *host = veskCodeEditHost();
    QString word = currentWord();
    // An empty word gets no quotes, so the isEmpty() tests further down still tell whether there
    // is a word at the caret.
    if (!word.isEmpty())
        word = QLatin1Char('"') + word + QLatin1Char('"');
    setWordArgument(word);

    auto *menu = new VeskPopupMenu(this);
    addNamedActions(menu, {"EditGoToDefinition", "EditGoToDeclaration", nullptr});
    // Both submenus are members used again for each context menu. QMenu::addMenu() does not take
    // ownership, so they outlive this menu.
    menu->addMenu(m_includeFilesMenu);
    menu->addMenu(m_functionsMenu);
    addNamedActions(menu, {nullptr, "ToolFindInFiles", nullptr, "BreakpointToggle", "BreakpointToggleEnable"});

    const int state = host->runState();
    // With a word at the caret, Stopped gives the statement commands and the watch commands,
    // Running just the latter. Idle and Building share the shorter list without quick watch and
    // memory.
    if (state == VeskCodeEditHost::Running || state == VeskCodeEditHost::Stopped) {
        if (state == VeskCodeEditHost::Stopped)
            addNamedActions(menu, {nullptr, "DebugRunToCursor", "DebugSetNextStatement", "DebugShowNextStatement"});
        if (!word.isEmpty())
            addNamedActions(menu, {nullptr, "DebugQuickWatch", "DebugAddToWatch", "DebugRemoveFromWatch", nullptr,
                                   "SetExpressionBreakpoint", nullptr, "DebugLocateMemory"});
    } else if (!word.isEmpty()) {
        addNamedActions(menu, {nullptr, "DebugAddToWatch", "DebugRemoveFromWatch", nullptr, "SetExpressionBreakpoint"});
    }

    const QStringList names = parserNames();
    // A read-only view keeps the colouring it was made with: choosing another would replace its own.
    if (!names.isEmpty() && readOnlyState() != Edit::ReadOnlyView) {
        auto *syntax = new VeskPopupMenu(menu);
        syntax->setTitle(QStringLiteral("Syntax &Highlighting"));
        const auto choose = [this](int id) { setSyntaxHighlight(id); };
        addChoice(syntax, QStringLiteral("&None"), NoParserId, parser() == nullptr, choose);
        // The identifier is the position in parserNames(), which setSyntaxHighlight() uses to
        // index the same list. The check mark compares parser objects, not names.
        for (int i = 0; i < names.size(); ++i)
            addChoice(syntax, names.at(i), i, parser() && parserForName(names.at(i)) == parser(), choose);
        addNamedActions(menu, {nullptr, "ToolCheckSyntax"});
        menu->addMenu(syntax);
    }

    auto *numbering = new VeskPopupMenu(menu);
    numbering->setTitle(QStringLiteral("&Line Numbering"));
    const auto number = [this](int mode) { setLineNumberingMode(mode); };
    const char *const modes[] = {"&Off", "&All Lines", "Every &5 Lines", "Every &10 Lines"};
    // The position in modes is itself the mode, from 0 to 3: it is compared with lineNumberMode()
    // and handed to setLineNumberingMode(). Reordering the texts would change what each item
    // selects.
    for (int mode = 0; mode < 4; ++mode)
        addChoice(numbering, QString::fromLatin1(modes[mode]), mode, mode == lineNumberMode(), number);
    menu->addMenu(numbering);

    auto *font = new VeskPopupMenu(menu);
    font->setTitle(QStringLiteral("&Font"));
    addNamedActions(font, {"EditIncreaseTextSize", "EditDecreaseTextSize"});
    menu->addMenu(font);

    addContextMenuItems(menu);

    bool checkOut = false;
    if (host->sourceControlCovers(path(), &checkOut)) {
        menu->addSeparator();
        auto *control = new VeskPopupMenu(menu);
        control->setTitle(QStringLiteral("Source Control"));
        addNamedActions(control, {"SourceControlGetLatest"});
        // The two check-out items need a provider that checks files out; the others appear for any
        // provider that covers the file.
        if (checkOut)
            addNamedActions(control, {"SourceControlCheckOut"});
        addNamedActions(control, {"SourceControlCheckIn"});
        if (checkOut)
            addNamedActions(control, {"SourceControlUndoCheckOut"});
        addNamedActions(control, {nullptr, "SourceControlAddToSourceControl", nullptr, "SourceControlShowDiffs"});
        menu->addMenu(control);
    }

    addNamedActions(menu, {nullptr, "EditCut", "EditCopy", "EditPaste", nullptr, "EditProperties"});
    return menu;
}

void VeskCodeEdit::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    // exec() runs an event loop of its own, in which the menu can be destroyed. The QPointer is
    // then null and the delete below does nothing.
    QPointer<VeskPopupMenu> menu = buildContextMenu();
    menu->clearAccelerators();
    execContextMenu(menu, event->globalPos());
    delete menu.data();
    // Comes after exec(), when a chosen action has already run with the word in its text.
    resetContextMenuArguments();
}

void VeskCodeEdit::execContextMenu(QMenu *menu, const QPoint &globalPosition)
{
    // Returns when the menu has closed. The middle-button menus of mouseReleaseEvent() come
    // through here as well.
    menu->exec(globalPosition);
}
