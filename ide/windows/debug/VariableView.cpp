/*
 * Shows expressions of the stopped program as a tree of rows and lets the user change how they are
 * displayed or what they hold. A refresh marks the present rows for removal, has the debugger
 * report values through addValue, beginStruct and beginArray, and deletes the rows still marked.
 * Rows are found again by expression text in m_items; m_modes, m_types, m_counts and m_radixes use
 * the same key for how an expression is opened and displayed. Opening a row stores a mode and
 * evaluates its top row again, because the report itself asks for the mode.
 */
#include "ide/windows/debug/VariableView.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debuginfo/VarInfo.h"
#include "editors/veskedit/VeskCodeEditHost.h"
#include "foundation/HException.h"
#include "foundation/PropertyValueList.h"
#include "ide/mainwindow/TextVariableView.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/debug/DebugWindowSupport.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/options/PropertiesWindowInterface.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskStyle.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolTip>

#include <functional>
#include <vector>

namespace {

// The row properties, made once and shared by every view, in the order of the properties window.
enum VariableRowProperty {
    // These values index the vector built by variablePropertyClasses, so an entry added or moved
    // here needs the same change in the list there.
    NameProperty, ExpressionProperty, TypeProperty, AddressProperty, ByteSizeProperty, BitSizeProperty,
    ValueProperty, PreviousValueProperty, FileNameProperty, LineNumberProperty
};

const std::vector<std::unique_ptr<PropertyClass>> &variablePropertyClasses()
{
    static const std::vector<std::unique_ptr<PropertyClass>> classes = makeTextProperties({
        {"name", "Expression Properties", "(Name)", "The name of the expression."},
        {"expression", "Expression Properties", "Expression", "The expression."},
        {"type", "Expression Properties", "Type", "The type of the expression."},
        {"address", "Expression Properties", "Address", "The address of the expression."},
        {"byteSize", "Expression Properties", "Size In Bytes", "The size of the expression in bytes."},
        {"bitSize", "Expression Properties", "Size In Bits", "The size of the expression in bits."},
        {"value", "Expression Properties", "Value", "The value of the expression."},
        {"previousValue", "Expression Properties", "Previous Value",
         "The previously displayed value of the expression."},
        {"filename", "Context Properties", "Filename", "The filename context in which to evaluate the expression."},
        {"linenumber", "Context Properties", "Line number",
         "The line number context in which to evaluate the expression."},
    });
    return classes;
}

// The view whose row the properties window was last given: the one whose refreshes keep it current.
VariableView *variablePropertiesView = nullptr;

// Null while there are no environment settings, so callers test the result before using it.
EnvironmentPropertyValue *setting(EnvironmentSetting which)
{
    return environmentSettings ? environmentSettings->value(which) : nullptr;
}

// The largest array that opens without asking for an element count. It falls back to 256 when the
// setting is absent or its text is not an integer.
int arrayPromptSize()
{
    EnvironmentPropertyValue *value = setting(EnvironmentSetting::DebuggerArrayElementsPromptSize);
    bool ok = false;
    const int size = value ? value->valueText().toInt(&ok) : 0;
    return ok ? size : 256;
}

// Edits end in the view's own handling: the typed text is never stored in the cell as it is. Painting
// and measuring stay the list's own, with a line under each cell in the button colour.
class VariableViewDelegate : public QStyledItemDelegate
{
public:
    // Takes the delegate the list had before as base, so the list's own drawing can be kept; the
    // view becomes the parent and thereby the owner of this object.
    VariableViewDelegate(VariableView *view, QAbstractItemDelegate *base)
        : QStyledItemDelegate(view), m_view(view), m_base(base)
    {
    }

    // Nothing is written to the model here. The signal carries the text to renamedItem, which
    // checks it and writes it to the target; the cell changes when a value is displayed again.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        auto *item = dynamic_cast<VariableViewItem *>(m_view->itemFromIndex(index));
        if (line && item)
            emit m_view->itemRenamed(item, index.column(), line->text());
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (m_base)
            m_base->paint(painter, option, index);
        else
            QStyledItemDelegate::paint(painter, option, index);
        // Drawn after the base so the line lies on top of the cell's background. Saving and
        // restoring keeps the pen from leaking into the cells painted next.
        painter->save();
        painter->setPen(option.palette.color(QPalette::Button));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return m_base ? m_base->sizeHint(option, index) : QStyledItemDelegate::sizeHint(option, index);
    }

private:
    VariableView *m_view;
    QAbstractItemDelegate *m_base;
};

// The digits a base allows.
bool isDigitOf(QChar c, int base)
{
    // Letters count on from 10, so 'f' is 15 and passes for base 16, while '9' fails for base 8.
    // Other characters become 99, which is above the bases used here.
    const int d = c.isDigit() ? c.digitValue() : (c.toLower() >= 'a' && c.toLower() <= 'z' ? c.toLower().unicode() - 'a' + 10 : 99);
    return d < base;
}

} // namespace

// ---- the data tip

VariableViewDynamicTip::VariableViewDynamicTip(QTreeWidget *view, TextOf textOf)
    : QObject(view), m_view(view), m_textOf(std::move(textOf))
{
    // Tool tip events of a scrolling view arrive at its viewport, not at the view itself, so the
    // filter has to sit there.
    view->viewport()->installEventFilter(this);
}

// Answers a tool tip request with the text m_textOf gives for the row under the mouse. Returning
// true consumes the event, so the list does not follow with a tip of its own.
bool VariableViewDynamicTip::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || watched != m_view->viewport())
        return false;
    const auto *help = static_cast<QHelpEvent *>(event);
    QTreeWidgetItem *row = m_view->itemAt(help->pos());
    const QString text = row ? m_textOf(row) : QString();
    // Other rows keep the list's own tool tips.
    if (text.isEmpty())
        return false;
    // The row's rectangle bounds the tip: it disappears once the mouse leaves that row.
    QToolTip::showText(help->globalPos(), text, m_view->viewport(), m_view->visualItemRect(row));
    return true;
}

// ---- rows

VariableViewItem::VariableViewItem(QTreeWidget *view, QTreeWidgetItem *after) : VeskListViewItem(view, after)
{
    reset();
    setFixedPitch(true);
}

VariableViewItem::VariableViewItem(QTreeWidgetItem *parent, QTreeWidgetItem *after) : VeskListViewItem(parent, after)
{
    reset();
    setFixedPitch(true);
}

// Builds a row from given texts instead of an evaluated value. The shared constructor resets the
// row first, so the fields must be filled after it; the row is not entered in the view's m_items
// here.
VariableViewItem::VariableViewItem(QTreeWidget *view, QTreeWidgetItem *after, int state, const QString &fileName,
                                   int line, const QString &name, const QString &expression, const QString &valueText,
                                   int radix)
    : VariableViewItem(view, after)
{
    m_state = state;
    m_fileName = fileName;
    m_line = line;
    m_expression = expression;
    m_radix = radix;
    setText(NameColumn, name);
    setText(ValueColumn, valueText);
}

