/*
 * Shows a range of the target's memory as an editable table and moves it to and from files.
 * evaluate() turns the address and size texts into m_start and m_length, and updateDump() hands
 * that range to the model, which reads rows as the view asks for them. Changes of radix, width or
 * column count pass through setupColumns() first, so the model and the column widths agree.
 * Whenever no stopped frame is available, the display paths end in reset(), which empties the
 * table. File transfers use the same range but talk to the debugger directly, not through the
 * model.
 */
#include "ide/windows/debug/MemoryWindow.h"

#include "debugger/core/EvaluationContext.h"
#include "debugger/core/SymbolicDebuggerInterface.h"
#include "debuginfo/BinaryLoadFile.h"
#include "debuginfo/CodeBuffer.h"
#include "debuginfo/ExpressionType.h"
#include "debuginfo/TextLoadFile.h"
#include "foundation/HException.h"
#include "foundation/ObjectSerializer.h"
#include "ide/ui/UiHost.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ide/windows/debug/MemoryDumpModel.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskStyle.h"
#include "ui/widgets/VeskToolBar.h"

#include <QActionGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QSaveFile>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>


namespace {

// The window's size limit before it asks: larger ranges are read only when the user says so.
constexpr std::uint32_t quietSize = 4096;

// The icon is a function rather than a pixmap, because pixmaps need the running application and
// the table is a compile-time constant.
struct RadixEntry
{
    int radix;
    const char *text;
    const char *menuText;
    QPixmap *(*icon)();
};

// The position of an entry is also the index of its action in m_radixActions. The loops over this
// table count to 5, so a new entry needs them changed as well.
constexpr RadixEntry radixEntries[] = {
    {MemoryRadix::Binary, "Binary", "&Binary", iconRadixBinary},
    {MemoryRadix::Octal, "Octal", "&Octal", iconRadixOctal},
    {MemoryRadix::UnsignedDecimal, "Unsigned Decimal", "&Unsigned Decimal", iconRadixDecimal},
    {MemoryRadix::SignedDecimal, "Signed Decimal", "&Signed Decimal", iconSigned},
    {MemoryRadix::Hexadecimal, "Hexadecimal", "&Hexadecimal", iconRadixHex},
};

// Sizes are in bytes, while the texts speak of bits.
struct WidthEntry
{
    int size;
    const char *text;
    const char *menuText;
    QPixmap *(*icon)();
};

// Shares its indexes with m_widthActions; the loops over it count to 3.
constexpr WidthEntry widthEntries[] = {
    {1, "8 Bits", "&8 Bits", iconWidth8},
    {2, "16 Bits", "1&6 Bits", iconWidth16},
    {4, "32 Bits", "&32 Bits", iconWidth32},
};

struct MoveEntry
{
    const char *text;
    const char *tip;
    QPixmap *(*icon)();
};

// The order matters: the constructor connects m_move[0] to [3] to the line up, line down, size up
// and size down slots by position.
constexpr MoveEntry moveEntries[] = {
    {"Move Up One Line", "Move up one line.", iconMoveUp},
    {"Move Down One Line", "Move down one line.", iconMoveDown},
    {"Move Up By Size", "Move up by size bytes.", iconMoveTop},
    {"Move Down By Size", "Move down by size bytes.", iconMoveBottom},
};

// The five transfer formats, in menu order.
struct TransferEntry
{
    const char *menuText;
    const char *extension;
    // Pointers to slots without arguments, which is why each format has its own small save and
    // load method.
    void (MemoryWindow::*save)();
    void (MemoryWindow::*load)();
};

// Both submenus are filled from this table, so their formats come in the same order.
const TransferEntry transferEntries[] = {
    {"Binary File", "bin", &MemoryWindow::saveToBinary, &MemoryWindow::loadFromBinary},
    {"Motorola S-Record File", "srec", &MemoryWindow::saveToSRecord, &MemoryWindow::loadFromSRecord},
    {"Intel Hex File (.hex)", "hex", &MemoryWindow::saveToIntelHex, &MemoryWindow::loadFromIntelHex},
    {"TI Hex File (.txt)", "txt", &MemoryWindow::saveToTIHex, &MemoryWindow::loadFromTIHex},
    {"Hex File (.lst)", "lst", &MemoryWindow::saveToHex, &MemoryWindow::loadFromHex},
};

// Any other extension gets the HexBuffer, which is how "lst" is served. "bin" must not come here:
// saveToBinary() writes its file itself.
std::unique_ptr<CodeBuffer> makeWriter(const QString &extension, const QByteArray &file)
{
    if (extension == QLatin1String("srec"))
        return std::make_unique<SRecordBuffer>(file.constData());
    if (extension == QLatin1String("hex"))
        return std::make_unique<IntelHexBuffer>(file.constData());
    if (extension == QLatin1String("txt"))
        return std::make_unique<TIHexBuffer>(file.constData());
    return std::make_unique<HexBuffer>(file.constData());
}

// Unlike makeWriter() this knows "bin" too; "lst" is again what remains at the end.
std::unique_ptr<LoadFileInterface> makeReader(const QString &extension, const QByteArray &file)
{
    if (extension == QLatin1String("bin"))
        return std::make_unique<BinaryLoadFile>(file.constData());
    if (extension == QLatin1String("srec"))
        return std::make_unique<SRecordLoadFile>(file.constData());
    if (extension == QLatin1String("hex"))
        return std::make_unique<IntelHexLoadFile>(file.constData());
    if (extension == QLatin1String("txt"))
        return std::make_unique<TIHexLoadFile>(file.constData());
    return std::make_unique<HexLoadFile>(file.constData());
}

// No padding: 4096 becomes 0x1000.
QString hex(std::uint64_t value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

} // namespace

// The signals go out before the base class edits the text, so a directly connected slot still sees
// the old text.
void MemoryWindowLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete)
        emit deletePressed();
    else if (event->key() == Qt::Key_Backspace)
        emit backspacePressed();
    VeskLineEdit::keyPressEvent(event);
}

