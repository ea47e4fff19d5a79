/*
 * Shows the debugger's frames as rows of call, file, line and address, and lets the user switch to
 * a frame, open its source or toggle a breakpoint on its line. A session stop or a replacement of
 * frames rebuilds the rows, and each row asks the debugger about its frame once, while it is made.
 * Parameter texts come from a builder that the debugger calls back for each value and aggregate.
 * Breakpoint changes only refresh the rows' pictures. Rebuilding drops the mark of the current
 * frame, so marking has to follow a rebuild.
 */
#include "ide/windows/debug/CallWindow.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debuginfo/ExpressionType.h"
#include "editors/codeedit/LineBreakpoints.h"
#include "foundation/HException.h"
#include "foundation/Path.h"
#include "ide/actions/Actions.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ide/windows/base/VariableListBuilder.h"
#include "ide/windows/debug/AutosWindow.h"
#include "ide/windows/debug/VariableView.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/VeskListView.h"
#include "ui/controls/VeskListViewItem.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskToolBar.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A setting nobody defined reads as its default, "Yes".
bool callStackSetting(EnvironmentSetting which)
{
    EnvironmentPropertyValue *value = environmentSettings ? environmentSettings->value(which) : nullptr;
    return !value || value->boolValue();
}

// "int main" and "char *name" give main and name.
QString functionName(const QString &signature)
{
    // The later of the last space and the last star ends the type: in "char *name" they are at 4
    // and 5, so the text from 6 on is taken. With neither, both searches give -1 and the whole
    // signature is returned.
    const int cut = qMax(signature.lastIndexOf(QLatin1Char(' ')), signature.lastIndexOf(QLatin1Char('*')));
    return signature.mid(cut + 1);
}

// One frame; its texts are fixed when it is made.
class CallStackItem : public VeskListViewItem
{
public:
    CallStackItem(QTreeWidget *list, QTreeWidgetItem *after, int index) : VeskListViewItem(list, after), m_index(index)
    {
        // Without a debugger the row stays empty and has no source, so the source and breakpoint
        // commands skip it.
        if (!theDebugger)
            return;
        Frame *frame = theDebugger->frame(index);
        auto mode = SymbolicDebuggerInterface::SourceMode;
        QString program, function;
        std::uint32_t pc = 0;
        // A null frame short-circuits the call, leaving path, line and pc at their initial values.
        // The mode is tested again below because the call may leave a mode other than source.
        m_described = frame && theDebugger->disassembleAtFrame(mode, frame, program, m_path, function, m_line, pc);
        m_address = pc;
        m_hasSource = m_described && mode == SymbolicDebuggerInterface::SourceMode && !m_path.isEmpty();
        QString name = m_described ? functionName(function) : QString();
        QString call;
        if (!m_described || name.isEmpty()) {
            call = (m_described ? name : QStringLiteral("(Unknown function)")) + QStringLiteral("???");
        } else {
            QString parameters;
            // A failure while reading parameters must not cost the row: the text stays empty and a
            // function f is listed as "f()".
            try {
                parameters = CallWindow::parameterText(frame, callStackSetting(EnvironmentSetting::CallStackShowParameterNames),
                                                       callStackSetting(EnvironmentSetting::CallStackShowParameterTypes),
                                                       callStackSetting(EnvironmentSetting::CallStackShowParameterValues));
            } catch (const HException &) {
            }
            call = name + QLatin1Char('(') + parameters + QLatin1Char(')');
        }
        setText(CallWindow::CallColumn, call);
        if (m_hasSource) {
            setText(CallWindow::FileColumn, QFileInfo(m_path).fileName());
            setText(CallWindow::LineColumn, QString::number(m_line));
        }
        setText(CallWindow::AddressColumn, theDebugger->addressText(pc));
        // The frame number travels with the row's data, where switchToFrame reads it without
        // knowing the row's class.
        setData(0, Qt::UserRole, index);
        refreshIcon();
    }

