#pragma once

#include "ide/windows/debug/DisplayWindow.h"
#include "ui/dialogs/PrintInterface.h"

#include <QFont>
#include <functional>

class EnvironmentPropertyValue;
class QActionGroup;
class QComboBox;
class QToolButton;
class QTreeView;
class SymbolListModel;
class VeskAction;
class VeskPopupMenu;

// The symbol browser: the symbols of the current executable under a tool bar that chooses the
// grouping, the optional columns and a name filter. It follows the executable, not the debugger:
// marked out of date when the executable changes, rebuilt at once when shown, else on the next show.
// The grouping and the columns are environment settings ("Environment/Symbol Browser/..."), kept
// from one run to the next and offered in the options dialog.
class SymbolsWindow : public DisplayWindow, public PrintInterface
{
    Q_OBJECT

public:
    explicit SymbolsWindow(QWidget *parent = nullptr);

    SymbolListModel *model() const { return m_model; }
    QTreeView *list() const { return m_list; }
    QComboBox *filterBox() const { return m_filter; }
    // The index of the grouping setting's value among its entries (SymbolListModel::Grouping); -1
    // for a stored value that is none of them.
    int grouping() const;
    // The key under which the window registers the current symbol's properties.
    static QString propertySetKey() { return QStringLiteral("symbol-properties"); }
    // The current symbol row's menu; none for a heading or without a current row.
    VeskPopupMenu *createContextMenu() override;

    // Printed as plain text in a fixed-pitch font, one row a line (also the rows of closed
    // headings), columns padded to their widest text and rows indented by their nesting.
    void preparePrinting(const PrintContext &context) override;
    int layoutPages(const PrintContext &context) override;
    int pageCount() override;
    void printPage(int page) override;
    int minimumPrintableHeight() const override;

public slots:
    // Rebuilds the list from the current executable.
    void update();
    // Ending a debug session leaves the symbols as they are.
    void reset() override;

protected slots:
    void groupByType();
    void groupBySection();
    void groupBySourceFile();
    void groupByNone();
    void cycleGroupByType();
    // Applies a changed environment setting: the list's font, the grouping or the columns.
    void settingChanged(const QString &key);

private slots:
    void columnDisplayChanged();
    void setUpColumns();
    void setUpGrouping();
    void noColumns();
    void allColumns();
    void goToDefinition();
    // Commands on the current symbol row; nothing on a heading. The table's "DebugAddToWatch",
    // "DebugLocateMemory" and "SetExpressionBreakpoint" reach them by their names.
    void addToWatch();
    void locateMemory();
    void locateDisassembly();
    void setExpressionBreakpoint();
    void properties();

protected:
    void updateDisplay() override;
    void addContextMenuItems(QMenu *menu) override;
    // A click on a heading or on empty space shows no menu.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Stores the grouping index in its setting and sets the grouping up.
    void setGrouping(int grouping);
    // Checks each column action as its display setting says, without reacting to the toggles.
    void readColumnActions();
    // All columns shown or none: the actions and the settings alike.
    void setAllColumns(bool shown);
    // The list in the "Symbol Browser/Font" setting's font (the window's when empty), its header
    // in the application's.
    void setUpFonts();
    // The current row's column-0 text.
    QString currentName() const;
    // Registers the row's properties with the properties window and shows them (an empty list for a
    // heading).
    void showProperties(const QModelIndex &row);
    // Every row, each before its children, with its nesting level.
    void walkRows(const std::function<void(const QModelIndex &, int)> &visit,
                  const QModelIndex &parent = QModelIndex(), int level = 0) const;

    EnvironmentPropertyValue *m_groupingSetting = nullptr;
    // Value, Range, Size, Section and Data Type.
    EnvironmentPropertyValue *m_displaySettings[5] = {};
    SymbolListModel *m_model = nullptr;
    QTreeView *m_list = nullptr;
    QToolButton *m_groupButton = nullptr;
    QToolButton *m_columnsButton = nullptr;
    VeskAction *m_groupActions[4] = {};
    QActionGroup *m_groupGroup = nullptr;
    QComboBox *m_filter = nullptr;
    VeskAction *m_columnActions[5] = {};
    VeskAction *m_allColumns = nullptr;
    VeskAction *m_locateDisassembly = nullptr;
    VeskAction *m_noColumns = nullptr;
    VeskAction *m_goToDefinition = nullptr;
    bool m_suppress = false;
    // Set while the window writes its own settings: it applies them itself, once, rather than on
    // each report of a written setting.
    bool m_storing = false;
    QFont m_printFont;
    PrintContext m_printContext;
    int m_lineSpacing = 1;
    int m_ascent = 0;
    int m_linesPerPage = 1;
    int m_columnWidths[10] = {};
    int m_rowCount = 0;
    int m_deepest = 0;
};
