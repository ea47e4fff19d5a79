#include "ide/windows/debug/SymbolsWindow.h"

#include "debuginfo/ObjectFileInterface.h"
#include "editors/codeedit/LineBreakpoints.h"
#include "editors/veskedit/VeskCodeEditHost.h"
#include "foundation/Path.h"
#include "foundation/PropertyClass.h"
#include "foundation/PropertyValueList.h"
#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/debug/DebugWindowSupport.h"
#include "ide/windows/debug/SymbolListModel.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/options/PropertiesWindowInterface.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskStyle.h"
#include "ui/widgets/VeskToolBar.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

struct ActionRow
{
    const char *text, *menuText, *name, *statusTip, *whatsThis;
    QPixmap *(*icon)() = nullptr;
};

// Grouping actions in grouping index order (Section, Source File, Type, Alphabetically).
const ActionRow groupRows[4] = {
    {"Group By Section", "Group By &Section", "SymbolBrowserGroupBySection",
     "Displays symbols grouped by the section they are defined in",
     "<b>Group By Section</b><p>Displays symbols grouped by the section they are defined in.", iconGroupBySection},
    {"Group By Source File", "Group By Source &File", "SymbolBrowserGroupByFile",
     "Displays symbols grouped by the file they are defined in",
     "<b>Group By Source File</b><p>Displays symbols grouped by the file they are defined in.", iconGrouping},
    {"Group By Type", "Group By &Type", "SymbolBrowserGroupByType", "Displays symbols grouped by their type",
     "<b>Group By Type</b><p>Displays symbols grouped by their type.", iconSymbolGroupByType},
    {"Sort Alphabetically", "Sort &Alphabetically", "SymbolBrowserSortAlphabetically",
     "Displays symbols sorted on their name", "<b>Sort Alphabetically</b><p>Displays symbols sorted on their name.",
     iconSortAlphabetically},
};

// Column actions in the order Value, Range, Size, Section, Type.
const ActionRow columnRows[5] = {
    {"Value", "&Value", "SymbolBrowserValueColumn", "Displays the symbol value field.",
     "<b>Value</b><p>Displays the symbol value field."},
    {"Range", "&Range", "SymbolBrowserRangeColumn",
     "Displays the range of values of the data item addressed by the symbol",
     "<b>Range</b><p>Displays the range of values of the data item addressed by the symbol."},
    {"Size", "Si&ze", "SymbolBrowserSizeColumn", "Displays the symbol size field.",
     "<b>Size</b><p>Displays the symbol size field."},
    {"Section", "&Section", "SymbolBrowserSectionColumn", "Displays the symbol section field.",
     "<b>Section</b><p>Displays the symbol section field."},
    {"Type", "&Type", "SymbolBrowserDataTypeColumn", "Displays the symbol data type field.",
     "<b>Data Type</b><p>Displays the symbol data type field."},
};

// Defaults of the display settings: Value hidden, Range and Size shown, Section and Type hidden.
const bool columnDefaults[5] = {false, true, true, false, false};

const char *const symbolGroupingKey = "Environment/Symbol Browser/Grouping";
const char *const symbolDisplayKeyStart = "Environment/Symbol Browser/Display";
const char *const symbolFontKey = "Symbol Browser/Font";
// The display settings' names, in the order of the column actions.
const char *const symbolDisplayNames[5] = {"Value", "Range", "Size", "Section", "Data Type"};

// Setting 0 is the grouping, whose entries are the grouping actions' texts in index order; 1 to 5
// the display settings.
PropertyClass *makeSymbolSettingClass(int index)
{
    const QString group = QStringLiteral("Symbol Browser Options");
    if (index == 0) {
        QStringList entries;
        for (const ActionRow &row : groupRows)
            entries << QLatin1String(row.text);
        return new PropertyClass(QLatin1String(symbolGroupingKey), PropertyClass::Enumeration, entries, group,
                                 QStringLiteral("Sort Criteria"),
                                 QStringLiteral("Selects how to sort or group the symbols displayed."), entries[0]);
    }
    const QString name = QLatin1String(symbolDisplayNames[index - 1]);
    return new PropertyClass(QLatin1String(symbolDisplayKeyStart) + QLatin1Char(' ') + name, group,
                             QStringLiteral("%1 Field").arg(name),
                             QStringLiteral("Selects whether the %1 field is displayed.").arg(name),
                             columnDefaults[index - 1] ? 1 : 0, {QStringLiteral("Hide"), QStringLiteral("Show")});
}