    int index() const { return m_index; }
    bool isCurrent() const { return m_current; }
    // The picture depends on the current mark as well as on the breakpoint, so it is chosen again
    // after the flag changes.
    void setCurrent(bool current)
    {
        m_current = current;
        setBold(current);
        refreshIcon();
    }
    // The innermost frame's execution point, else the current frame's mark, each over a red disc
    // where an enabled breakpoint is on the row's line; a breakpoint alone; or nothing.
    void refreshIcon()
    {
        const bool breakpoint = breakpointState() == LineBreakpoints::Enabled;
        const QPixmap *picture = iconBlankMark();
        // Index 0 is tested first, so the innermost frame keeps its execution mark even when it is
        // also the current frame; there only the bold text tells the difference.
        if (m_index == 0)
            picture = breakpoint ? iconCurrentFrameBreakpoint() : iconCurrentFrameMark();
        else if (m_current)
            picture = breakpoint ? iconCallerFrameBreakpoint() : iconCallerFrameMark();
        else if (breakpoint)
            picture = iconBreakpoint();
        setIcon(0, QIcon(*picture));
    }
    // The state of the breakpoint on the row's source line; NoBreakpoint without a line or breakpoints.
    int breakpointState() const
    {
        LineBreakpoints *breakpoints = lineBreakpoints();
        if (!m_hasSource || !breakpoints)
            return LineBreakpoints::NoBreakpoint;
        // CallWindow::toggleBreakpoint passes the path in the same form, so the state read here is
        // that of the breakpoint it sets.
        return breakpoints->breakpointState(Path(m_path).path(), m_line, DebugModes::SourceMode);
    }
    bool hasSource() const { return m_hasSource; }
    QString path() const { return m_path; }
    int line() const { return m_line; }

private:
    // The debugger's frame number, 0 for the innermost; it is not the row's position in the list.
    int m_index;
    QString m_path;
    int m_line = 0;
    std::uint32_t m_address = 0;
    bool m_described = false;
    // True only for a described frame in source mode with a path; it guards the file and line
    // texts, the breakpoint lookup and the jump to the source.
    bool m_hasSource = false;
    // False in a new row until markCurrentFrame sets it.
    bool m_current = false;
};

// Finds an action by its object name; null when there is no table or no such action, which callers
// must test before adding it to a bar or menu.
QAction *tableAction(const char *name)
{
    if (!actionTable)
        return nullptr;
    for (QAction *action : actionTable->actionsInOrder())
        if (action && action->objectName() == QLatin1String(name))
            return action;
    return nullptr;
}

} // namespace

// Builds one line of text from a frame's parameters while the debugger reports them. The three
// flags choose the parts shown, and m_depth tells a parameter (0) from something inside an
// aggregate (above 0).
CallStackVariableView::CallStackVariableView(bool names, bool types, bool values)
    : m_names(names), m_types(types), m_values(values)
{
}

// Pointers stay unopened, unlike the aggregates below, so a pointer parameter is shown by its own
// value.
int CallStackVariableView::pointerExpansion(const QString &, const QString &, std::uint32_t, int &)
{
    return 0;
}

// Aggregates are opened so that they arrive as "{...}" and "[...]"; their members are not listed, so
// no element is read.
int CallStackVariableView::arrayExpansion(const QString &, const QString &, int &count)
{
    count = 0;
    return 2;
}

int CallStackVariableView::structExpansion(const QString &, const QString &)
{
    return 1;
}

void CallStackVariableView::addValue(const QString &name, const QString &, const ExpressionType &value,
                                     const QString &type, std::unique_ptr<VarInfo>)
{
    // A value reported inside an open aggregate is dropped, since the aggregate already stands in
    // the text as a placeholder.
    if (m_depth == 0)
        append(name, type, VariableView::formatValue(value, -1));
}

int CallStackVariableView::beginStruct(const QString &name, const QString &, const ExpressionType &,
                                       const QString &type, std::unique_ptr<VarInfo>, std::uint32_t)
{
    return beginAggregate(name, type, QStringLiteral("{...}"));
}

// Each end call must match one begin call. A missed one would leave the depth above 0 and hide all
// parameters that follow.
void CallStackVariableView::endStruct(int)
{
    --m_depth;
}

int CallStackVariableView::beginArray(const QString &name, const QString &, const ExpressionType &,
                                      const QString &type, std::unique_ptr<VarInfo>, std::uint32_t)
{
    return beginAggregate(name, type, QStringLiteral("[...]"));
}

void CallStackVariableView::endArray(int)
{
    --m_depth;
}