VariableViewItem::~VariableViewItem()
{
    if (VariableView *view = variableView())
        view->forgetRow(this);
}

// Brings a row back to its blank state, for new rows and for one that addOrUpdate takes over. The
// expression is lost here, so whatever needs it as a key, such as forgetRow, has to run before.
void VariableViewItem::reset()
{
    for (int c = 0; c < 4; ++c)
        setText(c, QString());
    m_state = Unchanged;
    m_value = ExpressionType(QString(), 0);
    m_previous = m_value;
    m_radix = 0;
    m_fileName.clear();
    m_line = 0;
    m_expression.clear();
    m_location.reset();
    m_byteSize = 0;
    m_bitSize = 0;
    m_age = 0;
    setExpanded(false);
    setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // The item flag makes the whole row editable as far as Qt is concerned; which columns really
    // open an editor is decided by the m_editable bits, which VariableView::edit checks.
    setFlags(flags() | Qt::ItemIsEditable);
}

// One bit per column: column 1 is the bit with value 2, so switching it leaves the other columns
// as they were.
void VariableViewItem::setEditable(int column, bool on)
{
    if (on)
        m_editable |= 1 << column;
    else
        m_editable &= ~(1 << column);
}

VariableView *VariableViewItem::variableView() const
{
    return qobject_cast<VariableView *>(treeWidget());
}

// Marks the row and everything below it. A later report of the same expression replaces the mark
// with Unchanged or Changed; rows that keep it are deleted by removeMarked.
void VariableViewItem::markForRemoval()
{
    m_state = MarkedForRemoval;
    for (int i = 0; i < childCount(); ++i)
        static_cast<VariableViewItem *>(child(i))->markForRemoval();
}

// Puts an error text in place of the value. NotEvaluated keeps formatValue from overwriting that
// text, and the children are marked, not deleted, so they stay until the next removeMarked.
void VariableViewItem::setError(const QString &text)
{
    m_state = NotEvaluated;
    setText(ValueColumn, text);
    setText(TypeColumn, QString());
    setEditable(ValueColumn, false);
    for (int i = 0; i < childCount(); ++i)
        static_cast<VariableViewItem *>(child(i))->markForRemoval();
}

void VariableViewItem::formatValue()
{
    // A row not evaluated holds no current value: its text (an error, nothing yet) stays.
    if (m_state != NotEvaluated)
        setText(ValueColumn, VariableView::formatValue(m_value, m_radix));
    // Changed values are drawn red.
    setColor(m_state == Changed ? QColor(Qt::red) : QColor());
}

// Takes over the reported data without touching state, radix or the displayed value; callers set
// those and then call formatValue, which depends on them.
void VariableViewItem::store(const QString &name, const QString &expression, const ExpressionType &value,
                             const QString &typeName, std::unique_ptr<VarInfo> location, int byteSize, int bitSize)
{
    setText(NameColumn, name);
    m_expression = expression;
    m_value = value;
    m_typeName = typeName;
    setText(TypeColumn, typeName);
    m_location = std::move(location);
    m_byteSize = byteSize;
    m_bitSize = bitSize;
}

bool VariableViewItem::isLvalue() const
{
    // A value without a location, or with a constant as its location, cannot be assigned to;
    // dataCommand refuses such rows.
    return m_location && m_location->kind != DebugMarkerType::Constant;
}

// Orders rows by three rules in turn: unnamed rows last, then top rows by name if that order is
// chosen, otherwise by location. Equal rows must compare as not less in both directions, or
// sorting would be undefined.
bool VariableViewItem::operator<(const QTreeWidgetItem &other) const
{
    const auto *row = dynamic_cast<const VariableViewItem *>(&other);
    if (!row)
        return VeskListViewItem::operator<(other);
    const bool emptyHere = text(NameColumn).isEmpty();
    const bool emptyThere = row->text(NameColumn).isEmpty();
    // Unnamed rows (the watch entry row) go last.
    if (emptyHere || emptyThere)
        return !emptyHere && emptyThere;
    VariableView *view = variableView();
    // The name order applies to top rows only, so the members of a structure or array keep the
    // order of their locations.
    if (!parent() && view && view->sortsByName())
        return VeskListViewItem::operator<(other);
    // A row without a location comes before one that has one; two rows without one count as equal.
    if (!m_location || !row->m_location)
        return !m_location && row->m_location;
    if (m_location->equals(row->m_location.get()))
        return false;
    return m_location->lessThan(row->m_location.get());
}

// ---- the view