EnvironmentPropertyValue *symbolBrowserSetting(int index)
{
    if (!environmentSettings) {
        // No settings object (a bench, say): the values are the program's, made once, kept for the run.
        static std::unique_ptr<PropertyClass> classes[6];
        static std::unique_ptr<EnvironmentPropertyValue> values[6];
        if (!values[index]) {
            classes[index].reset(makeSymbolSettingClass(index));
            values[index] = std::make_unique<EnvironmentPropertyValue>(classes[index].get());
        }
        return values[index].get();
    }
    std::unique_ptr<PropertyClass> definition(makeSymbolSettingClass(index));
    // A window made again finds its settings defined by the first.
    if (EnvironmentPropertyValue *value = environmentSettings->findValue(definition->name()))
        return value;
    return environmentSettings->defineSetting(definition.release());
}

// The symbol properties, made once; several share a name and are told apart by their class.
enum SymbolProperty {
    SymbolName, SymbolValue, SymbolSection, SymbolCodeRange, SymbolDataRange, SymbolCodeAddress, SymbolDataAddress,
    SymbolFileName, SymbolCodeSize, SymbolDataSize, SymbolType
};

const std::vector<std::unique_ptr<PropertyClass>> &symbolPropertyClasses()
{
    static const std::vector<std::unique_ptr<PropertyClass>> classes = makeTextProperties({
        {"name", "Symbol Properties", "(Name)", "The name of the symbol."},
        {"class", "Symbol Properties", "Value", "The value of the symbol."},
        {"section", "Symbol Properties", "Section", "The section that the symbol is defined in."},
        {"class", "Symbol Properties", "Code Range", "The range of the addresses covered by the function symbol."},
        {"class", "Symbol Properties", "Data Range", "The range of the addresses covered by the data symbol."},
        {"class", "Symbol Properties", "Code Address", "The code address of the symbol."},
        {"class", "Symbol Properties", "Data Address", "The data address of the symbol."},
        {"definedin", "Symbol Properties", "File Name", "The file name of the source file the symbol is defined in."},
        {"size", "Symbol Properties", "Code Size", "The size in bytes of the function code."},
        {"size", "Symbol Properties", "Data Size", "The size in bytes of the data item."},
        {"datatype", "Symbol Properties", "Type", "The source-level data type of this symbol."},
    });
    return classes;
}

VeskAction *makeAction(const ActionRow &row, QObject *parent, bool toggle)
{
    auto *action = row.icon ? new VeskAction(QString::fromLatin1(row.text), QIcon(*row.icon()),
                                             QString::fromLatin1(row.menuText), QKeySequence(), parent, row.name,
                                             toggle)
                            : new VeskAction(QString::fromLatin1(row.text), QString::fromLatin1(row.menuText),
                                             QKeySequence(), parent, row.name, toggle);
    action->setStatusTip(QString::fromLatin1(row.statusTip));
    action->setWhatsThis(QString::fromLatin1(row.whatsThis));
    return action;
}

} // namespace

