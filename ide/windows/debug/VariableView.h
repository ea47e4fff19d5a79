#pragma once

#include "debugger/core/EvaluationContext.h"
#include "debuginfo/ExpressionType.h"
#include "ide/windows/base/VariableListBuilder.h"
#include "ui/controls/VeskListView.h"
#include "ui/controls/VeskListViewItem.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class EnvironmentPropertyValue;
class Frame;
class QAction;
class QActionGroup;
class QToolBar;
class SymbolicDebuggerInterface;
class VariableView;
class VarInfo;
class VeskPopupMenu;

// The extended data tip of a tree's rows (variable views, register lists): a tool tip event over a
// row whose text is not empty shows that rich text over the row's rectangle.
class VariableViewDynamicTip : public QObject
{
public:
    using TextOf = std::function<QString(const QTreeWidgetItem *)>;
    // Installed on the view's viewport, owned by the view.
    VariableViewDynamicTip(QTreeWidget *view, TextOf textOf);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidget *m_view;
    TextOf m_textOf;
};

// One value of a variable view: a top-level expression or a member, element or pointed-to object
// below it. Rows are found again by their expression at every refresh.
class VariableViewItem : public VeskListViewItem
{
public:
    enum State { Unchanged = 0, Changed = 1, MarkedForRemoval = 2, NotEvaluated = 3 };
    enum Column { NameColumn = 0, ValueColumn = 1, TypeColumn = 2 };

    // An empty row at the top level or below another row.
    VariableViewItem(QTreeWidget *view, QTreeWidgetItem *after);
    VariableViewItem(QTreeWidgetItem *parent, QTreeWidgetItem *after);
    // A top-level row showing the text until it is first evaluated (watches read from the session).
    VariableViewItem(QTreeWidget *view, QTreeWidgetItem *after, int state, const QString &fileName, int line,
                     const QString &name, const QString &expression, const QString &valueText, int radix);
    ~VariableViewItem() override;

    void reset();

    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    const ExpressionType &value() const { return m_value; }
    const ExpressionType &previousValue() const { return m_previous; }
    int radix() const { return m_radix; }
    void setRadix(int radix) { m_radix = radix; }
    QString fileName() const { return m_fileName; }
    int lineNumber() const { return m_line; }
    void setContext(const QString &fileName, int line)
    {
        m_fileName = fileName;
        m_line = line;
    }
    QString expression() const { return m_expression; }
    void setExpression(const QString &expression) { m_expression = expression; }
    QString typeName() const { return m_typeName; }
    VarInfo *location() const { return m_location.get(); }
    int byteSize() const { return m_byteSize; }
    int bitSize() const { return m_bitSize; }
    VariableViewItem *parentLink() const { return m_parentLink; }
    int age() const { return m_age; }
    void setAge(int age) { m_age = age; }

    // Whether a column may be edited in place.
    bool isEditable(int column) const { return (m_editable >> column) & 1; }
    void setEditable(int column, bool on);

    // A value that can be written: it has a place in memory or registers.
    bool isLvalue() const;

    // Marks the row and all rows below it for removal.
    void markForRemoval();
    // Not evaluated, the text in the value column, nothing below it.
    void setError(const QString &text);
    // Column 1 from the value in the row's radix.
    void formatValue();

    bool operator<(const QTreeWidgetItem &other) const override;

private:
    friend class VariableView;
    void store(const QString &name, const QString &expression, const ExpressionType &value,
               const QString &typeName, std::unique_ptr<VarInfo> location, int byteSize, int bitSize);
    VariableView *variableView() const;

    int m_state = Unchanged;
    ExpressionType m_value;
    ExpressionType m_previous;
    int m_radix = 0;
    QString m_fileName;
    int m_line = 0;
    QString m_expression;
    QString m_typeName;
    std::unique_ptr<VarInfo> m_location;
    int m_byteSize = 0;
    int m_bitSize = 0;
    VariableViewItem *m_parentLink = nullptr;
    int m_age = 0;
    int m_editable = 0;
};

// The expandable list of values that the debugger reports through the builder interface, shared by
// the watch, autos, globals, locals and quick-watch windows. Pointers, arrays and structures start
// collapsed and are only evaluated member by member once opened; the display chosen for an
// expression (mode, element count, radix) is remembered by its text.
class VariableView : public VeskListView, public VariableListBuilder
{
    Q_OBJECT

public:
    // Evaluation modes and types remembered per expression.
    enum Mode { ValueMode = 0, DereferenceMode = 1, ArrayMode = 2, StringMode = 3 };
    enum Type { ArrayType = 0, PointerType = 1, StructureType = 2 };
    struct DisplaySettings
    {
        int type = 0;
        int mode = 0;
        int count = 0;
    };

    VariableView(QWidget *parent, int defaultRadix);
    ~VariableView() override;

