/*
 * Keeps the property lists that other windows register, one per key, and shows one of them in the
 * grid. m_sets holds each set with the index of its chooser entry, so the two must change
 * together. A set counts as on show only when its list is m_shownList and its position is the
 * chooser's current index, because one list may stand under two keys. showSet switches sets and
 * reconnects valueChanged to the new owner. A list is handed to release only after m_sets has let
 * go of it.
 */
#include "ide/windows/tools/PropertiesWindow.h"

#include "foundation/PropertyClass.h"
#include "foundation/PropertyValue.h"
#include "foundation/PropertyValueList.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/windows/tools/ToolSettings.h"
#include "ui/base/DisplayText.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/VeskLabel.h"
#include "ui/options/PropertyListView.h"
#include "ui/options/PropertyListViewItem.h"
#include "ui/widgets/VeskToolBar.h"

#include <QComboBox>
#include <QLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Texts stored in the PropertiesDisplayed setting. Only the first is compared when reading, so
// another value or a missing setting means grouped by category.
const QString alphabetically = QStringLiteral("Alphabetically");
const QString categorically = QStringLiteral("Categorically");
const QString noProperty = QStringLiteral("<b>(No Property)</b>");

QToolButton *toggleButton(QToolBar *bar, const QPixmap &icon, const char *tip, const char *status, const char *help)
{
    QToolButton *button = newToggleButton(bar, icon, tip, status, help);
    bar->addWidget(button);
    return button;
}

bool alphabeticSetting()
{
    EnvironmentPropertyValue *displayed = toolSetting(EnvironmentSetting::PropertiesDisplayed);
    return displayed && displayed->value() == alphabetically;
}

// Setting changes are announced by name, so the name comes from the setting's own property class.
// A setting that is missing or has no class matches no key.
bool isKeyOf(const QString &key, EnvironmentSetting setting)
{
    const EnvironmentPropertyValue *value = toolSetting(setting);
    return value && value->propertyClass() && value->propertyClass()->name() == key;
}

bool detailsSetting()
{
    // Shown unless the setting says otherwise, also without settings.
    EnvironmentPropertyValue *details = toolSetting(EnvironmentSetting::PropertyViewDetails);
    return !details || details->boolValue();
}

} // namespace