SymbolsWindow::SymbolsWindow(QWidget *parent) : DisplayWindow(parent, "$ide_symbols_window")
{
    m_printFont = QFont(QStringLiteral("Courier New"), 10);
    m_printFont.setFamilies({QStringLiteral("Courier New"), QStringLiteral("courier")});
    m_printFont.setStyleHint(QFont::TypeWriter);
    m_printFont.setFixedPitch(true);
    m_printFont.setPointSize(8);

    for (int i = 0; i < 6; ++i) {
        EnvironmentPropertyValue *value = symbolBrowserSetting(i);
        (i == 0 ? m_groupingSetting : m_displaySettings[i - 1]) = value;
        registerEnvironmentProperty(QStringLiteral("Environment"), value);
    }

    m_goToDefinition = new VeskAction(QStringLiteral("Go To Definition"), QIcon(*iconGoToDefinition()),
                                      QStringLiteral("Go To &Definition"), QKeySequence(), this,
                                      "SymbolBrowserGoToDefinition");
    m_goToDefinition->setStatusTip(QStringLiteral("Displays a symbol definition"));
    m_goToDefinition->setWhatsThis(
        QStringLiteral("<b>Go To Definition</b><p>Opens the source file and positions the cursor where the symbol is defined."));
    connect(m_goToDefinition, &QAction::triggered, this, &SymbolsWindow::goToDefinition);
    m_locateDisassembly = new VeskAction(QStringLiteral("Go To Disassembly"), QStringLiteral("Locate Disassembly"),
                                         QKeySequence(), this, "SymbolBrowserLocateDisassembly");
    connect(m_locateDisassembly, &QAction::triggered, this, &SymbolsWindow::locateDisassembly);
    symbolPropertyClasses();

    auto *toolBar = new QToolBar(QStringLiteral("Symbols Window Toolbar"), this);
    toolBar->setMovable(false);
    VeskStyle::setFrameless(toolBar);

    // A flat icon button of the tool bar; its menu follows.
    const auto menuButton = [toolBar](const char *name, const char *tip, const char *status, const char *text) {
        auto *button = new QToolButton(toolBar);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoRaise(true);
        button->setToolTip(QString::fromLatin1(tip));
        button->setStatusTip(QString::fromLatin1(status));
        button->setText(QString::fromLatin1(text));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return button;
    };
    m_groupButton = menuButton("group", "Cycle Grouping", "Cycle through the ways the symbols can be grouped", "Group");
    toolBar->addWidget(m_groupButton);

    m_groupGroup = new QActionGroup(this);
    m_groupGroup->setExclusive(true);
    for (int i = 0; i < 4; ++i) {
        m_groupActions[i] = makeAction(groupRows[i], m_groupGroup, true);
        m_groupGroup->addAction(m_groupActions[i]);
    }
    toolBar->addAction(m_goToDefinition);
    toolBar->addSeparator();

    auto *groupMenu = new VeskPopupMenu(this);
    groupMenu->addAction(m_groupActions[1]);
    groupMenu->addAction(m_groupActions[2]);
    groupMenu->addAction(m_groupActions[0]);
    groupMenu->addSeparator();
    groupMenu->addAction(m_groupActions[3]);
    m_groupButton->setMenu(groupMenu);
    m_groupButton->setPopupMode(QToolButton::MenuButtonPopup);

    m_columnsButton = menuButton("columns", "Field Chooser", "Select which fields are displayed", "Fields");
    m_columnsButton->setIcon(QIcon(*iconProperties()));
    toolBar->addWidget(m_columnsButton);

    auto *columnsMenu = new VeskPopupMenu(this);
    for (int i = 0; i < 5; ++i) {
        m_columnActions[i] = makeAction(columnRows[i], this, true);
        columnsMenu->addAction(m_columnActions[i]);
    }
    columnsMenu->addSeparator();
    m_allColumns = makeAction({"All", "&All", "SymbolBrowserAllFields", "Displays all symbol fields.",
                               "<b>All</b><p>Displays all symbol fields."},
                              this, false);
    m_noColumns = makeAction({"None", "&None", "SymbolBrowserNoFields", "Displays no symbol fields.",
                              "<b>None</b><p>Displays no symbol fields."},
                             this, false);
    columnsMenu->addAction(m_allColumns);
    columnsMenu->addAction(m_noColumns);
    m_columnsButton->setMenu(columnsMenu);
    m_columnsButton->setPopupMode(QToolButton::InstantPopup);

    toolBar->addSeparator();
    auto *space = new QWidget(toolBar);
    space->setFixedWidth(2);
    toolBar->addWidget(space);
    m_filter = new QComboBox(toolBar);
    m_filter->setEditable(true);
    m_filter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar->addWidget(m_filter);

    m_model = new SymbolListModel(this);
    m_list = new QTreeView(this);
    // Rows of one height: the view asks the model only for the rows on screen.
    m_list->setUniformRowHeights(true);
    m_list->setModel(m_model);
    m_list->setSortingEnabled(true);
    m_list->header()->setSortIndicatorShown(true);
    m_list->header()->setStretchLastSection(false);
    m_list->setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(m_list, &QTreeView::doubleClicked, this, &SymbolsWindow::goToDefinition);
    connect(m_list, &QTreeView::activated, this, &SymbolsWindow::goToDefinition);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { showProperties(current); });

    auto *layout = newPaneLayout(this, 2);
    layout->addWidget(toolBar, 0);
    layout->addWidget(m_list, 10);

    connect(m_groupActions[0], &QAction::triggered, this, &SymbolsWindow::groupBySection);
    connect(m_groupActions[1], &QAction::triggered, this, &SymbolsWindow::groupBySourceFile);
    connect(m_groupActions[2], &QAction::triggered, this, &SymbolsWindow::groupByType);
    connect(m_groupActions[3], &QAction::triggered, this, &SymbolsWindow::groupByNone);
    connect(m_groupButton, &QToolButton::clicked, this, &SymbolsWindow::cycleGroupByType);
    for (VeskAction *action : m_columnActions)
        connect(action, &QAction::toggled, this, &SymbolsWindow::columnDisplayChanged);
    connect(m_allColumns, &QAction::triggered, this, &SymbolsWindow::allColumns);
    connect(m_noColumns, &QAction::triggered, this, &SymbolsWindow::noColumns);
    connect(m_filter, &QComboBox::editTextChanged, this, &SymbolsWindow::update);

    // The symbols follow the executable (the main window's currentExecutableChanged), not the stops.
    if (DebugSessionInterface *session = debugSessionInterface())
        disconnect(session, &DebugSessionInterface::invalidateDisplayWindows, this, &DisplayWindow::invalidate);

    readColumnActions();
    // Hidden still: both only mark the window, and the first showing builds the list.
    setUpGrouping();
    setUpColumns();
    setFocusProxy(m_list);
    if (environmentSettings) {
        connect(environmentSettings, &EnvironmentSettings::settingChanged, this, &SymbolsWindow::settingChanged);
    } else {
        for (EnvironmentPropertyValue *value : {m_groupingSetting, m_displaySettings[0], m_displaySettings[1],
                                                m_displaySettings[2], m_displaySettings[3], m_displaySettings[4]})
            connect(value, &EnvironmentPropertyValue::changed, this,
                    [this](EnvironmentPropertyValue *v) { settingChanged(v->propertyClass()->name()); });
    }
    setUpFonts();
}