VariableView::VariableView(QWidget *parent, int defaultRadix) : VeskListView(parent), m_defaultRadix(defaultRadix)
{
    setFocusShown(false);
    // itemDelegate() is evaluated before the new delegate is installed, so it hands over the
    // list's original one for painting.
    setItemDelegate(new VariableViewDelegate(this, itemDelegate()));
    setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    setHeaderClicksEnabled(false);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setRootIsDecorated(true);
    // These triggers apply to the whole list; each attempt still passes through edit, which turns
    // away columns that are not editable.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::DoubleClicked);

    // The radix and pointer-mode choices: each group's toggles, one row each.
    struct Choice { QAction *VariableView::*action; const char *text, *menuText, *tip; QPixmap *(*icon)(); void (VariableView::*slot)(bool); };
    static const Choice formats[] = {
        {&VariableView::m_binary, "Binary", "&Binary", "Show the selected item as binary.", iconRadixBinary, &VariableView::showAsBinary},
        {&VariableView::m_octal, "Octal", "&Octal", "Show the selected item as octal.", iconRadixOctal, &VariableView::showAsOctal},
        {&VariableView::m_decimal, "Decimal", "&Decimal", "Show the selected item as decimal.", iconSigned, &VariableView::showAsDecimal},
        {&VariableView::m_hexadecimal, "Hexadecimal", "&Hexadecimal", "Show the selected item as hexadecimal.", iconRadixHex, &VariableView::showAsHexadecimal},
        {&VariableView::m_unsigned, "Unsigned", "&Unsigned", "Show as the selected item as unsigned decimal.", iconRadixDecimal, &VariableView::showAsUnsigned},
        {&VariableView::m_character, "Character", "&Character", "Show the selected item as a character.", iconCharacter, &VariableView::showAsAscii},
    };
    static const Choice modes[] = {
        {&VariableView::m_string, "String", "&String", "Show the selected pointer item as a null terminated string.", iconString, &VariableView::showAsString},
        {&VariableView::m_array, "Array", "A&rray", "Show the selected pointer item as an array.", iconArray, &VariableView::showAsArray},
        {&VariableView::m_valueMode, "Value", "Va&lue", "Show the value of the selected pointer item.", iconValue, &VariableView::showValue},
        {&VariableView::m_dereference, "Dereference", "De&reference", "Dereference the selected pointer item.", iconDereference, &VariableView::dereference},
    };
    // Makes the actions of one group from its table, stores each in the member the table names and
    // connects it. The slots are tied to toggled, which also fires when an action is switched off
    // by its neighbour, so they ignore calls with false.
    const auto addChoices = [this](QActionGroup *group, const auto &choices) {
        for (const Choice &c : choices) {
            QAction *action = makeAction(QString::fromLatin1(c.text), QString::fromLatin1(c.menuText),
                                         QString::fromLatin1(c.tip), true, c.icon);
            this->*c.action = action;
            group->addAction(action);
            connect(action, &QAction::toggled, this, c.slot);
        }
    };
    m_formats = new QActionGroup(this);
    addChoices(m_formats, formats);
    m_modeGroup = new QActionGroup(this);
    addChoices(m_modeGroup, modes);

    m_sorts = new QActionGroup(this);
    m_sortByName = makeAction(QStringLiteral("Sort By Name"), QStringLiteral("Sort By &Name"), QString(), true,
                              iconSortAlphabetically);
    m_sortByName->setObjectName(QStringLiteral("SortByName"));
    m_sortByAddress = makeAction(QStringLiteral("Sort By Address"), QStringLiteral("Sort By &Address"), QString(), true,
                                 iconSortByAddress);
    m_sortByAddress->setObjectName(QStringLiteral("SortByAddress"));
    m_sorts->addAction(m_sortByName);
    m_sorts->addAction(m_sortByAddress);
    // The view starts out ordered by address. The sort slots hang on triggered, so this check mark
    // does not start a sort.
    m_sortByAddress->setChecked(true);
    connect(m_sortByName, &QAction::triggered, this, &VariableView::sortAlphabetic);
    connect(m_sortByAddress, &QAction::triggered, this, &VariableView::sortNumeric);

    m_setToZero = makeAction(QStringLiteral("Set To Zero"), QStringLiteral("Set To Zero (&0)"), QString(), false);
    m_setToOne = makeAction(QStringLiteral("Set To One"), QStringLiteral("Set To One (&1)"), QString(), false);
    m_increment = makeAction(QStringLiteral("Increment"), QStringLiteral("I&ncrement"), QString(), false);
    m_decrement = makeAction(QStringLiteral("Decrement"), QStringLiteral("D&ecrement"), QString(), false);
    m_invert = makeAction(QStringLiteral("Invert"), QStringLiteral("In&vert"), QString(), false);
    m_negate = makeAction(QStringLiteral("Negate"), QStringLiteral("Ne&gate"), QString(), false);
    connect(m_setToZero, &QAction::triggered, this, &VariableView::dataSetToZero);
    connect(m_setToOne, &QAction::triggered, this, &VariableView::dataSetToOne);
    connect(m_increment, &QAction::triggered, this, &VariableView::dataIncrement);
    connect(m_decrement, &QAction::triggered, this, &VariableView::dataDecrement);
    connect(m_invert, &QAction::triggered, this, &VariableView::dataInvert);
    connect(m_negate, &QAction::triggered, this, &VariableView::dataNegate);

    m_locateMemory =
        makeAction(QStringLiteral("Locate Memory"), QStringLiteral("Locate Memor&y"), QString(), false, iconLocateMemory);
    connect(m_locateMemory, &QAction::triggered, this, &VariableView::locateMemory);
    m_properties = makeAction(QStringLiteral("Properties"), QStringLiteral("Pr&operties"), QString(), false, iconProperties);
    connect(m_properties, &QAction::triggered, this, &VariableView::properties);
    variablePropertyClasses();

    m_menu = new VeskPopupMenu(this);
    for (QAction *a : {m_binary, m_octal, m_decimal, m_hexadecimal, m_unsigned, m_character})
        m_menu->addAction(a);
    m_menu->addSeparator();
    for (QAction *a : {m_string, m_array, m_valueMode})
        m_menu->addAction(a);
    m_menu->addSeparator();
    // The data commands and Locate Memory are the action table's, which reach the focused view's
    // slots by name; without a table the view's own stand in.
    const auto tableOr = [](const char *name, QAction *own) {
        // The lookup happens once, while the menu is built, so an action named later would not
        // replace the view's own.
        QAction *global = namedAction(QString::fromLatin1(name));
        return global ? global : own;
    };
    m_menu->addAction(tableOr("DebugSetToZero", m_setToZero));
    m_menu->addAction(tableOr("DebugSetToOne", m_setToOne));
    m_menu->addAction(tableOr("DebugIncrement", m_increment));
    m_menu->addAction(tableOr("DebugDecrement", m_decrement));
    m_menu->addAction(tableOr("DebugInvert", m_invert));
    m_menu->addAction(tableOr("DebugNegate", m_negate));
    m_menu->addSeparator();
    m_menu->addAction(tableOr("DebugLocateMemory", m_locateMemory));
    m_menu->addSeparator();
    m_menu->addAction(m_properties);

    // Column 0 is set for both orders; the choice between name and address is made inside the
    // rows' operator<.
    setSorting(0, true);
    connect(this, &QTreeWidget::itemExpanded, this, &VariableView::itemExpanded);
    connect(this, &QTreeWidget::itemSelectionChanged, this, &VariableView::selectionChangedToRow);
    // Closes the editing path: the delegate emits itemRenamed, and renamedItem parses the text and
    // writes the value.
    connect(this, &VariableView::itemRenamed, this, &VariableView::renamedItem);
    new VariableViewDynamicTip(this, &VariableView::tipText);
    if (EnvironmentPropertyValue *mode = setting(EnvironmentSetting::DebuggerDefaultVariableDisplayMode))
        connect(mode, &EnvironmentPropertyValue::changed, this, &VariableView::displayModeChanged);
}

VariableView::~VariableView()
{
    if (variablePropertiesView == this)
        variablePropertiesView = nullptr;
    // Rows forget themselves in the maps as they go.
    m_removing = true;
    // Deletes the rows while this is still a VariableView and its maps exist. Left to the base
    // destructor, they would go after those members had been destroyed.
    QTreeWidget::clear();
}

// Makes an action owned by the view. The short text serves as icon text and tool tip, the longer
// tip goes to the status bar, and a null icon function leaves the action without an icon.
QAction *VariableView::makeAction(const QString &text, const QString &menuText, const QString &tip, bool toggle,
                                  QPixmap *(*icon)())
{
    auto *action = new QAction(menuText, this);
    if (icon)
        action->setIcon(*icon());
    action->setIconText(text);
    action->setToolTip(text);
    action->setStatusTip(tip);
    action->setCheckable(toggle);
    return action;
}