MemoryWindowListView::MemoryWindowListView(QWidget *parent) : QTableView(parent)
{
    // The font is set before the row height below is taken from its metrics. The hint and fixed
    // pitch ask for a typewriter face where Courier New is missing.
    QFont font(QStringLiteral("Courier New"), 8);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    setFont(font);
    setShowGrid(false);
    setWordWrap(false);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked);
    verticalHeader()->hide();
    // Rows of one height: the view places them without asking the model for sizes.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
}

// Column 0 is the address, 1 to valueColumns are the values, and the one after them is the ASCII
// text. Each width is the wider of the header and the longest cell text, plus padding.
void MemoryWindowListView::setColumnWidths(int valueColumns, int cellWidth, bool ascii)
{
    const QFontMetrics m = fontMetrics();
    const int pad = 8;
    const QFontMetrics header = horizontalHeader()->fontMetrics();
    setColumnWidth(0, std::max(m.horizontalAdvance(QStringLiteral("0x00000000")), header.horizontalAdvance(QStringLiteral("Address"))) + pad);
    // One character more than the cell width, for the blank in front of each value. A width of 2
    // measures "000" against the header's "+000".
    const int cell = std::max(m.horizontalAdvance(QString(cellWidth + 1, QLatin1Char('0'))), header.horizontalAdvance(QStringLiteral("+000"))) + pad;
    for (int i = 1; i <= valueColumns; ++i)
        setColumnWidth(i, cell);
    // Without the ASCII text there is no column at this index to size.
    if (ascii)
        setColumnWidth(valueColumns + 1,
                       std::max(m.horizontalAdvance(QString(valueColumns, QLatin1Char('W'))), header.horizontalAdvance(QStringLiteral("ASCII"))) + pad);
}