int SymbolsWindow::grouping() const
{
    const PropertyClass *definition = m_groupingSetting->propertyClass();
    const QString text = m_groupingSetting->value();
    return definition->enumerates().indexOf(text.isEmpty() ? definition->defaultValue() : text);
}

void SymbolsWindow::update()
{
    DebugSessionInterface *session = debugSessionInterface();
    m_model->rebuild(session ? session->currentExecutable() : nullptr, m_filter->currentText(), grouping());
    m_list->header()->setSortIndicator(0, Qt::AscendingOrder);
}

void SymbolsWindow::reset()
{
}

void SymbolsWindow::updateDisplay()
{
    update();
}

void SymbolsWindow::setGrouping(int grouping)
{
    {
        const QScopedValueRollback<bool> storing(m_storing, true);
        m_groupingSetting->setValue(grouping);
    }
    setUpGrouping();
}

void SymbolsWindow::groupBySection()
{
    setGrouping(SymbolListModel::GroupBySection);
}

void SymbolsWindow::groupBySourceFile()
{
    setGrouping(SymbolListModel::GroupBySourceFile);
}

void SymbolsWindow::groupByType()
{
    setGrouping(SymbolListModel::GroupByType);
}

void SymbolsWindow::groupByNone()
{
    setGrouping(SymbolListModel::SortAlphabetically);
}