// Maps a radix code to its action. Besides the real bases 2, 8, 10 and 16, the code 11 stands for
// unsigned decimal and 1 for a character; other codes, such as 0, have no action.
QAction *VariableView::formatAction(int radix) const
{
    switch (radix) {
    case 2: return m_binary;
    case 8: return m_octal;
    case 10: return m_decimal;
    case 11: return m_unsigned;
    case 16: return m_hexadecimal;
    case 1: return m_character;
    default: return nullptr;
    }
}

int VariableView::defaultRadix()
{
    return TextVariableView::defaultRadix();
}

QString VariableView::formatValue(const ExpressionType &value, int radix)
{
    // Shares the formatting of the text variable view, so a value reads the same in both places.
    return TextVariableView::formatValue(value, radix);
}

bool VariableView::anyExtendedTipEnabled()
{
    return TextVariableView::anyExtendedTipEnabled();
}

// An empty result lets the event filter fall back to the list's own tip. Rows without a current
// value, values that are not integers and a setting with no extended tip switched on all end that
// way.
QString VariableView::tipText(const QTreeWidgetItem *row)
{
    const auto *item = dynamic_cast<const VariableViewItem *>(row);
    if (!item || item->state() == VariableViewItem::NotEvaluated || !item->value().isInteger()
        || !anyExtendedTipEnabled())
        return QString();
    return TextVariableView::extendedTip(item->expression(), item->value());
}

// A row radix of -1 means none was chosen. Such a row takes 10 for a floating-point value and the
// default radix for others; a chosen radix is returned as it is.
int VariableView::effectiveRadix(const VariableViewItem *item) const
{
    if (item->radix() != -1)
        return item->radix();
    return item->value().kind() == ExpressionType::Float ? 10 : defaultRadix();
}

// The frame evaluation takes place in; null without a session, and callers that need a frame give
// up then.
Frame *VariableView::currentFrame()
{
    DebugSessionInterface *session = debugSessionInterface();
    return session ? session->stoppedFrame() : nullptr;
}

// ---- the builder

int VariableView::pointerExpansion(const QString &expression, const QString &, std::uint32_t, int &count)
{
    const auto mode = m_modes.constFind(expression);
    if (mode == m_modes.constEnd()) {
        // The first report of a pointer keeps it closed but records it. That record makes addValue
        // show an expander, and lets itemExpanded know that the row can be opened.
        m_modes.insert(expression, ValueMode);
        m_types.insert(expression, PointerType);
        return ValueMode;
    }
    // The count is changed for the array mode alone; in the other modes the caller's number stays
    // as it was.
    if (*mode == ArrayMode)
        count = m_counts.value(expression, 0);
    // A pointer shown as an array of no elements is dereferenced instead.
    if (*mode == ArrayMode && count <= 0)
        return DereferenceMode;
    return *mode;
}

int VariableView::arrayExpansion(const QString &expression, const QString &, int &count)
{
    const auto mode = m_modes.constFind(expression);
    if (mode == m_modes.constEnd()) {
        m_modes.insert(expression, ValueMode);
        m_types.insert(expression, ArrayType);
        // Keeps the reported element count, so that itemExpanded can later compare it with the
        // prompt size without asking the debugger again.
        m_counts.insert(expression, count);
        return ValueMode;
    }
    if (*mode == ArrayMode) {
        // The recorded count replaces the reported one. If an array of 1000 was opened with 20
        // chosen, later reports of it are cut to 20 as well.
        count = m_counts.value(expression, 0);
        return ArrayMode;
    }
    // An array has nothing to dereference, so this mode shows it closed.
    if (*mode == DereferenceMode)
        return ValueMode;
    return *mode;
}

// Structures follow the same scheme: recorded as closed at first, then reported in whatever mode
// was stored for the expression.
int VariableView::structExpansion(const QString &expression, const QString &)
{
    const auto mode = m_modes.constFind(expression);
    if (mode == m_modes.constEnd()) {
        m_modes.insert(expression, ValueMode);
        m_types.insert(expression, StructureType);
        return ValueMode;
    }
    return *mode;
}