MemoryWindow::MemoryWindow(QWidget *parent, int number)
    : DisplayWindow(parent, "$ide_memory_window"), m_number(number), m_model(new MemoryDumpModel(this)),
      m_list(new MemoryWindowListView(this))
{

    m_radixGroup = new QActionGroup(this);
    // Exclusive, so checking one radix unchecks the one before.
    m_radixGroup->setExclusive(true);
    for (int i = 0; i < 5; ++i) {
        const RadixEntry &e = radixEntries[i];
        m_radixActions[i] = new VeskAction(QLatin1String(e.text), QIcon(*e.icon()), QLatin1String(e.menuText),
                                           QKeySequence(), this, e.text, true);
        m_radixGroup->addAction(m_radixActions[i]);
    }
    m_widthGroup = new QActionGroup(this);
    m_widthGroup->setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        const WidthEntry &e = widthEntries[i];
        m_widthActions[i] = new VeskAction(QLatin1String(e.text), QIcon(*e.icon()), QLatin1String(e.menuText),
                                           QKeySequence(), this, e.text, true);
        m_widthGroup->addAction(m_widthActions[i]);
    }
    for (int i = 0; i < 4; ++i) {
        const MoveEntry &e = moveEntries[i];
        m_move[i] = new VeskAction(QLatin1String(e.text), QIcon(*e.icon()), QLatin1String(e.text), QKeySequence(),
                                   this, e.text);
        m_move[i]->setStatusTip(QLatin1String(e.tip));
        // The move buttons stay disabled until updateDump() has a connected target.
        m_move[i]->setEnabled(false);
    }
    QAction *exportAction = new QAction(QStringLiteral("Export To Binary Editor"), this);
    connect(exportAction, &QAction::triggered, this, &MemoryWindow::exportToBinary);
    QList<QAction *> saves, loads;
    for (const TransferEntry &e : transferEntries) {
        QAction *save = new QAction(QLatin1String(e.menuText), this);
        connect(save, &QAction::triggered, this, e.save);
        saves << save;
    }
    for (const TransferEntry &e : transferEntries) {
        QAction *load = new QAction(QLatin1String(e.menuText), this);
        connect(load, &QAction::triggered, this, e.load);
        loads << load;
    }
    // (with Export To Binary Editor: what needs a connected target's memory)
    m_transferActions = QList<QAction *>{exportAction} + saves + loads;
    m_autoEvaluate = new QAction(QStringLiteral("Auto Evaluate"), this);
    m_autoEvaluate->setObjectName(QStringLiteral("Auto Evaluate"));
    m_autoEvaluate->setCheckable(true);
    m_accessByWidth = new QAction(QStringLiteral("Access Memory By Display Width"), this);
    m_accessByWidth->setObjectName(QStringLiteral("Access Memory By Display Width"));
    m_accessByWidth->setCheckable(true);
    m_setColumns = new QAction(QStringLiteral("Set Number of Columns..."), this);
    m_setColumns->setObjectName(QStringLiteral("Set Columns"));

    m_menu = new VeskPopupMenu(this);
    for (VeskAction *a : m_radixActions)
        m_menu->addAction(a);
    m_menu->insertSeparator();
    for (VeskAction *a : m_widthActions)
        m_menu->addAction(a);
    m_menu->insertSeparator();
    m_menu->addAction(m_autoEvaluate);
    m_menu->addAction(m_setColumns);
    m_menu->addAction(m_accessByWidth);
    m_menu->insertSeparator();
    m_menu->addAction(exportAction);
    QMenu *saveMenu = m_menu->addMenu(QStringLiteral("&Save As"));
    saveMenu->addActions(saves);
    QMenu *loadMenu = m_menu->addMenu(QStringLiteral("&Load From"));
    loadMenu->addActions(loads);

    // The model comes first, because the columns whose widths setupColumns() sets exist only
    // through it.
    m_list->setModel(m_model);
    setupColumns();

    m_toolBar = new QToolBar(QStringLiteral("Memory Window Toolbar %1").arg(m_number), this);
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(16, 16));
    VeskStyle::setFrameless(m_toolBar);
    // Without a debugger or without named address spaces no box is made, and addressSpace() then
    // answers with an empty name.
    const QStringList spaces = theDebugger ? theDebugger->addressSpaces() : QStringList();
    if (!spaces.isEmpty()) {
        m_toolBar->addWidget(new QLabel(QStringLiteral(" Memory:"), m_toolBar));
        m_spaces = new QComboBox(m_toolBar);
        m_spaces->setEditable(false);
        m_spaces->addItems(spaces);
        m_toolBar->addWidget(m_spaces);
        // activated is sent for a choice by the user and not for setCurrentIndex(), so
        // setAddressSpace() does not evaluate by itself.
        connect(m_spaces, QOverload<int>::of(&QComboBox::activated), this, [this](int) { evaluate(); });
    }
    auto *addressLabel = new QLabel(QStringLiteral("  Address:"), m_toolBar);
    m_address = new MemoryWindowLineEdit(m_toolBar);
    addressLabel->setFocusProxy(m_address);
    m_toolBar->addWidget(addressLabel);
    m_toolBar->addWidget(m_address);
    auto *sizeLabel = new QLabel(QStringLiteral("  Size:"), m_toolBar);
    m_size = new MemoryWindowLineEdit(m_toolBar);
    sizeLabel->setFocusProxy(m_size);
    m_toolBar->addWidget(sizeLabel);
    m_toolBar->addWidget(m_size);
    m_toolBar->addSeparator();

    // The menu shares its actions with the context menu, so the check marks agree. With a delayed
    // popup a plain click does not open the menu; the clicked connections below do that.
    auto makeMenuButton = [this](QActionGroup *group) {
        auto *button = new QToolButton(m_toolBar);
        button->setAutoRaise(true);
        auto *menu = new VeskPopupMenu(this);
        menu->addActions(group->actions());
        button->setMenu(menu);
        button->setPopupMode(QToolButton::DelayedPopup);
        m_toolBar->addWidget(button);
        return button;
    };
    m_radixButton = makeMenuButton(m_radixGroup);
    m_widthButton = makeMenuButton(m_widthGroup);
    m_toolBar->addSeparator();
    m_evaluateButton = new QToolButton(m_toolBar);
    m_evaluateButton->setAutoRaise(true);
    m_evaluateButton->setIcon(QIcon(*iconEvaluate()));
    m_evaluateButton->setToolTip(QStringLiteral("Evaluate"));
    m_evaluateButton->setEnabled(false);
    m_toolBar->addWidget(m_evaluateButton);
    m_toolBar->addSeparator();
    for (VeskAction *a : m_move)
        m_toolBar->addAction(a);

    auto *layout = newPaneLayout(this, 2);
    layout->addWidget(m_toolBar, 0);
    layout->addWidget(m_list, 100);

    connect(m_address, &QLineEdit::returnPressed, this, &MemoryWindow::evaluate);
    connect(m_size, &QLineEdit::returnPressed, this, &MemoryWindow::evaluate);
    connect(m_move[0], &VeskAction::activated, this, &MemoryWindow::buttonSmallJumpUpPressed);
    connect(m_move[1], &VeskAction::activated, this, &MemoryWindow::buttonSmallJumpDownPressed);
    connect(m_move[2], &VeskAction::activated, this, &MemoryWindow::buttonBigJumpUpPressed);
    connect(m_move[3], &VeskAction::activated, this, &MemoryWindow::buttonBigJumpDownPressed);
    connect(m_evaluateButton, &QToolButton::pressed, this, &MemoryWindow::evaluate);
    for (int i = 0; i < 5; ++i) {
        const int radix = radixEntries[i].radix;
        // toggled also reports the action that loses its check, hence the test of on. Unlike
        // triggered, it fires for setChecked() from code too.
        connect(m_radixActions[i], &QAction::toggled, this, [this, radix](bool on) {
            if (on)
                radixSelected(radix);
        });
    }
    for (int i = 0; i < 3; ++i) {
        const int size = widthEntries[i].size;
        connect(m_widthActions[i], &QAction::toggled, this, [this, size](bool on) {
            if (on)
                sizeInBytesSelected(size);
        });
    }
    connect(m_setColumns, &QAction::triggered, this, &MemoryWindow::setNumColumnsClicked);
    connect(m_radixButton, &QToolButton::clicked, this, &MemoryWindow::displayBaseMenu);
    connect(m_widthButton, &QToolButton::clicked, this, &MemoryWindow::displayWidthMenu);
    connect(m_model, &MemoryDumpModel::readFailed, this, [this](const QString &text) { statusMessage(text, true); });
    connect(m_model, &MemoryDumpModel::editRefused, this, [this](const QString &text) { statusMessage(text, true); });
    // Queued, so the range is set anew after the model's setData() has returned and not in the
    // middle of the edit.
    connect(m_model, &MemoryDumpModel::written, this, &MemoryWindow::updateDump, Qt::QueuedConnection);
    setFocusProxy(m_list);
}