    // ---- the builder
    void setContext(const EvaluationContext &context) { m_context = context; }
    const EvaluationContext &context() const { return m_context; }
    int pointerExpansion(const QString &expression, const QString &typeText, std::uint32_t pointer,
                         int &count) override;
    int arrayExpansion(const QString &expression, const QString &typeText, int &count) override;
    int structExpansion(const QString &expression, const QString &typeText) override;
    void addValue(const QString &name, const QString &expression, const ExpressionType &value,
                  const QString &typeText, std::unique_ptr<VarInfo> variable) override;
    int beginStruct(const QString &name, const QString &expression, const ExpressionType &value,
                    const QString &typeText, std::unique_ptr<VarInfo> variable, std::uint32_t byteSize) override;
    void endStruct(int handle) override;
    int beginArray(const QString &name, const QString &expression, const ExpressionType &value,
                   const QString &typeText, std::unique_ptr<VarInfo> variable, std::uint32_t byteSize) override;
    void endArray(int handle) override;
    // Empties the rows and everything remembered.
    void clear() override;

    // ---- what the windows use
    void markAllForRemoval();
    void removeMarked();
    // Every row the debugger's report does not name again goes: the report runs in the frame (none
    // without a frame or a debugger), rows already shown keep their state.
    void refillFrom(Frame *frame, const std::function<void(SymbolicDebuggerInterface *)> &report);
    void removeOlderThan(int age);
    void ageAll();
    std::optional<DisplaySettings> displaySettings(const QString &expression) const;
    void setDisplaySettings(const QString &expression, int type, int mode, int count);
    void registerItem(VariableViewItem *item);
    void forgetItem(const QString &expression);
    VariableViewItem *findItem(const QString &expression) const;
    int arrayElements(const QString &expression) const;
    // The remembered radix of an expression, or the view's default.
    int rememberedRadix(const QString &expression) const;

    // Rows below it take the new values (null: the top level).
    void setCurrentParent(VariableViewItem *row) { m_currentParent = row; }
    VariableViewItem *currentParent() const { return m_currentParent; }
    void setReuseItem(VariableViewItem *row) { m_reuse = row; }
    VariableViewItem *reuseItem() const { return m_reuse; }
    void setRootItem(VariableViewItem *row) { m_root = row; }

    // The session's frame while the program is stopped; null otherwise or without a session.
    static Frame *currentFrame();
    // Asks the debugger again for every value shown, in the frame.
    virtual void reevaluate(Frame *frame) = 0;
    // The tool bar the variables and watch windows open with: the radix choices and "DebugLocateMemory".
    QToolBar *newRadixToolBar(QWidget *parent) const;
    // Writes a value typed over a row into the target.
    virtual void writeValue(VariableViewItem *item, const ExpressionType &value);
    // After a write: everything is evaluated again.
    virtual void itemValueChanged(VariableViewItem *item);

    // Shows the row in a mode (and count for arrays): its top-level row is evaluated again.
    void changeMode(VariableViewItem *item, int mode, int count);
    // The radix for the row and every row below it.
    void setItemRadix(VariableViewItem *item, int radix);
    VariableViewItem *selectedItem() const;

    // The display actions (tool bars of the windows show them).
    QAction *binaryAction() const { return m_binary; }
    QAction *octalAction() const { return m_octal; }
    QAction *decimalAction() const { return m_decimal; }
    QAction *hexadecimalAction() const { return m_hexadecimal; }
    QAction *unsignedAction() const { return m_unsigned; }
    QAction *characterAction() const { return m_character; }
    QAction *stringAction() const { return m_string; }
    QAction *arrayAction() const { return m_array; }
    QAction *valueAction() const { return m_valueMode; }
    QAction *dereferenceAction() const { return m_dereference; }
    QAction *sortByNameAction() const { return m_sortByName; }
    QAction *sortByAddressAction() const { return m_sortByAddress; }
    QAction *formatAction(int radix) const;
    // The view's own data commands (the context menu holds the action table's where there is one);
    // only a row that can be written is written.
    QAction *setToZeroAction() const { return m_setToZero; }
    QAction *setToOneAction() const { return m_setToOne; }
    QAction *incrementAction() const { return m_increment; }
    QAction *decrementAction() const { return m_decrement; }
    QAction *invertAction() const { return m_invert; }
    QAction *negateAction() const { return m_negate; }
    QAction *locateMemoryAction() const { return m_locateMemory; }
    QAction *propertiesAction() const { return m_properties; }
    // The key under which the views register the selected row's properties with the properties window.
    static QString propertySetKey() { return QStringLiteral("variable-properties"); }

    // The context menu for a row, as it is shown (the view keeps it).
    VeskPopupMenu *prepareContextMenu(VariableViewItem *item);
    bool sortsByName() const;