int CallStackVariableView::beginAggregate(const QString &name, const QString &type, const QString &shown)
{
    // Only the parameter itself is listed; its members are not.
    if (m_depth == 0)
        append(name, type, shown);
    // Nested aggregates count too, though they add no text. For a struct holding an array the
    // depth goes 0, 1, 2 and back to 0, and only then is the next parameter listed.
    ++m_depth;
    return 0;
}

// Adds one parameter, its parts in the order type, name, value. For an int n of 3, all flags give
// "int n=3", names and values give "n=3", and types alone give "int". With all flags off the text
// stays empty, so no commas appear either.
void CallStackVariableView::append(const QString &name, const QString &type, const QString &value)
{
    if (!m_text.isEmpty())
        m_text += QStringLiteral(", ");
    // Tells whether a part of this parameter is already written, so that the space and the equals
    // sign stand only between two parts.
    bool some = false;
    if (m_types) {
        m_text += type;
        some = true;
    }
    if (m_names) {
        if (some)
            m_text += QLatin1Char(' ');
        m_text += name;
        some = true;
    }
    if (m_values) {
        if (some)
            m_text += QLatin1Char('=');
        m_text += value;
    }
}

// Returns the parameters without the surrounding brackets; empty for a null frame or without a
// debugger.
QString CallWindow::parameterText(Frame *frame, bool names, bool types, bool values)
{
    CallStackVariableView builder(names, types, values);
    if (frame && theDebugger) {
        // A parser error ends the walk, but the parameters collected before it are still returned.
        // Other exceptions pass to the caller.
        try {
            theDebugger->parameters(frame, &builder);
        } catch (const ParserException &) {
        }
    }
    return builder.text();
}

// Builds the tool bar, the fields menu and the list, then connects them. The list has to exist
// before the signals are connected and the settings applied, because those handlers use it.
CallWindow::CallWindow(QWidget *parent) : QWidget(parent), m_fieldsMenu(new VeskPopupMenu(this))
{
    setObjectName(QStringLiteral("$ide_calls_window"));
    auto *layout = newPaneLayout(this, 2);
    m_goToSource = new QAction(QStringLiteral("&Go To Source Code"), this);
    m_goToSource->setObjectName(QStringLiteral("call-stack-go-to-source"));
    m_goToSource->setIconText(QStringLiteral("Go To Source Code"));
    m_goToSource->setIcon(QIcon(*iconGoToSource()));
    connect(m_goToSource, &QAction::triggered, this, &CallWindow::goToSource);
    m_switchToFrame = new QAction(QStringLiteral("&Switch To Frame"), this);
    m_switchToFrame->setObjectName(QStringLiteral("watch-go-to-source"));
    m_switchToFrame->setIconText(QStringLiteral("Switch To Frame"));
    m_switchToFrame->setIcon(QIcon(*iconCallStackFrame()));
    connect(m_switchToFrame, &QAction::triggered, this, &CallWindow::switchToFrame);

    QToolBar *bar = newPaneToolBar(this, QStringLiteral("Call Stack Toolbar"), QStringLiteral("call-stack-toolbar"));
    bar->addAction(m_goToSource);
    bar->addAction(m_switchToFrame);
    bar->addSeparator();
    // These actions belong to the action table and are shared with it; one the table lacks is left
    // out.
    for (const char *name : {"DebugFrameUp", "DebugFrameDown"})
        if (QAction *action = tableAction(name))
            bar->addAction(action);
    bar->addSeparator();
    m_fields = new QToolButton(bar);
    m_fields->setAutoRaise(true);
    m_fields->setText(QStringLiteral("Fields"));
    m_fields->setIcon(QIcon(*iconFields()));
    m_fields->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_fields->setToolTip(QStringLiteral("Select Displayed Fields"));
    m_fields->setStatusTip(QStringLiteral("Select which fields are displayed."));
    m_fields->setMenu(m_fieldsMenu);
    connect(m_fields, &QToolButton::clicked, this, &CallWindow::popUpFieldsMenu);
    bar->addWidget(m_fields);
    bar->addSeparator();
    if (QAction *action = tableAction("DebugShowNextStatement"))
        bar->addAction(action);
    layout->addWidget(bar, 0);

    // The five field toggles of the action table, a separator after the parameter fields.
    static const char *const fields[] = {"CallStackShowParameterNames", "CallStackShowParameterValues",
                                         "CallStackShowParameterTypes", nullptr,
                                         "CallStackShowCallSourceLocation", "CallStackShowCallAddress"};
    for (const char *name : fields) {
        if (!name)
            m_fieldsMenu->addSeparator();
        else if (QAction *action = tableAction(name))
            m_fieldsMenu->addAction(action);
    }

    m_list = new VeskListView(this);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Call"), QStringLiteral("File"), QStringLiteral("Line"),
                             QStringLiteral("Address")});
    m_list->header()->setSectionsClickable(false);
    // With the last section stretched, the address column could not be collapsed to width 0; the
    // call column takes the spare width instead.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(CallColumn, QHeaderView::Stretch);
    // Sorting is off so that the rows stay in the order updateCallStack gives them.
    m_list->setSorting(-1);
    m_list->setAllColumnsShowFocus(true);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    addPaneView(layout, this, bar, m_list);
    // The slot takes no arguments and works on the current row, which the double click has just
    // made the clicked one.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &CallWindow::switchToFrame);
    connect(m_list, &QWidget::customContextMenuRequested, this, &CallWindow::callContextMenuRequested);
    // The window follows the session's stops and the frames it replaces, and the rows' pictures
    // follow the breakpoints wherever they change.
    if (DebugSessionInterface *session = debugSessionInterface()) {
        const auto refill = [this] {
            updateCallStack();
            invalidateAutos();
        };
        connect(session, &DebugSessionInterface::debugStateUpdated, this, refill);
        connect(session, &DebugSessionInterface::framesReplaced, this, refill);
    }
    connect(lineBreakpointSignals(), &LineBreakpointSignals::changed, this, &CallWindow::repaintIcons);
    followSettingChanges(this, &CallWindow::settingChanged);
    // The font chosen in an earlier run, as a change of it would apply it.
    settingChanged(QStringLiteral("Call Stack/Font"));
    setUpColumns();
}