// updateDisplay() registers this window with the host, which would otherwise keep a pointer to a
// deleted one.
MemoryWindow::~MemoryWindow()
{
    if (uiHost()->isCurrentMemoryWindow(this))
        uiHost()->setCurrentMemoryWindow(nullptr);
}

QString MemoryWindow::addressText() const
{
    return m_address->text();
}

void MemoryWindow::setAddressText(const QString &text)
{
    m_address->setText(text);
}

QString MemoryWindow::sizeText() const
{
    return m_size->text();
}

void MemoryWindow::setSizeText(const QString &text)
{
    m_size->setText(text);
}

QString MemoryWindow::addressSpace() const
{
    return m_spaces ? m_spaces->currentText() : QString();
}

// A name that is not in the list leaves the choice as it was, and the memory is not read again
// here.
void MemoryWindow::setAddressSpace(const QString &space)
{
    if (!m_spaces)
        return;
    const int index = m_spaces->findText(space, Qt::MatchExactly);
    if (index >= 0)
        m_spaces->setCurrentIndex(index);
}

int MemoryWindow::autoEvaluate() const
{
    return m_autoEvaluate->isChecked() ? 1 : 0;
}

void MemoryWindow::setAutoEvaluate(int on)
{
    m_autoEvaluate->setChecked(on != 0);
}

// Null for a radix without an entry; radixSelected() relies on that.
QAction *MemoryWindow::radixAction(int radix) const
{
    for (int i = 0; i < 5; ++i)
        if (radixEntries[i].radix == radix)
            return m_radixActions[i];
    return nullptr;
}