PropertiesWindow::PropertiesWindow(QWidget *parent)
    : QWidget(parent), m_toolBar(new QToolBar(QStringLiteral("Properties Toolbar"), this))
{
    setObjectName(QStringLiteral("$ide_properties_window"));
    setWindowTitle(QStringLiteral("Properties"));
    auto *layout = newPaneLayout(this, 2);

    setUpWindowToolBar(m_toolBar, QStringLiteral("properties-tool-bar"));
    m_categorized = toggleButton(m_toolBar, *iconCategorized(), "Categorized View",
                                 "Displays properties organized by category.",
                                 "<b>Category&nbsp;View</b><p>Displays properties organized by category.");
    m_alphabetic = toggleButton(m_toolBar, *iconAlphabetical(), "Alphabetic View", "Displays properties alphabetically.",
                                "<b>Alphabetic&nbsp;View</b><p>Displays properties alphabetically.");
    m_toolBar->addSeparator();
    m_details = toggleButton(m_toolBar, *iconPropertyDescription(), "Property Description",
                             "Toggles the display of property descriptions on or off.",
                             "<b>Details&nbsp;View</b><p>Toggles the display of property descriptions on or off.");
    m_details->setText(QStringLiteral("Property Description"));
    m_toolBar->addSeparator();
    m_chooser = new QComboBox(m_toolBar);
    m_chooser->setObjectName(QStringLiteral("properties-set-chooser"));
    m_chooser->setEditable(false);
    // The chooser takes the tool bar's spare width whatever its titles' lengths (a tool bar gives
    // no width to an ignored size policy).
    m_chooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_chooser->setMinimumContentsLength(8);
    m_chooser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar->addWidget(m_chooser);
    layout->addWidget(m_toolBar, 0);

    m_grid = new PropertyListView(this, QStringLiteral("properties-grid"));
    layout->addWidget(m_grid, 100);

    m_description = new VeskLabel(this, QStringLiteral("properties-description"));
    m_description->setTextFormat(Qt::RichText);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setWordWrap(true);
    m_description->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_description->setScaledContents(false);
    // Room for three lines of text plus 10 pixels: a line spacing of 16 gives 58. The height is
    // fixed so that the grid does not change size with the length of each description.
    m_description->setFixedHeight(3 * m_description->fontMetrics().lineSpacing() + 10);
    m_description->setFocusProxy(m_grid);
    m_description->setText(noProperty);
    layout->addWidget(m_description, 0);

    // Focus given to the window, its tool bar or the description ends up in the grid, so the
    // keyboard works on the properties.
    setFocusProxy(m_grid);
    m_toolBar->setFocusProxy(m_grid);

    // The buttons get their state before the signals are connected. Otherwise setChecked on the
    // details button would run showDetails and write the setting just read.
    const bool alphabetic = alphabeticSetting();
    m_alphabetic->setChecked(alphabetic);
    m_categorized->setChecked(!alphabetic);
    const bool details = detailsSetting();
    m_details->setChecked(details);
    m_description->setVisible(details);

    // The sort buttons use clicked, which setChecked does not emit, so sortAs can set both without
    // being called again. The details button uses toggled, which is emitted for changes from code
    // too.
    connect(m_categorized, &QToolButton::clicked, this, &PropertiesWindow::sortGrouped);
    connect(m_alphabetic, &QToolButton::clicked, this, &PropertiesWindow::sortAlphabetic);
    connect(m_details, &QToolButton::toggled, this, &PropertiesWindow::showDetails);
    // textActivated is emitted for the user's choices only, so setCurrentIndex in showSet does not
    // lead back here.
    connect(m_chooser, &QComboBox::textActivated, this, &PropertiesWindow::selectPropertySet);
    connect(m_grid, &PropertyListView::valueChanged, this, &PropertiesWindow::valueChanged);
    connect(m_grid, &PropertyListView::selectionChanged, this, &PropertiesWindow::propertySelected);
    followSettingChanges(this, &PropertiesWindow::settingChanged);

    GUIBuilder::registerObject(this, QStringLiteral("PropertiesWindow"));
    // The first window made becomes the shared one; a later one leaves the pointer alone.
    if (!propertiesWindow)
        propertiesWindow = this;
}

PropertiesWindow::~PropertiesWindow()
{
    if (propertiesWindow == this)
        propertiesWindow = nullptr;
    // The grid drops its rows before any list is deleted, since they show values of those lists.
    m_grid->clearProperties();
    m_shownList = nullptr;
    const QMap<QString, PropertySet> sets = std::exchange(m_sets, {});
    for (const PropertySet &set : sets)
        release(set.list);
}

// The position is compared as well as the list. With one list under "a" at 0 and "b" at 1, a
// current index of 1 gives "b".
QString PropertiesWindow::shownKey() const
{
    if (!m_shownList)
        return QString();
    for (auto it = m_sets.cbegin(); it != m_sets.cend(); ++it)
        if (it->list == m_shownList && it->position == m_chooser->currentIndex())
            return it.key();
    return QString();
}

// Callers first take the list out of m_sets, or replace it there, since a set that still holds it
// keeps it alive. Null and lists without autoDelete are left alone.
void PropertiesWindow::release(PropertyValueList *list)
{
    if (!list || !list->autoDelete())
        return;
    // The same list may stand under two keys; it goes with the last of them.
    for (const PropertySet &set : std::as_const(m_sets))
        if (set.list == list)
            return;
    // Grid and label are reset before the delete, so that no row outlives the values it shows.
    if (m_shownList == list) {
        m_grid->clearProperties();
        m_shownList = nullptr;
        propertySelected(nullptr);
    }
    delete list;
}