    // The default radix of the setting; the text of a value in a radix (-1: the default). These and
    // the extended data tip's helpers live with TextVariableView, whose main window's data tip
    // shares them from below this library.
    static int defaultRadix();
    static QString formatValue(const ExpressionType &value, int radix);
    static bool anyExtendedTipEnabled();
    // The extended data tip of an evaluated integer row; empty for any other row or with every
    // tip mode off.
    static QString tipText(const QTreeWidgetItem *row);
    // The data command's expression text for the row's expression; null for an unknown command.
    enum DataCommand { SetToZero, SetToOne, Increment, Decrement, Invert, Negate };
    static QString dataCommandText(DataCommand command, const QString &expression);
    // The value typed over a row, read as the row's value; nothing when the text is no number of
    // the base its prefix selects (the refusal's message in `error`).
    static std::optional<ExpressionType> parseTypedValue(const ExpressionType &current, int radix,
                                                         const QString &text, QString *error);

signals:
    // An in-place edit of a column ended with the text (the view itself handles column 1).
    void itemRenamed(VariableViewItem *item, int column, const QString &text);

public slots:
    void dataIncrement();
    void dataDecrement();
    void dataSetToZero();
    void dataSetToOne();
    void dataInvert();
    void dataNegate();
    void showAsBinary(bool on);
    void showAsOctal(bool on);
    void showAsDecimal(bool on);
    void showAsUnsigned(bool on);
    void showAsHexadecimal(bool on);
    void showAsAscii(bool on);
    void showAsString(bool on);
    void showAsArray(bool on);
    void showValue(bool on);
    void dereference(bool on);
    void sortAlphabetic();
    void sortNumeric();
    void displayModeChanged();
    // The selected row's place in the current memory window, which is shown.
    void locateMemory();
    // The properties window on the selected row's properties, focused.
    void properties();
    // Registers the row's properties with the properties window and shows them; nothing for a row
    // that is no value.
    void showProperties(QTreeWidgetItem *row);
    // Column 1 edits: the typed value is written and everything read back.
    void renamedItem(VariableViewItem *item, int column, const QString &text);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    // Asks the element count of an array; nothing when cancelled.
    virtual std::optional<int> askElementCount(int offered);

private slots:
    void itemExpanded(QTreeWidgetItem *item);
    void selectionChangedToRow();

private:
    friend class VariableViewItem;
    VariableViewItem *addOrUpdate(const QString &name, const QString &expression, const ExpressionType &value,
                                  const QString &typeText, std::unique_ptr<VarInfo> variable, int byteSize,
                                  int bitSize);
    void update(VariableViewItem *row, const QString &name, const QString &expression, const ExpressionType &value,
                const QString &typeText, std::unique_ptr<VarInfo> variable, int byteSize, int bitSize);
    void choose(int radix, bool on);
    void markCurrentFormat(VariableViewItem *item);
    void dataCommand(DataCommand command);
    void removeMarkedBelow(QTreeWidgetItem *parent);
    void forgetRow(VariableViewItem *row);
    int effectiveRadix(const VariableViewItem *item) const;
    QAction *makeAction(const QString &text, const QString &menuText, const QString &tip, bool toggle,
                        QPixmap *(*icon)() = nullptr);

    EvaluationContext m_context;
    VariableViewItem *m_currentParent = nullptr;
    int m_defaultRadix;
    VariableViewItem *m_reuse = nullptr;
    VariableViewItem *m_root = nullptr;
    QHash<QString, int> m_radixes;
    QHash<QString, int> m_modes;
    QHash<QString, int> m_types;
    QHash<QString, int> m_counts;
    QHash<QString, VariableViewItem *> m_items;
    bool m_removing = false;
    // The parents to return to at the end of each open structure or array.
    std::vector<VariableViewItem *> m_parentStack;

    QActionGroup *m_formats = nullptr;
    QAction *m_binary = nullptr;
    QAction *m_octal = nullptr;
    QAction *m_decimal = nullptr;
    QAction *m_hexadecimal = nullptr;
    QAction *m_unsigned = nullptr;
    QAction *m_character = nullptr;
    QActionGroup *m_modeGroup = nullptr;
    QAction *m_string = nullptr;
    QAction *m_array = nullptr;
    QAction *m_valueMode = nullptr;
    QAction *m_dereference = nullptr;
    QActionGroup *m_sorts = nullptr;
    QAction *m_sortByName = nullptr;
    QAction *m_sortByAddress = nullptr;
    QAction *m_setToZero = nullptr;
    QAction *m_setToOne = nullptr;
    QAction *m_increment = nullptr;
    QAction *m_decrement = nullptr;
    QAction *m_invert = nullptr;
    QAction *m_negate = nullptr;
    QAction *m_locateMemory = nullptr;
    QAction *m_properties = nullptr;
    VeskPopupMenu *m_menu = nullptr;
};