// Null for a size without an entry, which sizeInBytesSelected() checks.
QAction *MemoryWindow::widthAction(int size) const
{
    for (int i = 0; i < 3; ++i)
        if (widthEntries[i].size == size)
            return m_widthActions[i];
    return nullptr;
}

QString MemoryWindow::caption() const
{
    return QStringLiteral("Memory %1").arg(m_number);
}

// Needs the debugger, a session and a stopped frame together, so a session without such a frame
// counts as not connected here.
bool MemoryWindow::isConnected() const
{
    DebugSessionInterface *session = debugSessionInterface();
    return theDebugger && session && session->stoppedFrame();
}

// Every failure ends in 0: empty text, no debugger, a refused expression, an exception or a value
// that is not numeric. Exceptions are also reported in the status message, so callers need not
// handle them.
std::uint64_t MemoryWindow::evaluateExpression(const QString &text)
{
    if (text.trimmed().isEmpty() || !theDebugger)
        return 0;
    DebugSessionInterface *session = debugSessionInterface();
    ExpressionType value(std::int64_t(0), 4);
    // Evaluated for its value only: "p++" in an edit must not move p at every refill.
    try {
        // The frame may be null when there is no session, and the evaluation is still tried.
        if (!theDebugger->evaluateAddressReadOnly(
                EvaluationContext{session ? session->stoppedFrame() : nullptr, QString(), 0}, text, value))
            return 0;
    } catch (const ParserException &e) {
        statusMessage(e.message(), true);
        return 0;
    } catch (const HException &e) {
        statusMessage(QString::fromStdString(e.message()), true);
        return 0;
    }
    return value.isNumeric() ? value.toUnsigned() : 0;
}

// The caller must have made sure that theDebugger exists. A limit of 0 means that the address lies
// in no valid memory. 4096 bytes pass without a question, 4097 ask, and both Enter and Escape then
// mean No.
bool MemoryWindow::checkRange(std::uint32_t address, std::uint32_t size)
{
    if (theDebugger->addressSpaceLimit(addressSpace(), address) == 0) {
        VeskMessageBox::information(this, caption(), QStringLiteral("Address not in a valid memory range"),
                                    VeskMessageBox::Ok);
        return false;
    }
    if (size <= quietSize)
        return true;
    return VeskMessageBox::warning(this, caption(), QStringLiteral("Size to display is big - are you sure you want to do this?"),
                                   VeskMessageBox::Yes,
                                   VeskMessageBox::No | VeskMessageBox::Default | VeskMessageBox::Escape) ==
           VeskMessageBox::Yes;
}

// Takes numbers and writes them into the fields, address in hex and size in decimal, so a later
// Evaluate starts from the same range. When the range is refused, the fields and the old range
// stay.
void MemoryWindow::showMemory(std::uint32_t address, std::uint32_t size)
{
    if (!theDebugger || !checkRange(address, size))
        return;
    setAddressText(QStringLiteral("0x") + QString::number(address, 16));
    setSizeText(QString::number(size));
    m_start = address;
    m_length = size;
    updateDump();
}

// Keeps the expressions as given, so they can be evaluated again later, for example by Auto
// Evaluate.
void MemoryWindow::showExpressions(const QString &address, const QString &size)
{
    setAddressText(address);
    setSizeText(size);
    evaluate();
}

void MemoryWindow::evaluate()
{
    if (!isConnected()) {
        reset();
        return;
    }
    // The 64-bit result is cut to its low 32 bits: 0x100000010 becomes 0x10.
    const std::uint32_t address = std::uint32_t(evaluateExpression(addressText()));
    const std::uint32_t size = std::uint32_t(evaluateExpression(sizeText()));
    if (!checkRange(address, size))
        return;
    // Stored after the check, so a refused range leaves the one on display in force.
    m_start = address;
    m_length = size;
    updateDump();
}

void MemoryWindow::updateDump()
{
    if (!isConnected()) {
        reset();
        return;
    }
    m_evaluateButton->setEnabled(true);
    for (VeskAction *a : m_move)
        a->setEnabled(true);
    // Nothing is read yet: the model reads a page when the view asks for its rows. The access mode
    // is taken from the action each time, so a changed check mark takes effect with the next call.
    m_model->setRange(addressSpace(), m_start, m_length, m_accessByWidth->isChecked());
}