// The order follows the button, not the setting, so sortAs must set the buttons before it has the
// grid filled. A null list empties the grid.
void PropertiesWindow::fillGrid(PropertyValueList *list, PropertyOperations *operations)
{
    if (m_categorized->isChecked())
        m_grid->setProperties(list, operations);
    else
        m_grid->setPropertiesAlphabetic(list, operations);
    // An alphabetic fill makes no row current, so nothing else says what the label should show.
    propertySelected(m_grid->currentItem());
}

// Every change of the set on show that brings a new owner passes through here: chooser,
// m_shownList, grid and edit connection move together.
void PropertiesWindow::showSet(const PropertySet &set)
{
    m_chooser->setCurrentIndex(set.position);
    m_shownList = set.list;
    fillGrid(set.list, set.operations);
    // Drops every receiver of this window's valueChanged, so edits reach only the owner of the set
    // now shown. The grid's own connection to the signal has the grid as sender and stays. The
    // owner is a plain QObject, so its slot is found by name at run time; an owner already
    // destroyed reads as null and gets no connection.
    disconnect(this, &PropertiesWindow::valueChanged, nullptr, nullptr);
    if (set.owner)
        connect(this, SIGNAL(valueChanged(PropertyListViewItem*)), set.owner, SLOT(valueChanged(PropertyListViewItem*)));
}

// A known key with a different list is replaced in place and keeps its chooser position. A new key
// is appended. A known key with the same list is only shown, if asked.
void PropertiesWindow::setPropertySet(const QPixmap &icon, const QString &key, QObject *owner, const QString &title,
                                      PropertyValueList *list, bool show, PropertyOperations *operations)
{
    auto it = m_sets.find(key);
    if (it != m_sets.end() && it->list != list) {
        PropertyValueList *old = it->list;
        // Taken before the entry is overwritten, while the old list can still be compared.
        const bool onShow = old == m_shownList && it->position == m_chooser->currentIndex();
        it->title = title;
        it->list = list;
        it->owner = owner;
        it->operations = operations;
        m_chooser->setItemIcon(it->position, QIcon(icon));
        m_chooser->setItemText(it->position, title);
        // The grid never keeps showing a list that is replaced, whether or not asked to show.
        if (show || onShow)
            showSet(*it);
        // Last, when neither the set nor the grid uses the old list any more.
        release(old);
        return;
    }
    if (it == m_sets.end()) {
        PropertySet set;
        set.title = title;
        set.list = list;
        set.owner = owner;
        // The count before addItem is the index the new entry gets: with two entries present, it
        // is 2.
        set.position = m_chooser->count();
        set.operations = operations;
        it = m_sets.insert(key, set);
        // The combo box makes its first entry current by itself, even when show is false. The
        // current index alone therefore does not tell what the grid shows.
        m_chooser->addItem(QIcon(icon), title);
    }
    if (show)
        showSet(*it);
}

void PropertiesWindow::removePropertySet(const QString &key)
{
    const auto it = m_sets.find(key);
    if (it == m_sets.end())
        return;
    // A copy, because the erase below ends the life of the stored set while its list and position
    // are still needed.
    const PropertySet gone = *it;
    // Decided before removeItem, which can move the chooser's current index.
    const bool onShow = gone.list == m_shownList && gone.position == m_chooser->currentIndex();
    m_sets.erase(it);
    m_chooser->removeItem(gone.position);
    // Entries behind the removed one move up by one: after removing position 1 of 0, 1 and 2, the
    // set at 2 is at 1.
    for (PropertySet &set : m_sets)
        if (set.position > gone.position)
            --set.position;
    if (onShow) {
        fillGrid(nullptr, nullptr);
        m_shownList = nullptr;
        disconnect(this, &PropertiesWindow::valueChanged, nullptr, nullptr);
    }
    release(gone.list);
    // First in key order, which need not be the chooser's first entry.
    if (!m_sets.isEmpty())
        showSet(m_sets.first());
}