CallWindow::~CallWindow() = default;

QTreeWidget *CallWindow::list() const
{
    return m_list;
}

// Shows or collapses the file, line and address columns according to the settings. File and line
// share one setting, the address has its own.
void CallWindow::setUpColumns()
{
    const bool location = callStackSetting(EnvironmentSetting::CallStackShowCallLocation);
    const bool address = callStackSetting(EnvironmentSetting::CallStackShowCallAddress);
    for (int column : {int(FileColumn), int(LineColumn)}) {
        // The fixed mode must come before the width of 0, since a section sized to its contents
        // ignores a width set by hand.
        m_list->header()->setSectionResizeMode(column, location ? QHeaderView::ResizeToContents : QHeaderView::Fixed);
        if (!location)
            m_list->header()->resizeSection(column, 0);
    }
    m_list->header()->setSectionResizeMode(AddressColumn, address ? QHeaderView::ResizeToContents : QHeaderView::Fixed);
    if (!address)
        m_list->header()->resizeSection(AddressColumn, 0);
}

// Rebuilds all rows from the debugger. Clearing deletes the old items, so no pointer to a row may
// be kept across this call, and the new rows carry no current mark. The list is cleared before the
// debugger is tested, so without one it ends up empty.
void CallWindow::updateCallStack()
{
    m_list->clear();
    if (!theDebugger)
        return;
    const int count = theDebugger->numberOfFrames();
    QTreeWidgetItem *after = nullptr;
    // Frames are made from the highest number down to 0, each row given the previous one as its
    // predecessor. With 3 frames the order is 2, 1, 0.
    for (int i = count - 1; i >= 0; --i)
        after = new CallStackItem(m_list, after, i);
    setUpColumns();
}

void CallWindow::clearCallStack()
{
    m_list->clear();
}

// Visits every row, so that the old mark goes as the new one is set. A number that matches no row
// clears all marks and leaves the selection as it was.
void CallWindow::markCurrentFrame(int frame)
{
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        auto *item = dynamic_cast<CallStackItem *>(m_list->topLevelItem(row));
        if (!item)
            continue;
        const bool current = item->index() == frame;
        item->setCurrent(current);
        if (current) {
            m_list->setCurrentItem(item);
            m_list->scrollToItem(item);
        }
    }
}

QStringList CallWindow::frameTexts() const
{
    QStringList texts;
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        texts << m_list->topLevelItem(row)->text(CallColumn);
    return texts;
}