// With Auto Evaluate off, the address found earlier is read again even if its expression would now
// give another one. A length of 0 means nothing was evaluated to a size yet, so the fields are
// tried.
void MemoryWindow::updateDisplay()
{
    if (!isConnected()) {
        reset();
        return;
    }
    if (m_autoEvaluate->isChecked() || m_length == 0)
        evaluate();
    else
        updateDump();
    // Registered after the connection test, so an unconnected window does not become the current
    // one.
    uiHost()->setCurrentMemoryWindow(this);
}

void MemoryWindow::reset()
{
    // Otherwise the first read after a reconnect would be compared with values from before it.
    m_model->forgetPrevious();
    m_model->clear();
    m_evaluateButton->setEnabled(false);
    // The fields, m_start and m_length are left alone, so the range can be shown again once a
    // target is connected.
    for (VeskAction *a : m_move)
        a->setEnabled(false);
}

// Shifts the range without touching the address field, so the next evaluate() returns to the typed
// address.
void MemoryWindow::move(std::int64_t by)
{
    if (addressText().isEmpty() || !theDebugger)
        return;
    // The cast makes a negative step work modulo 2^32: 0x1000 with -16 adds 0xfffffff0 and gives
    // 0xff0. A step that wraps past either end is then judged by the limit test below like any
    // other address.
    const std::uint32_t start = m_start + std::uint32_t(by);
    if (theDebugger->addressSpaceLimit(addressSpace(), start) == 0)
        return;
    m_start = start;
    updateDump();
}

void MemoryWindow::buttonSmallJumpUpPressed()
{
    // One line is columns times bytes per value: 8 columns of 2 bytes move by 16.
    move(-std::int64_t(m_numColumns) * m_dataSize);
}

void MemoryWindow::buttonSmallJumpDownPressed()
{
    move(std::int64_t(m_numColumns) * m_dataSize);
}

void MemoryWindow::buttonBigJumpUpPressed()
{
    // Widened before the minus, because negating the unsigned length would give a large positive
    // step.
    move(-std::int64_t(m_length));
}

void MemoryWindow::buttonBigJumpDownPressed()
{
    move(std::int64_t(m_length));
}

void MemoryWindow::setupColumns()
{
    int columns = 0, width = 0;
    if (memoryCellLayout(m_dataSize, m_radix, columns, width)) {
        m_cellWidth = width;
        // A count of 0 asks for the default of the layout. Once set, by default or by the user,
        // the count survives later changes of radix and width.
        if (m_numColumns == 0)
            m_numColumns = columns;
    }
    // A stored count out of the table's reach is held to 1 to 64 columns.
    m_numColumns = std::clamp(m_numColumns, 1, 64);
    m_model->setFormat(m_dataSize, m_radix, m_numColumns, m_cellWidth);
    // After setFormat(), so that the widths go to the columns of the new format. The ASCII column
    // belongs to single bytes.
    m_list->setColumnWidths(m_numColumns, m_cellWidth, m_dataSize == 1);
}

void MemoryWindow::radixSelected(int radix)
{
    m_radix = radix;
    QAction *action = radixAction(radix);
    if (!action)
        return;
    // If the action was not checked yet, this sends toggled and enters this method once more. The
    // action is checked by then, so the inner call sends nothing and the recursion ends.
    action->setChecked(true);
    m_radixButton->setIcon(action->icon());
    // The previous values are kept here, as a new radix changes how values are printed and not
    // what they are.
    setupColumns();
    updateDump();
}

void MemoryWindow::sizeInBytesSelected(int size)
{
    m_dataSize = size;
    if (QAction *action = widthAction(size)) {
        action->setChecked(true);
        m_widthButton->setIcon(action->icon());
        setupColumns();
    }
    // Values remembered at the old width cannot be compared: the byte at an address and the 32-bit
    // value at the same address differ without any change in memory.
    m_model->forgetPrevious();
    updateDump();
}

void MemoryWindow::setNumColumnsClicked()
{
    bool ok = false;
    // The dialog's limits are the same 1 to 64 that setupColumns() enforces.
    const int columns = QInputDialog::getInt(this, QStringLiteral("number columns"), QStringLiteral("num cols"),
                                             m_numColumns, 1, 64, 1, &ok);
    if (!ok || columns == 0)
        return;
    m_numColumns = columns;
    setupColumns();
    m_model->forgetPrevious();
    updateDump();
}

void MemoryWindow::displayBaseMenu()
{
    // Opens on a plain click, which the delayed popup would not do.
    m_radixButton->showMenu();
}

void MemoryWindow::displayWidthMenu()
{
    m_widthButton->showMenu();
}