// Changes only the list and its operations; title, icon and owner stay, so the edit connection
// needs no renewal. An unknown key or a null list changes nothing.
void PropertiesWindow::updatePropertySet(const QString &key, PropertyValueList *list, PropertyOperations *operations)
{
    const auto it = m_sets.find(key);
    if (it == m_sets.end() || !list)
        return;
    PropertyValueList *old = it->list;
    const bool onShow = old == m_shownList && it->position == m_chooser->currentIndex();
    it->list = list;
    it->operations = operations;
    // Another set may be on show; this one shows its new list when it is chosen.
    if (onShow) {
        m_shownList = list;
        m_grid->setPropertyGroups(list, false, operations);
        propertySelected(m_grid->currentItem());
    }
    // The same list may be passed again to refresh the grid, and is then kept.
    if (old != list)
        release(old);
}

void PropertiesWindow::showPropertySet(const QString &key)
{
    const auto it = m_sets.constFind(key);
    if (it != m_sets.cend())
        showSet(*it);
}

void PropertiesWindow::selectPropertySet(const QString &title)
{
    for (const PropertySet &set : std::as_const(m_sets))
        if (set.title == title) {
            showSet(set);
            return;
        }
}

void PropertiesWindow::redrawProperties()
{
    // A scroll area paints its rows on the viewport, so that is the widget to update.
    m_grid->viewport()->update();
}

void PropertiesWindow::redrawPropertyListProperties(PropertyValueList *list)
{
    // Without the null test, a null list would match an empty grid, where m_shownList is null too.
    if (list && list == m_shownList)
        redrawProperties();
}

void PropertiesWindow::sortAs(bool alphabetic)
{
    // Buttons first: the setting's change comes back through settingChanged and finds them set.
    m_categorized->setChecked(!alphabetic);
    m_alphabetic->setChecked(alphabetic);
    if (EnvironmentPropertyValue *displayed = toolSetting(EnvironmentSetting::PropertiesDisplayed))
        displayed->setValue(alphabetic ? alphabetically : categorically);
    // Choosing the current title again runs showSet, which refills the grid in the new order.
    // Without sets nothing is found.
    selectPropertySet(m_chooser->currentText());
}

void PropertiesWindow::sortAlphabetic()
{
    sortAs(true);
}

void PropertiesWindow::sortGrouped()
{
    sortAs(false);
}

// Called from settingChanged, setChecked emits toggled and runs this once more inside itself. That
// inner call finds the button already set, so it goes no deeper.
void PropertiesWindow::showDetails(bool on)
{
    m_details->setChecked(on);
    m_description->setVisible(on);
    if (EnvironmentPropertyValue *details = toolSetting(EnvironmentSetting::PropertyViewDetails))
        details->setValue(on);
}

void PropertiesWindow::settingChanged(const QString &key)
{
    // The options dialog may change what the buttons show; the buttons' own writes come back
    // here with nothing left to do.
    if (isKeyOf(key, EnvironmentSetting::PropertiesDisplayed)) {
        if (alphabeticSetting() != m_alphabetic->isChecked())
            sortAs(alphabeticSetting());
    } else if (isKeyOf(key, EnvironmentSetting::PropertyViewDetails)) {
        if (detailsSetting() != m_details->isChecked())
            showDetails(detailsSetting());
    }
}

// Also called directly with the current row after a fill. No row, a row without a value and a
// value without a class all give the "(No Property)" text. Escaping is needed because the label
// reads its text as rich text.
void PropertiesWindow::propertySelected(QTreeWidgetItem *item)
{
    const PropertyListViewItem *row = PropertyListViewItem::fromItem(item);
    const PropertyClass *cls = row && row->propertyValue() ? row->propertyValue()->propertyClass() : nullptr;
    // The texts are the definitions' own, which may come from files: shown as written.
    m_description->setText(cls ? QStringLiteral("<b>") + escapeHtml(cls->shortDescription()) + QStringLiteral("</b><p>")
                                     + escapeHtml(cls->longDescription())
                               : noProperty);
}