void CallWindow::invalidateAutos()
{
    // Those inside a window; one standing alone as a window of its own is left as it is.
    for (AutosWindow *autos : AutosWindow::instances())
        if (autos->parent())
            autos->invalidateExpressions();
}

// Only the pictures are chosen again; the rows, their texts and the selection stay, so this is
// much cheaper than a rebuild and keeps the current mark.
void CallWindow::repaintIcons()
{
    for (int row = 0; row < m_list->topLevelItemCount(); ++row)
        if (auto *item = dynamic_cast<CallStackItem *>(m_list->topLevelItem(row)))
            item->refreshIcon();
    m_list->viewport()->update();
}

// Only asks the session to select the frame; the bold row changes when markCurrentFrame is called.
void CallWindow::switchToFrame()
{
    QTreeWidgetItem *item = m_list->currentItem();
    DebugSessionInterface *session = debugSessionInterface();
    if (item && session)
        session->selectFrame(item->data(0, Qt::UserRole).toInt());
}

void CallWindow::goToSource()
{
    auto *item = dynamic_cast<CallStackItem *>(m_list->currentItem());
    EditorsInterface *editors = editorsInterface();
    if (item && item->hasSource() && editors)
        editors->showSourcePosition(Path(item->path()), item->line(), 1, true);
}

// Switches between no breakpoint and an enabled one. A disabled breakpoint counts as set, so
// toggling removes it rather than enabling it.
void CallWindow::toggleBreakpoint()
{
    // (the table's "BreakpointToggle" reaches it while the list has the focus, as in its menu)
    auto *item = dynamic_cast<CallStackItem *>(m_list->currentItem());
    LineBreakpoints *breakpoints = lineBreakpoints();
    if (!item || !item->hasSource() || !breakpoints)
        return;
    const bool set = item->breakpointState() != LineBreakpoints::NoBreakpoint;
    breakpoints->setBreakpoint(Path(item->path()).path(), item->line(), DebugModes::SourceMode,
                               set ? LineBreakpoints::NoBreakpoint : LineBreakpoints::Enabled);
    repaintIcons();
}

void CallWindow::callContextMenuRequested(const QPoint &position)
{
    QTreeWidgetItem *item = m_list->itemAt(position);
    if (!item)
        return;
    // The menu's actions work on the current row, so the row under the pointer has to become
    // current before the menu opens.
    m_list->setCurrentItem(item);
    VeskPopupMenu menu(this);
    menu.addAction(m_goToSource);
    menu.addAction(m_switchToFrame);
    menu.addSeparator();
    if (QAction *toggle = tableAction("BreakpointToggle"))
        menu.addAction(toggle);
    menu.clearAccelerators();
    menu.exec(m_list->viewport()->mapToGlobal(position));
}

void CallWindow::popUpFieldsMenu()
{
    m_fields->showMenu();
}

// Handles two separate kinds of key: the font, which is applied to the list directly, and the
// displayed fields, which may need the rows rebuilt. The constructor calls it with the font key
// for the initial font.
void CallWindow::settingChanged(const QString &key)
{
    if (key == QLatin1String("Call Stack/Font") && environmentSettings) {
        // A setting set back to its default gives the window's own font again.
        EnvironmentPropertyValue *setting = environmentSettings->value(EnvironmentSetting::CallStackFont);
        // The header is set after the list, so that it keeps the application's font whatever font
        // the rows use.
        m_list->setFont(setting ? setting->fontValue(font()) : font());
        m_list->header()->setFont(QApplication::font());
    }
    if (key.startsWith(QStringLiteral("Environment/Call Stack"))) {
        // Applied even when the target is not stopped, as the columns change without any rows
        // being rebuilt.
        setUpColumns();
        DebugSessionInterface *session = debugSessionInterface();
        // Row texts are fixed when made, so a change of the parameter fields shows only in new
        // rows; these are made only while a frame is stopped.
        if (session && session->stoppedFrame()) {
            // The rebuilt rows keep the mark of the frame the main window has selected.
            int current = -1;
            for (int row = 0; row < m_list->topLevelItemCount(); ++row)
                if (auto *item = dynamic_cast<CallStackItem *>(m_list->topLevelItem(row)); item && item->isCurrent())
                    current = item->index();
            updateCallStack();
            if (current >= 0)
                markCurrentFrame(current);
        }
    }
}
