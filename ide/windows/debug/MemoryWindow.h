#pragma once

#include "ide/app/SessionFile.h"
#include "ide/windows/debug/DisplayWindow.h"
#include "ui/controls/VeskLineEdit.h"

#include <QString>
#include <QTableView>
#include <QWidget>

#include <cstdint>

class MemoryDumpModel;
class QActionGroup;
class QAction;
class QComboBox;
class QShowEvent;
class QToolBar;
class QToolButton;
class VeskAction;
class VeskPopupMenu;

// The address and size edits of the memory window's tool bar.
class MemoryWindowLineEdit : public VeskLineEdit
{
    Q_OBJECT
public:
    explicit MemoryWindowLineEdit(QWidget *parent) : VeskLineEdit(parent) {}

signals:
    void deletePressed();
    void backspacePressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The table of values: fixed-width cells in a small fixed font, edited in place.
class MemoryWindowListView : public QTableView
{
    Q_OBJECT
public:
    explicit MemoryWindowListView(QWidget *parent);
    // Widths of the columns from the cell width; the rows are never measured, so no value is read
    // to lay out the table.
    void setColumnWidths(int valueColumns, int cellWidth, bool ascii);
};

// A range of target memory as rows of values: an address and a size expression evaluated by the
// debugger. Four of them exist, numbered 1 to 4. The session keeps the stored properties below.
class MemoryWindow : public DisplayWindow, public SessionObject
{
    Q_OBJECT
    Q_PROPERTY(QString addressText READ addressText WRITE setAddressText)
    Q_PROPERTY(QString sizeText READ sizeText WRITE setSizeText)
    Q_PROPERTY(QString addressSpace READ addressSpace WRITE setAddressSpace)
    Q_PROPERTY(int radix READ radix WRITE setRadix)
    Q_PROPERTY(int dataSize READ dataSize WRITE setDataSize)
    Q_PROPERTY(int autoEvaluate READ autoEvaluate WRITE setAutoEvaluate)
    Q_PROPERTY(int numColumns READ numColumns WRITE setNumColumns)

public:
    MemoryWindow(QWidget *parent, int number);
    ~MemoryWindow() override;

    int number() const { return m_number; }

    QString addressText() const;
    void setAddressText(const QString &text);
    QString sizeText() const;
    void setSizeText(const QString &text);
    // The text of the address-space box; null when the debugger names no spaces.
    QString addressSpace() const;
    void setAddressSpace(const QString &space);
    int radix() const { return m_radix; }
    void setRadix(int radix) { m_radix = radix; }
    int dataSize() const { return m_dataSize; }
    void setDataSize(int size) { m_dataSize = size; }
    int autoEvaluate() const;
    void setAutoEvaluate(int on);
    int numColumns() const { return m_numColumns; }
    void setNumColumns(int columns) { m_numColumns = columns; }
    int cellWidth() const { return m_cellWidth; }
    std::uint32_t startAddress() const { return m_start; }
    std::uint32_t length() const { return m_length; }

    // Shows the range when the debugger can address it; the edits take the address and size.
    void showMemory(std::uint32_t address, std::uint32_t size);
    // Puts the texts into the address and size edits and evaluates them.
    void showExpressions(const QString &address, const QString &size);
    void setExpressions(const QString &address, const QString &size) { showExpressions(address, size); }
    // The rows shown, one a line: the address in eight digits, the cells, then the ASCII text after
    // two blanks; empty when nothing is shown. Reads every row.
    QString contentsText() const;

    MemoryDumpModel *model() const { return m_model; }
    MemoryWindowListView *list() const { return m_list; }
    QToolBar *toolBar() const { return m_toolBar; }
    VeskPopupMenu *contextMenu() const { return m_menu; }
    QAction *radixAction(int radix) const;
    QAction *widthAction(int size) const;
    VeskAction *moveAction(int index) const { return m_move[index]; }
    QToolButton *evaluateButton() const { return m_evaluateButton; }
    QToolButton *radixButton() const { return m_radixButton; }
    QToolButton *widthButton() const { return m_widthButton; }
    QAction *accessByWidthAction() const { return m_accessByWidth; }

    // The refill when the displays went out of date: the stored range again, or the edits evaluated
    // anew with Auto Evaluate on (or no range yet).
    void updateDisplay() override;
    // No rows; the range, the edits and the display settings stay.
    void reset() override;
    // Reads the shown range again.
    void updateDump();

    void save(QDomDocument &document, QDomElement &element) override;
    void load(QDomDocument &document, QDomElement &element) override;

public slots:
    void saveToBinary();
    void saveToSRecord();
    void saveToHex();
    void saveToIntelHex();
    void saveToTIHex();
    // The shown range in a new untitled binary editor.
    void exportToBinary();
    void loadFromBinary();
    void loadFromSRecord();
    void loadFromHex();
    void loadFromIntelHex();
    void loadFromTIHex();
    void setNumColumnsClicked();
    // Evaluates the address and size in the current frame and shows the range.
    void evaluate();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    // File names of the transfers; an empty text cancels. Tests answer without a dialog.
    virtual QString chooseSaveFile(const QString &extension);
    virtual QString chooseOpenFile(const QString &extension);

private slots:
    void buttonBigJumpUpPressed();
    void buttonBigJumpDownPressed();
    void buttonSmallJumpUpPressed();
    void buttonSmallJumpDownPressed();
    void sizeInBytesSelected(int size);
    void radixSelected(int radix);
    void displayBaseMenu();
    void displayWidthMenu();

private:
    bool isConnected() const;
    std::uint64_t evaluateExpression(const QString &text);
    bool checkRange(std::uint32_t address, std::uint32_t size);
    void move(std::int64_t by);
    void setupColumns();
    QString caption() const;
    // The file name after the extension rule and the overwrite questions; empty: do nothing.
    QString saveFileName(const QString &extension);
    bool readRange(std::vector<std::uint8_t> &bytes);
    void saveAs(const QString &extension);
    void loadFrom(const QString &extension);

    int m_number;
    int m_dataSize = 1;
    int m_radix = 16;
    int m_numColumns = 0;
    int m_cellWidth = 2;
    std::uint32_t m_start = 0;
    std::uint32_t m_length = 0;

    MemoryDumpModel *m_model;
    MemoryWindowListView *m_list;
    QToolBar *m_toolBar;
    QComboBox *m_spaces = nullptr;
    MemoryWindowLineEdit *m_address;
    MemoryWindowLineEdit *m_size;
    QToolButton *m_radixButton;
    QToolButton *m_widthButton;
    QToolButton *m_evaluateButton;
    VeskPopupMenu *m_menu;
    QActionGroup *m_radixGroup;
    QActionGroup *m_widthGroup;
    VeskAction *m_radixActions[5];
    VeskAction *m_widthActions[3];
    VeskAction *m_move[4];
    QAction *m_autoEvaluate;
    QAction *m_accessByWidth;
    QAction *m_setColumns;
    QList<QAction *> m_transferActions;
};