void MemoryWindow::contextMenuEvent(QContextMenuEvent *event)
{
    m_menu->clearAccelerators();
    const bool connected = isConnected();
    // Set at each opening, because the target may have stopped or gone since the last one.
    for (QAction *a : m_transferActions)
        a->setEnabled(connected);
    m_menu->exec(event->globalPos());
    event->accept();
    // Runs after whatever was chosen. It applies a toggled Access Memory By Display Width, which
    // has no connection of its own, and shows bytes that a load from the menu wrote to the target.
    updateDump();
}

// Walks through all rows, so it makes the model read the whole range and not just the part on
// screen.
QString MemoryWindow::contentsText() const
{
    QStringList rows;
    const int columns = m_model->columnCount();
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QString row = QStringLiteral("%1").arg(m_model->rowAddress(r), 8, 16, QLatin1Char('0'));
        for (int c = 1; c <= m_model->valueColumns(); ++c)
            row += m_model->index(r, c).data().toString();
        // One column beyond the address and the values means that the ASCII column is there, in
        // last place.
        if (columns > m_model->valueColumns() + 1)
            row += QStringLiteral("  ") + m_model->index(r, columns - 1).data().toString();
        rows << row;
    }
    return rows.join(QLatin1Char('\n'));
}

void MemoryWindow::save(QDomDocument &document, QDomElement &element)
{
    QDomElement child;
    saveObject(document, element, this, child, "MemoryWindow");
}

void MemoryWindow::load(QDomDocument &, QDomElement &element)
{
    QDomElement first = element.firstChildElement();
    if (!first.isNull())
        restoreObject(first, this);
    // Restoring sets the members; these calls bring the check marks, button icons and columns in
    // line with them. Without a saved element they apply the values the window already has.
    sizeInBytesSelected(m_dataSize);
    radixSelected(m_radix);
}

// File transfer ------------------------------------------------------------------------------------

QString MemoryWindow::chooseSaveFile(const QString &extension)
{
    // Cancelling gives an empty name, which saveFileName() passes on to its callers as the sign to
    // stop.
    return QFileDialog::getSaveFileName(this, QStringLiteral("Choose a file"), QString(),
                                        QStringLiteral("*.") + extension);
}

QString MemoryWindow::chooseOpenFile(const QString &extension)
{
    // An empty name, on cancel, makes loadFrom() return.
    return QFileDialog::getOpenFileName(this, QStringLiteral("Choose a file"), QString(),
                                        QStringLiteral("*.") + extension);
}

QString MemoryWindow::saveFileName(const QString &extension)
{
    QString name = chooseSaveFile(extension);
    if (name.isEmpty())
        return QString();
    // Looks at the file name alone, so a dot in a folder name does not count. "dump" becomes
    // "dump.srec", while "dump.v1" stays as typed.
    if (!QFileInfo(name).fileName().contains(QLatin1Char('.')))
        name += QLatin1Char('.') + extension;
    const QFileInfo info(name);
    // Tests the name with its extension added, as that is the file to be written.
    if (info.exists() && !info.isWritable()) {
        VeskMessageBox::warning(this, info.fileName() + QStringLiteral(" read-only"),
                                name + QStringLiteral("\n\nThis file exists and is not writable. Please use a different filename.\n"),
                                VeskMessageBox::Ok);
        return QString();
    }
    // An existing writable file is replaced.
    return name;
}

// True means that bytes holds m_length bytes. An empty range succeeds without a read, so saving it
// writes a file with no data; a missing debugger fails without a message, a failed read after
// showing one.
bool MemoryWindow::readRange(std::vector<std::uint8_t> &bytes)
{
    bytes.assign(m_length, 0);
    if (!theDebugger)
        return false;
    if (bytes.empty())
        return true;
    try {
        theDebugger->readMemoryBlock(addressSpace(), m_start, m_length, bytes.data());
    } catch (const HException &e) {
        VeskMessageBox::warning(this, caption(), QString::fromStdString(e.message()), VeskMessageBox::Ok);
        return false;
    }
    return true;
}

void MemoryWindow::exportToBinary()
{
    std::vector<std::uint8_t> bytes;
    if (!readRange(bytes))
        return;
    // QByteArray copies the bytes, so the vector may go out of scope afterwards.
    if (EditorsInterface *editors = editorsInterface())
        editors->newBinaryDocument(QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())));
}