void VariableView::addValue(const QString &name, const QString &expression, const ExpressionType &value,
                            const QString &typeText, std::unique_ptr<VarInfo> variable)
{
    VariableViewItem *row =
        addOrUpdate(name, expression, value, typeText, std::move(variable), value.size(), value.bitSize());
    // A recorded mode means a pointer, array or structure that can be opened, so the expander
    // appears before there are children. A pointer shown as a string has none to offer.
    const auto mode = m_modes.constFind(expression);
    if (mode != m_modes.constEnd())
        row->setChildIndicatorPolicy(*mode != StringMode ? QTreeWidgetItem::ShowIndicator
                                                         : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // addOrUpdate may have just made the value editable again, so this has to come after it.
    if (value.kind() == ExpressionType::String)
        row->setEditable(VariableViewItem::ValueColumn, false);
}

// Adds the structure's row and makes it the parent of the rows reported next. The returned handle
// is the nesting depth after the push: 1 for an outer structure, 2 for one inside it. endStruct
// needs it to find the way back.
int VariableView::beginStruct(const QString &name, const QString &expression, const ExpressionType &value,
                              const QString &typeText, std::unique_ptr<VarInfo> variable, std::uint32_t byteSize)
{
    VariableViewItem *row = addOrUpdate(name, expression, value, typeText, std::move(variable), int(byteSize), 0);
    row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    m_parentStack.push_back(m_currentParent);
    m_currentParent = row;
    return int(m_parentStack.size());
}

// Restores the parent that was current before the matching beginStruct. Ending handle 1 at depth 3
// also drops the two levels left open inside it, and a handle outside the stack is ignored.
void VariableView::endStruct(int handle)
{
    if (handle < 1 || handle > int(m_parentStack.size()))
        return;
    m_currentParent = m_parentStack[std::size_t(handle - 1)];
    m_parentStack.resize(std::size_t(handle - 1));
}

int VariableView::beginArray(const QString &name, const QString &expression, const ExpressionType &value,
                             const QString &typeText, std::unique_ptr<VarInfo> variable, std::uint32_t byteSize)
{
    const int handle = beginStruct(name, expression, value, typeText, std::move(variable), byteSize);
    // beginStruct has just made the array's row the current parent, so this reaches the array
    // itself: its value cell cannot be edited as a whole.
    m_currentParent->setEditable(VariableViewItem::ValueColumn, false);
    return handle;
}

void VariableView::endArray(int handle)
{
    endStruct(handle);
}

// Forgets everything, including the chosen radixes, which survive the removal of single rows.
// m_removing spares the rows from taking themselves out of maps that are emptied right after.
void VariableView::clear()
{
    m_removing = true;
    QTreeWidget::clear();
    m_removing = false;
    m_radixes.clear();
    m_modes.clear();
    m_types.clear();
    m_counts.clear();
    m_items.clear();
    m_root = nullptr;
    m_reuse = nullptr;
    m_currentParent = nullptr;
    m_parentStack.clear();
}

// Each reported value ends here. A known expression updates its row in place; a new one gets a row
// under the current parent, in the row set aside for reuse, under the root or at the top level, in
// that order of preference.
VariableViewItem *VariableView::addOrUpdate(const QString &name, const QString &expression,
                                            const ExpressionType &value, const QString &typeText,
                                            std::unique_ptr<VarInfo> variable, int byteSize, int bitSize)
{
    if (VariableViewItem *row = m_items.value(expression)) {
        update(row, name, expression, value, typeText, std::move(variable), byteSize, bitSize);
        return row;
    }
    // A radix chosen earlier for this expression is used again, even if its row was removed in
    // between.
    const int radix = m_radixes.value(expression, m_defaultRadix);
    VariableViewItem *row;
    if (m_currentParent) {
        QTreeWidgetItem *last = m_currentParent->childCount()
            ? m_currentParent->child(m_currentParent->childCount() - 1) : nullptr;
        row = new VariableViewItem(m_currentParent, last);
        row->m_parentLink = m_currentParent;
    } else if (m_reuse) {
        row = m_reuse;
        // The reused row serves one report; cleared here, it cannot be taken by the next
        // expression too.
        m_reuse = nullptr;
        // Must run before reset, which clears the expression that forgetRow uses to find the row's
        // entries.
        forgetRow(row);
        row->reset();
        row->setFixedPitch(true);
    } else if (m_root) {
        row = new VariableViewItem(m_root, m_root->childCount() ? m_root->child(m_root->childCount() - 1) : nullptr);
    } else {
        row = new VariableViewItem(this, topLevelItemCount() ? topLevelItem(topLevelItemCount() - 1) : nullptr);
    }
    // Only top rows carry the file and line of the evaluation: changeMode always evaluates from
    // the top row and takes the context from there.
    if (!m_currentParent)
        row->setContext(m_context.sourceFile, m_context.line);
    row->store(name, expression, value, typeText, std::move(variable), byteSize, bitSize);
    row->m_radix = radix;
    // State and radix are set before formatValue, because it reads both to choose the text and the
    // colour.
    row->m_state = VariableViewItem::Unchanged;
    row->formatValue();
    row->setEditable(VariableViewItem::ValueColumn, true);
    // Comes after store, which supplies the expression the row is registered under.
    registerItem(row);
    return row;
}

// Brings an existing row up to date and decides whether it counts as changed. A row marked for
// removal whose value, name and expression are the same becomes Unchanged, which also rescues it
// from removeMarked.
void VariableView::update(VariableViewItem *row, const QString &name, const QString &expression,
                          const ExpressionType &value, const QString &typeText, std::unique_ptr<VarInfo> variable,
                          int byteSize, int bitSize)
{
    // A structure's value is its place: the same place reported again is no change.
    const bool same = row->m_value == value
        || (value.kind() == ExpressionType::Marker && row->m_value.kind() == ExpressionType::Marker
            && row->m_value.toString(16) == value.toString(16));
    if (row->m_state != VariableViewItem::NotEvaluated && same
        && row->text(VariableViewItem::NameColumn) == name && row->m_expression == expression) {
        row->m_state = VariableViewItem::Unchanged;
        // The location is the one of this stop (a frame's locals move with the stack).
        row->m_location = std::move(variable);
        // Formats again even though the value is the same, since a row that was red at the last
        // stop has to lose its colour.
        row->formatValue();
        return;
    }
    // The age restarts for a changed row but not for an unchanged one, so it tells how long a
    // value has stood still.
    row->m_age = 0;
    // Saved before store overwrites it; the properties window shows it as the previous value.
    row->m_previous = row->m_value;
    row->store(name, expression, value, typeText, std::move(variable), byteSize, bitSize);
    row->setEditable(VariableViewItem::ValueColumn, true);
    row->m_state = VariableViewItem::Changed;
    row->formatValue();
    // A closed structure shows that something inside it changed.
    for (VariableViewItem *up = row->m_parentLink; up; up = up->m_parentLink) {
        // Parents are reported before their members, so this mark is set after the parent's own
        // update and is not undone by it.
        up->m_state = VariableViewItem::Changed;
        up->formatValue();
    }
}

// ---- what the windows use

void VariableView::markAllForRemoval()
{
    // First half of a refresh: after this the rows the debugger reports lose the mark, and
    // removeMarked deletes the others.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (auto *row = dynamic_cast<VariableViewItem *>(topLevelItem(i)))
            row->markForRemoval();
}

void VariableView::removeMarkedBelow(QTreeWidgetItem *parent)
{
    // Runs backwards because deleting a row shifts the ones after it. Children are handled first,
    // so marked rows are also found below a parent that stays.
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        auto *row = static_cast<VariableViewItem *>(parent->child(i));
        removeMarkedBelow(row);
        if (row->m_state == VariableViewItem::MarkedForRemoval)
            delete row;
    }
}

void VariableView::removeMarked()
{
    for (int i = topLevelItemCount() - 1; i >= 0; --i) {
        auto *row = dynamic_cast<VariableViewItem *>(topLevelItem(i));
        if (!row)
            continue;
        removeMarkedBelow(row);
        if (row->m_state == VariableViewItem::MarkedForRemoval)
            delete row;
    }
    // These may point at rows just deleted, or be left over from a report that broke off, so the
    // next report starts at the top level.
    m_currentParent = nullptr;
    m_parentStack.clear();
    // After a refresh: the row the properties window shows is shown as it now is. Only the view
    // that gave it its row does so, so the views refreshed at a stop do not take turns in it.
    if (variablePropertiesView == this)
        showProperties(selectedItem());
}

// Cuts the view's ties to a row that is going away or being reused. The pointers to it are cleared
// even during a mass removal; the maps are skipped then, as the caller deals with them as a whole.
void VariableView::forgetRow(VariableViewItem *row)
{
    if (m_reuse == row)
        m_reuse = nullptr;
    if (m_root == row)
        m_root = nullptr;
    if (m_currentParent == row)
        m_currentParent = nullptr;
    if (m_removing)
        return;
    // Two rows can carry the same expression, but the map holds one of them. If another row owns
    // the entry, that row's settings must stay.
    const auto found = m_items.constFind(row->m_expression);
    if (found == m_items.constEnd() || *found != row)
        return;
    // A row that goes forgets how its expression was shown, but not the radix chosen for it.
    m_items.remove(row->m_expression);
    m_modes.remove(row->m_expression);
    m_counts.remove(row->m_expression);
    m_types.remove(row->m_expression);
}

// Drops top rows whose age has reached the limit: with a limit of 3, a row that ageAll has counted
// up three times since its last change goes.
void VariableView::removeOlderThan(int age)
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (auto *row = dynamic_cast<VariableViewItem *>(topLevelItem(i)); row && row->m_age >= age)
            row->markForRemoval();
    removeMarked();
}