void SymbolsWindow::cycleGroupByType()
{
    // Section, Sort Alphabetically, Source File, Type and back to Section; with none checked (a
    // stored grouping of no entry) Source File.
    if (m_groupActions[SymbolListModel::GroupBySourceFile]->isChecked())
        setGrouping(SymbolListModel::GroupByType);
    else if (m_groupActions[SymbolListModel::GroupByType]->isChecked())
        setGrouping(SymbolListModel::GroupBySection);
    else if (m_groupActions[SymbolListModel::GroupBySection]->isChecked())
        setGrouping(SymbolListModel::SortAlphabetically);
    else
        setGrouping(SymbolListModel::GroupBySourceFile);
}

void SymbolsWindow::setUpGrouping()
{
    // A stored value that is no entry changes nothing here; the list files its symbols flat.
    const int index = grouping();
    if (index >= 0 && index < 4) {
        m_groupActions[index]->setChecked(true);
        m_groupButton->setIcon(m_groupActions[index]->icon());
        // Sections and files open from the root; the kinds and the flat list are not decorated.
        m_list->setRootIsDecorated(index == SymbolListModel::GroupBySection ||
                                   index == SymbolListModel::GroupBySourceFile);
    }
    invalidate();
}

void SymbolsWindow::setUpColumns()
{
    if (m_suppress)
        return;
    bool shown[5];
    for (int i = 0; i < 5; ++i)
        shown[i] = m_displaySettings[i]->boolValue();
    m_model->setOptionalColumns(shown[0], shown[1], shown[2], shown[3], shown[4]);
    // The Name column takes the width the others leave.
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    invalidate();
}

void SymbolsWindow::readColumnActions()
{
    const QScopedValueRollback<bool> suppress(m_suppress, true);
    for (int i = 0; i < 5; ++i)
        m_columnActions[i]->setChecked(m_displaySettings[i]->boolValue());
}

void SymbolsWindow::settingChanged(const QString &key)
{
    if (key == QLatin1String(symbolFontKey)) {
        setUpFonts();
    } else if (m_storing) {
        // The window's own write: the writer sets the list up once it is done.
    } else if (key == QLatin1String(symbolGroupingKey)) {
        setUpGrouping();
    } else if (key.startsWith(QLatin1String(symbolDisplayKeyStart))) {
        readColumnActions();
        setUpColumns();
    }
}

void SymbolsWindow::setUpFonts()
{
    EnvironmentPropertyValue *setting =
        environmentSettings ? environmentSettings->value(EnvironmentSetting::SymbolBrowserFont) : nullptr;
    m_list->setFont(setting ? setting->fontValue(font()) : font());
    m_list->header()->setFont(QApplication::font());
}

void SymbolsWindow::columnDisplayChanged()
{
    if (m_suppress)
        return;
    {
        const QScopedValueRollback<bool> storing(m_storing, true);
        for (int i = 0; i < 5; ++i)
            m_displaySettings[i]->setValue(m_columnActions[i]->isChecked());
    }
    setUpColumns();
}

void SymbolsWindow::setAllColumns(bool shown)
{
    {
        const QScopedValueRollback<bool> suppress(m_suppress, true);
        const QScopedValueRollback<bool> storing(m_storing, true);
        for (int i = 0; i < 5; ++i) {
            m_columnActions[i]->setChecked(shown);
            m_displaySettings[i]->setValue(shown);
        }
    }
    setUpColumns();
}

void SymbolsWindow::allColumns()
{
    setAllColumns(true);
}

void SymbolsWindow::noColumns()
{
    setAllColumns(false);
}