void MemoryWindow::saveToBinary()
{
    // The name is asked for before the memory is read, so a cancelled dialog costs no target
    // access.
    const QString name = saveFileName(QStringLiteral("bin"));
    if (name.isEmpty())
        return;
    std::vector<std::uint8_t> bytes;
    if (!readRange(bytes))
        return;
    // QSaveFile writes to a temporary file and replaces the target at commit(), so a failed write
    // leaves an existing file as it was.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size()) ||
        !file.commit()) {
        VeskMessageBox::warning(this, caption(), QStringLiteral("Could not write ") + name, VeskMessageBox::Ok);
        return;
    }
    // The last two texts go in with one arg() call, so a file name that contains something like %1
    // is not taken for a placeholder.
    statusMessage(QStringLiteral("Saved %1 bytes from %2 to %3").arg(m_length).arg(hex(m_start), name), false);
}

void MemoryWindow::saveToSRecord()
{
    saveAs(QStringLiteral("srec"));
}

void MemoryWindow::saveToHex()
{
    // "lst" has no branch of its own in makeWriter() and takes the default there.
    saveAs(QStringLiteral("lst"));
}

void MemoryWindow::saveToIntelHex()
{
    saveAs(QStringLiteral("hex"));
}

void MemoryWindow::saveToTIHex()
{
    saveAs(QStringLiteral("txt"));
}

void MemoryWindow::saveAs(const QString &extension)
{
    const QString name = saveFileName(extension);
    if (name.isEmpty())
        return;
    std::vector<std::uint8_t> bytes;
    if (!readRange(bytes))
        return;
    std::unique_ptr<CodeBuffer> writer = makeWriter(extension, QFile::encodeName(name));
    // The start address is given before the first byte; the bytes then follow in order.
    writer->setAddress(m_start);
    for (std::uint8_t b : bytes)
        writer->putByte(b);
    writer->finish(0);
    // Asked after finish(), so a failure while ending the file is reported as well.
    if (!writer->ok()) {
        VeskMessageBox::warning(this, caption(), QStringLiteral("Could not write ") + name, VeskMessageBox::Ok);
        return;
    }
    statusMessage(QStringLiteral("Saved %1 bytes from %2 to %3").arg(m_length).arg(hex(m_start), name), false);
}

void MemoryWindow::loadFromBinary()
{
    // Loading a binary file shares the common path, whereas saving one has its own.
    loadFrom(QStringLiteral("bin"));
}

void MemoryWindow::loadFromSRecord()
{
    loadFrom(QStringLiteral("srec"));
}

void MemoryWindow::loadFromHex()
{
    loadFrom(QStringLiteral("lst"));
}

void MemoryWindow::loadFromIntelHex()
{
    loadFrom(QStringLiteral("hex"));
}

void MemoryWindow::loadFromTIHex()
{
    loadFrom(QStringLiteral("txt"));
}

// Reads the file through the matching reader and writes its sections to the chosen address space.
// An HException from either side ends the load with a message.
void MemoryWindow::loadFrom(const QString &extension)
{
    const QString name = chooseOpenFile(extension);
    if (name.isEmpty() || !theDebugger)
        return;
    try {
        std::unique_ptr<LoadFileInterface> reader = makeReader(extension, QFile::encodeName(name));
        // A file without addresses is placed at the start of the shown range. This has to be set
        // before the sections are fetched.
        if (!reader->hasAddresses())
            reader->setLoadAddress(m_start);
        LoadFileSections &sections = reader->sections();
        // Start values that leave low above high unless a section with bytes is found.
        std::uint64_t low = ~0ull, high = 0;
        for (const auto &s : sections.main) {
            // An empty section must not stretch the reported span with its address.
            if (!s->size())
                continue;
            low = std::min<std::uint64_t>(low, s->address());
            // Computed in 64 bits, so a section ending at the top of the 32-bit space gives
            // 0x100000000 and not 0.
            high = std::max<std::uint64_t>(high, std::uint64_t(s->address()) + s->size());
        }
        if (low > high) {
            statusMessage(name + QStringLiteral(" holds no bytes"), false);
            return;
        }
        // Files with addresses go to their own addresses, whatever range the window shows.
        const QString span = QStringLiteral("%1 to %2").arg(hex(low), hex(high - 1));
        // Each section is written on its own and gaps between them stay untouched. Sections of 16
        // bytes at 0x100 and 0x200 are reported as 0x100 to 0x20f, though the bytes between are
        // not written. If a write throws, the sections before it have already reached the target.
        for (const auto &s : sections.main)
            if (s->size())
                theDebugger->writeMemory(addressSpace(), s->address(), s->size(), s->data());
        statusMessage(QStringLiteral("Loaded %1 from %2").arg(span, name), false);
    } catch (const HException &e) {
        VeskMessageBox::warning(this, caption(), QString::fromStdString(e.message()), VeskMessageBox::Ok);
    }
}