// Ages top rows only; members live and go with their top row.
void VariableView::ageAll()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (auto *row = dynamic_cast<VariableViewItem *>(topLevelItem(i)))
            ++row->m_age;
}

// Gives type, mode and count of an expression that can be opened, and nothing for one never
// recorded as a pointer, array or structure.
std::optional<VariableView::DisplaySettings> VariableView::displaySettings(const QString &expression) const
{
    const auto mode = m_modes.constFind(expression);
    if (mode == m_modes.constEnd())
        return std::nullopt;
    return DisplaySettings{m_types.value(expression), *mode, m_counts.value(expression)};
}

// Records settings before the expression is reported. The expansion methods then find an entry and
// use this mode instead of starting closed. The count matters, and is stored, for the array mode
// alone.
void VariableView::setDisplaySettings(const QString &expression, int type, int mode, int count)
{
    m_types.insert(expression, type);
    m_modes.insert(expression, mode);
    if (mode == ArrayMode)
        m_counts.insert(expression, count);
}

void VariableView::registerItem(VariableViewItem *item)
{
    // The first row with an expression keeps the entry, so a second one neither replaces it nor is
    // updated through it.
    if (!m_items.contains(item->m_expression))
        m_items.insert(item->m_expression, item);
}

void VariableView::forgetItem(const QString &expression)
{
    m_items.remove(expression);
}

VariableViewItem *VariableView::findItem(const QString &expression) const
{
    return m_items.value(expression);
}

// Zero means that no count is recorded; showAsArray and pointerExpansion both treat it that way.
int VariableView::arrayElements(const QString &expression) const
{
    return m_counts.value(expression, 0);
}

int VariableView::rememberedRadix(const QString &expression) const
{
    return m_radixes.value(expression, m_defaultRadix);
}

// Falls back to the current row when nothing is selected, so commands still have a row to act on.
// Null if that row is of another class.
VariableViewItem *VariableView::selectedItem() const
{
    const QList<QTreeWidgetItem *> rows = selectedItems();
    return rows.isEmpty() ? dynamic_cast<VariableViewItem *>(currentItem())
                          : dynamic_cast<VariableViewItem *>(rows.first());
}

// ---- opening rows and modes

std::optional<int> VariableView::askElementCount(int offered)
{
    // Asks for the number of elements, at least 1, starting from the offered one. A cancelled
    // dialog gives no value, which callers take as leaving the row as it is.
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("array-display"));
    dialog.setWindowTitle(QStringLiteral("Array display"));
    dialog.setLabelText(QStringLiteral("Number of elements"));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(1, 2147483647);
    dialog.setIntStep(1);
    dialog.setIntValue(offered);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.intValue();
}

void VariableView::itemExpanded(QTreeWidgetItem *item)
{
    auto *row = dynamic_cast<VariableViewItem *>(item);
    // Rows that already have children, or were never recorded as openable, simply expand; the
    // debugger is asked only when there is something to fetch.
    if (!row || row->childCount() > 0 || !m_modes.contains(row->m_expression))
        return;
    const int type = m_types.value(row->m_expression);
    if (type != ArrayType) {
        changeMode(row, DereferenceMode, 0);
        return;
    }
    int count = arrayElements(row->m_expression);
    // With a prompt size of 256, an array of 100 elements opens at once and one of 1000 asks how
    // many to show.
    if (count > arrayPromptSize()) {
        const std::optional<int> asked = askElementCount(count);
        if (!asked) {
            // The expander has already opened the row, so a cancelled dialog has to close it
            // again.
            row->setExpanded(false);
            return;
        }
        count = *asked;
    }
    changeMode(row, ArrayMode, count);
}

// Shows an expression in another mode by evaluating its top row anew. The mode is stored first
// because the debugger reports back into this view, which then looks it up in the expansion
// methods. Without a stopped frame or a debugger nothing changes.
void VariableView::changeMode(VariableViewItem *item, int mode, int count)
{
    Frame *frame = currentFrame();
    if (!frame || !theDebugger)
        return;
    const QString expression = item->m_expression;
    m_modes.insert(expression, mode);
    if (mode == ArrayMode)
        m_counts.insert(expression, count);
    // A member is reported as part of its top row, so the evaluation has to start there.
    VariableViewItem *top = item;
    while (top->m_parentLink)
        top = top->m_parentLink;
    // A failed evaluation leaves the rows as they were: a watch is never lost to a mode change.
    std::vector<std::pair<VariableViewItem *, int>> states;
    // Records the state of every row in the tree before the marks overwrite it, so a failure can
    // put the states back.
    const std::function<void(VariableViewItem *)> keep = [&](VariableViewItem *row) {
        states.emplace_back(row, row->m_state);
        for (int i = 0; i < row->childCount(); ++i)
            keep(static_cast<VariableViewItem *>(row->child(i)));
    };
    keep(top);
    // Rows that the new mode no longer reports, such as elements beyond a smaller count, keep this
    // mark and are removed.
    top->markForRemoval();
    m_currentParent = nullptr;
    // The top row takes the report again in place (its name and expression are its own).
    const QString name = top->text(VariableViewItem::NameColumn);
    // Copied, since the row behind item may be deleted by removeMarked; afterwards the top row is
    // looked up by this text instead.
    const QString topExpression = top->m_expression;
    // Evaluates in the file and line the top row was created with, not those of the last refresh.
    // The view's own context is put back on both ways out.
    const EvaluationContext context{frame, top->m_fileName, top->m_line};
    const EvaluationContext saved = m_context;
    m_context = context;
    try {
        theDebugger->evaluate(context, name, topExpression, this);
    } catch (const ParserException &) {
        m_context = saved;
        // Rows the debugger reported before it failed already have a new state; only those still
        // marked get their old one back.
        for (const auto &[row, state] : states)
            if (row->m_state == VariableViewItem::MarkedForRemoval)
                row->m_state = state;
        m_currentParent = nullptr;
        m_parentStack.clear();
        return;
    }
    m_context = saved;
    removeMarked();
    if (VariableViewItem *again = findItem(topExpression))
        again->setExpanded(true);
}

void VariableView::setItemRadix(VariableViewItem *item, int radix)
{
    // An open editor would still hold the value written in the old radix, so it is closed before
    // the cell changes.
    if (QWidget *editor = indexWidget(indexFromItem(item, VariableViewItem::ValueColumn)))
        editor->close();
    item->m_radix = radix;
    item->formatValue();
    // Members follow the row, so a structure is shown in one radix throughout.
    for (int i = 0; i < item->childCount(); ++i)
        if (auto *row = dynamic_cast<VariableViewItem *>(item->child(i)))
            setItemRadix(row, radix);
}