void SymbolsWindow::goToDefinition()
{
    const SymbolInformation *symbol = m_model->symbol(m_list->currentIndex());
    if (symbol && !symbol->fileName().isEmpty())
        veskCodeEditHost()->goToDefinition(Path(symbol->fileName()), symbol->line());
}

void SymbolsWindow::addContextMenuItems(QMenu *menu)
{
    const SymbolInformation *symbol = m_model->symbol(m_list->currentIndex());
    if (!symbol)
        return;
    // The tool bar shares the action: it is enabled again when the menu goes.
    m_goToDefinition->setEnabled(!symbol->fileName().isEmpty());
    connect(menu, &QObject::destroyed, m_goToDefinition, [action = m_goToDefinition] { action->setEnabled(true); });
    menu->addAction(m_goToDefinition);
    menu->addSeparator();
    // The table's actions reach the slots of the same names here: the list has the focus.
    if (QAction *a = namedAction(QStringLiteral("DebugAddToWatch")))
        menu->addAction(a);
    if (QAction *a = namedAction(QStringLiteral("DebugLocateMemory")))
        menu->addAction(a);
    menu->addAction(m_locateDisassembly);
    if (QAction *a = namedAction(QStringLiteral("SetExpressionBreakpoint"))) {
        if (auto *breakpoint = qobject_cast<VeskAction *>(a))
            breakpoint->setMenuTextArgument(QLatin1Char('"') + currentName() + QLatin1Char('"'));
        menu->addAction(a);
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Pr&operties"), this, &SymbolsWindow::properties);
}

VeskPopupMenu *SymbolsWindow::createContextMenu()
{
    if (!m_model->symbol(m_list->currentIndex()))
        return nullptr;
    auto *menu = new VeskPopupMenu(this);
    addContextMenuItems(menu);
    menu->clearAccelerators();
    return menu;
}

void SymbolsWindow::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QModelIndex row = m_list->indexAt(m_list->viewport()->mapFromGlobal(event->globalPos()));
        if (!m_model->symbol(row)) {
            event->accept();
            return;
        }
        m_list->setCurrentIndex(row);
    }
    DisplayWindow::contextMenuEvent(event);
}

QString SymbolsWindow::currentName() const
{
    return m_list->currentIndex().siblingAtColumn(0).data().toString();
}

void SymbolsWindow::addToWatch()
{
    if (const SymbolInformation *symbol = m_model->symbol(m_list->currentIndex()))
        veskCodeEditHost()->addWatch(Path(symbol->fileName()).path(), symbol->line(), currentName());
}

void SymbolsWindow::locateMemory()
{
    if (const SymbolInformation *symbol = m_model->symbol(m_list->currentIndex()))
        veskCodeEditHost()->locateMemory(QStringLiteral("0x") + QString::number(symbol->address(), 16),
                                         QString::number(symbol->size()));
}

void SymbolsWindow::locateDisassembly()
{
    if (const SymbolInformation *symbol = m_model->symbol(m_list->currentIndex()))
        veskCodeEditHost()->locateDisassembly(QStringLiteral("0x") + QString::number(symbol->address(), 16));
}

void SymbolsWindow::setExpressionBreakpoint()
{
    const SymbolInformation *symbol = m_model->symbol(m_list->currentIndex());
    if (LineBreakpoints *breakpoints = lineBreakpoints(); symbol && breakpoints)
        breakpoints->setExpressionBreakpoint(Path(symbol->fileName()).path(), symbol->line(), currentName());
}

void SymbolsWindow::showProperties(const QModelIndex &row)
{
    const SymbolInformation *symbol = m_model->symbol(row);
    if (!propertiesWindow || !row.isValid())
        return;
    const auto &classes = symbolPropertyClasses();
    auto *list = new PropertyValueList(true);
    const auto add = [&](SymbolProperty which, const QString &text) {
        appendTextProperty(*list, classes[size_t(which)].get(), text);
    };
    const QString name = row.siblingAtColumn(0).data().toString();
    if (symbol) {
        const std::uint32_t kind = symbol->kind();
        const bool function = kind == SymbolInformation::FunctionSymbol;
        add(SymbolName, name);
        if (kind == SymbolInformation::EquateSymbol) {
            add(SymbolValue, symbol->addressText());
        } else {
            add(SymbolSection, symbol->sectionName());
            if (symbol->size() != 0)
                add(function ? SymbolCodeRange : SymbolDataRange, symbol->rangeText());
            else
                add(function ? SymbolCodeAddress : SymbolDataAddress, symbol->addressText());
        }
        if (kind != SymbolInformation::SectionSymbol)
            add(SymbolFileName, symbol->fileName());
        if (function)
            add(SymbolCodeSize, symbol->sizeText());
        else if (kind != SymbolInformation::LabelSymbol)
            add(SymbolDataSize, symbol->sizeText());
        add(SymbolType, symbol->typeText());
    }
    propertiesWindow->setPropertySet(*iconSymbolBrowser(), propertySetKey(), nullptr,
                                     QStringLiteral("Symbol Properties [") + name + QLatin1Char(']'), list, true);
}

void SymbolsWindow::properties()
{
    bringPropertySetForward(propertySetKey());
}

void SymbolsWindow::walkRows(const std::function<void(const QModelIndex &, int)> &visit, const QModelIndex &parent,
                             int level) const
{
    const int rows = m_model->rowCount(parent);
    for (int r = 0; r < rows; ++r) {
        const QModelIndex row = m_model->index(r, 0, parent);
        visit(row, level);
        walkRows(visit, row, level + 1);
    }
}

void SymbolsWindow::preparePrinting(const PrintContext &context)
{
    context.painter->setFont(m_printFont);
    const QFontMetrics metrics = context.painter->fontMetrics();
    m_lineSpacing = qMax(1, metrics.lineSpacing());
    m_ascent = metrics.ascent();
}

int SymbolsWindow::layoutPages(const PrintContext &context)
{
    m_printContext = context;
    const QRect area = context.printableArea;
    // A page always holds a line, however low the printable area.
    m_linesPerPage = qMax(1, (area.bottom() - area.top() + 1) / m_lineSpacing);
    m_rowCount = 0;
    m_deepest = 0;
    std::fill(std::begin(m_columnWidths), std::end(m_columnWidths), 0);
    const int columns = qMin(10, m_model->columnCount());
    walkRows([&](const QModelIndex &row, int level) {
        ++m_rowCount;
        m_deepest = qMax(m_deepest, level);
        for (int c = 0; c < columns; ++c)
            m_columnWidths[c] = qMax(m_columnWidths[c], int(row.siblingAtColumn(c).data().toString().size()));
    });
    return pageCount();
}

int SymbolsWindow::pageCount()
{
    return m_rowCount == 0 ? 0 : (m_rowCount + m_linesPerPage - 1) / m_linesPerPage;
}

int SymbolsWindow::minimumPrintableHeight() const
{
    return m_lineSpacing;
}

void SymbolsWindow::printPage(int page)
{
    QPainter *painter = m_printContext.painter;
    if (!painter)
        return;
    painter->setPen(Qt::black);
    painter->setFont(m_printFont);
    const int columns = qMin(10, m_model->columnCount());
    const int first = page * m_linesPerPage;
    int index = 0;
    walkRows([&](const QModelIndex &row, int level) {
        const int r = index++ - first;
        if (r < 0 || r >= m_linesPerPage)
            return;
        QString line;
        for (int c = 0; c < columns; ++c) {
            QString text = row.siblingAtColumn(c).data().toString();
            text = text.leftJustified(m_columnWidths[c], QLatin1Char(' '));
            if (c == 0)
                text = QString(4 * level, QLatin1Char(' ')) + text + QString(4 * (m_deepest - level), QLatin1Char(' '));
            line += text + QStringLiteral("    ");
        }
        painter->drawText(0, m_ascent + r * m_lineSpacing, line);
    });
}