// Behind the radix slots. Switching from hexadecimal to binary calls two of them, one with false
// and one with true; only the second gets past the check. The radix is remembered for the selected
// expression, not for its members.
void VariableView::choose(int radix, bool on)
{
    VariableViewItem *row = selectedItem();
    if (!on || !row)
        return;
    setItemRadix(row, radix);
    m_radixes.insert(row->m_expression, radix);
}

// The codes passed here are those formatAction maps back to actions; the two lists have to agree.
void VariableView::showAsBinary(bool on) { choose(2, on); }
void VariableView::showAsOctal(bool on) { choose(8, on); }
void VariableView::showAsDecimal(bool on) { choose(10, on); }
void VariableView::showAsUnsigned(bool on) { choose(11, on); }
void VariableView::showAsHexadecimal(bool on) { choose(16, on); }
void VariableView::showAsAscii(bool on) { choose(1, on); }

void VariableView::showAsString(bool on)
{
    if (VariableViewItem *row = selectedItem(); on && row)
        changeMode(row, StringMode, 0);
}

void VariableView::showAsArray(bool on)
{
    VariableViewItem *row = selectedItem();
    if (!on || !row)
        return;
    const int recorded = arrayElements(row->m_expression);
    // Offers the count used last, or 10 when none is recorded, as for a pointer not yet shown as
    // an array.
    const std::optional<int> count = askElementCount(recorded > 0 ? recorded : 10);
    if (count)
        changeMode(row, ArrayMode, *count);
}

void VariableView::showValue(bool on)
{
    if (VariableViewItem *row = selectedItem(); on && row)
        changeMode(row, ValueMode, 0);
}

void VariableView::dereference(bool on)
{
    if (VariableViewItem *row = selectedItem(); on && row)
        changeMode(row, DereferenceMode, 0);
}

void VariableView::markCurrentFormat(VariableViewItem *item)
{
    // Moving the check mark applies the row's radix as if chosen.
    if (QAction *action = formatAction(effectiveRadix(item)))
        action->setChecked(true);
}

// Runs at each change of selection, so the check marks and the properties window follow the
// selected row.
void VariableView::selectionChangedToRow()
{
    if (VariableViewItem *row = selectedItem()) {
        markCurrentFormat(row);
        showProperties(row);
    }
}

void VariableView::showProperties(QTreeWidgetItem *row)
{
    auto *item = dynamic_cast<VariableViewItem *>(row);
    if (!item || !propertiesWindow)
        return;
    // The classes are shared and outlive the call; a new list of values is built for the row each
    // time.
    const auto &classes = variablePropertyClasses();
    auto *list = new PropertyValueList(true);
    const auto add = [&](VariableRowProperty which, const QString &text) {
        appendTextProperty(*list, classes[size_t(which)].get(), text);
    };
    add(NameProperty, item->text(VariableViewItem::NameColumn));
    add(ExpressionProperty, item->expression());
    add(TypeProperty, item->typeName());
    add(AddressProperty, item->location() ? item->location()->locationText() : QString());
    add(ByteSizeProperty, QString::number(item->byteSize()));
    add(ValueProperty, item->text(VariableViewItem::ValueColumn));
    add(PreviousValueProperty, formatValue(item->previousValue(), item->radix()));
    add(FileNameProperty, item->fileName());
    add(LineNumberProperty, QString::number(item->lineNumber()));
    propertiesWindow->setPropertySet(*iconVariable(), propertySetKey(), nullptr, QStringLiteral("Variable Properties"),
                                     list, true);
    // Makes this the view that refreshes the properties after removeMarked, until another view
    // shows a row there.
    variablePropertiesView = this;
}

void VariableView::properties()
{
    bringPropertySetForward(propertySetKey());
}

void VariableView::locateMemory()
{
    VariableViewItem *row = selectedItem();
    if (!row)
        return;
    veskCodeEditHost()->locateMemory(row->location() ? row->location()->locationText() : QString(),
                                     QString::number(row->byteSize()));
}

// Applies a new default radix to top rows still at -1 and the rows below them. Passing -1 again
// keeps them following the default while their text is redone.
void VariableView::displayModeChanged()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (auto *row = dynamic_cast<VariableViewItem *>(topLevelItem(i)); row && row->m_radix == -1)
            setItemRadix(row, -1);
}

// Read by the rows' operator<, so the check mark itself decides the order at the next sort.
bool VariableView::sortsByName() const
{
    return m_sortByName->isChecked();
}

void VariableView::sortAlphabetic()
{
    // Sets the mark before sorting, since the comparison reads it; a call from code then works
    // like a click.
    m_sortByName->setChecked(true);
    setSorting(0, true);
    sort();
}

void VariableView::sortNumeric()
{
    m_sortByAddress->setChecked(true);
    setSorting(0, true);
    sort();
}

// ---- editing and data commands

std::optional<ExpressionType> VariableView::parseTypedValue(const ExpressionType &current, int radix,
                                                            const QString &text, QString *error)
{
    if (radix == 1) {
        // Takes the first character's code as a signed byte: "A" gives 65, and code 233 gives -23.
        // Empty text and characters above 255 give 0.
        const int code = text.isEmpty() || text.at(0).unicode() > 255 ? 0 : int(std::int8_t(text.at(0).unicode()));
        return ExpressionType(std::int64_t(code), current.size(), current.bitSize());
    }
    if (current.isInteger()) {
        // Integers are read by their prefix; every character after it must be a digit of that base.
        QString digits = text.trimmed();
        if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+')))
            digits = digits.mid(1);
        int base = 10;
        if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
            base = 16;
            digits = digits.mid(2);
        } else if (digits.startsWith(QLatin1String("0b"), Qt::CaseInsensitive)) {
            base = 2;
            // Only the copy used for checking loses its sign and prefix; the untouched text goes
            // to the conversion at the end.
            digits = digits.mid(2);
        } else if (digits.startsWith(QLatin1Char('0')) && digits.size() > 1) {
            // A leading zero means octal, so "017" is checked as "17" in base 8 and "08" is
            // refused. A lone "0" is too short for this branch and stays decimal.
            base = 8;
            digits = digits.mid(1);
        }
        // A bare prefix such as "0x" leaves no digits and is refused too; all_of alone would
        // accept the empty rest.
        const bool valid = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(),
                                                           [base](QChar c) { return isDigitOf(c, base); });
        if (!valid) {
            if (error)
                *error = QStringLiteral("'%1' is not a number").arg(text.trimmed());
            return std::nullopt;
        }
    }
    return ExpressionType(current, text);
}

// Final step of an edit. Edits outside the value column are ignored, and text that cannot be
// parsed ends in a status message with neither row nor target touched.
void VariableView::renamedItem(VariableViewItem *item, int column, const QString &text)
{
    if (!item || column != VariableViewItem::ValueColumn)
        return;
    const int radix = item->m_radix == -1 ? defaultRadix() : item->m_radix;
    QString error;
    const std::optional<ExpressionType> value = parseTypedValue(item->m_value, radix, text, &error);
    if (!value) {
        showStatusError(this, error);
        return;
    }
    writeValue(item, *value);
    // What the row holds dates from before the write, so it no longer counts as evaluated until
    // the debugger reports it again.
    item->m_state = VariableViewItem::NotEvaluated;
    itemValueChanged(item);
}

// Assigns the value in the current frame. An expression the debugger rejects is passed over
// quietly; the evaluation that renamedItem starts next reads the value anew.
void VariableView::writeValue(VariableViewItem *item, const ExpressionType &value)
{
    if (!theDebugger)
        return;
    try {
        theDebugger->assignValue(EvaluationContext{currentFrame(), QString(), 0}, item->m_expression, value);
    } catch (const ParserException &) {
    }
}

void VariableView::itemValueChanged(VariableViewItem *)
{
    reevaluate(currentFrame());
}

// Builds the text the debugger evaluates to change the value: Negate on "a+b" gives
// "(a+b)=-(a+b)", and Increment on "*p" gives "(*p)++", which steps the target of the pointer, not
// the pointer.
QString VariableView::dataCommandText(DataCommand command, const QString &expression)
{
    // The operand is parenthesised so that "a+b" or "*p" keeps its meaning.
    const QString e = QLatin1Char('(') + expression + QLatin1Char(')');
    switch (command) {
    case SetToZero: return e + QStringLiteral("=0");
    case SetToOne: return e + QStringLiteral("=1");
    case Increment: return e + QStringLiteral("++");
    case Decrement: return e + QStringLiteral("--");
    case Invert: return e + QStringLiteral("=~") + e;
    case Negate: return e + QStringLiteral("=-") + e;
    }
    return QString();
}

// Changes the selected value by evaluating an expression for its side effect, so the result is
// discarded. It needs a stopped frame, a debugger and a row with an assignable location.
void VariableView::dataCommand(DataCommand command)
{
    Frame *frame = currentFrame();
    VariableViewItem *row = selectedItem();
    if (!frame || !row || !row->isLvalue() || !theDebugger)
        return;
    ExpressionType ignored;
    try {
        theDebugger->evaluateAddress(EvaluationContext{frame, row->m_fileName, row->m_line},
                                     dataCommandText(command, row->m_expression), ignored);
    } catch (const ParserException &) {
    }
    // Every display shows what the target holds now.
    if (DebugSessionInterface *session = debugSessionInterface())
        session->reselectFrame();
    // The action table reaches the slots of the focused view, so with the focus here a repeated
    // command arrives at this view again.
    setFocus();
}

void VariableView::dataIncrement() { dataCommand(Increment); }
void VariableView::dataDecrement() { dataCommand(Decrement); }
void VariableView::dataSetToZero() { dataCommand(SetToZero); }
void VariableView::dataSetToOne() { dataCommand(SetToOne); }
void VariableView::dataInvert() { dataCommand(Invert); }
void VariableView::dataNegate() { dataCommand(Negate); }

// Refuses an editor for a column whose bit is off. NoEditTriggers, which Qt passes when code asks
// for an editor, is let through.
bool VariableView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    auto *row = dynamic_cast<VariableViewItem *>(itemFromIndex(index));
    if (trigger != NoEditTriggers && row && !row->isEditable(index.column()))
        return false;
    return VeskListView::edit(index, trigger, event);
}

// ---- context menu

VeskPopupMenu *VariableView::prepareContextMenu(VariableViewItem *item)
{
    markCurrentFormat(item);
    const std::optional<DisplaySettings> settings = displaySettings(item->m_expression);
    const bool known = settings.has_value();
    // An array can be shown as a string or as elements; the value and dereference modes are
    // offered for pointers alone, and structures get none of these.
    m_string->setEnabled(known && settings->type != StructureType);
    m_array->setEnabled(known && settings->type != StructureType);
    m_valueMode->setEnabled(known && settings->type == PointerType);
    m_dereference->setEnabled(known && settings->type == PointerType);
    if (known) {
        const QSignalBlocker blocker(m_modeGroup);
        // Checking one of these emits toggled, which would call changeMode and evaluate the row
        // again. Here the marks merely mirror the recorded mode, so the signals are held back.
        for (QAction *a : {m_string, m_array, m_valueMode, m_dereference})
            a->blockSignals(true);
        const int modes[] = {StringMode, ArrayMode, ValueMode, DereferenceMode};
        QAction *actions[] = {m_string, m_array, m_valueMode, m_dereference};
        for (int i = 0; i < 4; ++i)
            actions[i]->setChecked(settings->mode == modes[i]);
        for (QAction *a : {m_string, m_array, m_valueMode, m_dereference})
            a->blockSignals(false);
    }
    m_menu->clearAccelerators();
    return m_menu;
}

void VariableView::contextMenuEvent(QContextMenuEvent *event)
{
    // itemAt expects viewport coordinates, while the event's position is relative to the view,
    // header included.
    auto *row = dynamic_cast<VariableViewItem *>(itemAt(viewport()->mapFrom(this, event->pos())));
    if (!row)
        return;
    // The menu's commands act on the selected row, so the clicked one has to become current before
    // the menu opens.
    setCurrentItem(row);
    prepareContextMenu(row)->exec(event->globalPos());
    event->accept();
}

// Runs one whole refresh: mark, report, remove. Without a frame or a debugger nothing is reported,
// so the rows marked at the start are all removed. After a failure midway, rows reported so far
// stay and the others go.
void VariableView::refillFrom(Frame *frame, const std::function<void(SymbolicDebuggerInterface *)> &report)
{
    markAllForRemoval();
    // Set before the report, because addOrUpdate copies file and line from it into new top rows.
    setContext(EvaluationContext{frame, QString(), 0});
    setCurrentParent(nullptr);
    if (frame && theDebugger) {
        try {
            report(theDebugger);
        } catch (const ParserException &) {
            // What was reported before the failure stays.
        }
    }
    removeMarked();
    viewport()->update();
}

QToolBar *VariableView::newRadixToolBar(QWidget *parent) const
{
    auto *bar = new QToolBar(QStringLiteral("Watch Toolbar"), parent);
    bar->setObjectName(QStringLiteral("watch-tool-bar"));
    bar->setMovable(false);
    VeskStyle::setFrameless(bar);
    // These are the view's own actions, not copies, so the bar and the context menu show the same
    // check marks and act on this view's selected row.
    bar->addAction(m_binary);
    bar->addAction(m_octal);
    bar->addAction(m_unsigned);
    bar->addAction(m_hexadecimal);
    bar->addSeparator();
    bar->addAction(m_decimal);
    bar->addAction(m_character);
    bar->addSeparator();
    // The table's actions reach the focused window's slots of the same names.
    addNamedActions(bar, {"DebugLocateMemory"});
    return bar;
}
