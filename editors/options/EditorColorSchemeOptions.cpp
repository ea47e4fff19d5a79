/*
 * Edits one colour scheme held in m_scheme: selectElement() loads the controls from it, and the
 * slot of each control writes a change straight back into it. The constructor reads the scheme
 * through the host, initialize() builds the controls and then connects them, and accept() turns
 * the scheme into a string list for the setting. The element slots write to the entry that
 * m_currentElement names, so that index moves before the controls are reloaded. accept() needs no
 * controls, whereas selectElement() and selectColorScheme() may run only once initialize() has
 * made them.
 */
#include "editors/options/EditorColorSchemeOptions.h"

#include "editors/options/EditorOptionsHost.h"
#include "foundation/PropertyValue.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/ColorPushButton.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Null when there is no settings store; the constructor and accept() check m_value for that.
PropertyValue *schemeSetting()
{
    return environmentSettings ? environmentSettings->value(EnvironmentSetting::TextEditorColorScheme) : nullptr;
}

} // namespace

EditorColorSchemeOptions::EditorColorSchemeOptions(QWidget *parent, EditorOptionsHost *host)
    : QWidget(parent), PropertyAcceptorInterface(schemeSetting()), m_host(host)
{
    // Read here and not in initialize(), because accept() writes m_scheme even if the page was
    // never built. Without a store the host gets an empty list.
    if (m_host)
        m_scheme = m_host->readColorScheme(m_value ? m_value->stringListValue() : QStringList());
}

EditorColorSchemeOptions::~EditorColorSchemeOptions() = default;

// Takes a single flag: a combination such as Bold | Italic matches no case and gives null, as does
// any style before initialize().
QToolButton *EditorColorSchemeOptions::fontButton(int style) const
{
    switch (style) {
    case CodeEditColorScheme::Bold: return m_bold;
    case CodeEditColorScheme::Italic: return m_italic;
    case CodeEditColorScheme::Underline: return m_underline;
    default: return nullptr;
    }
}

void EditorColorSchemeOptions::initialize()
{
    const QList<CodeEditColorScheme> builtins = m_host ? m_host->builtinColorSchemes() : QList<CodeEditColorScheme>();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);

    layout->addWidget(new QLabel(QStringLiteral("Base color scheme"), this));
    m_schemeBox = new QComboBox(this);
    // A scheme whose name matches no built-in leaves the box on entry 0, while m_scheme keeps its
    // own name and colours.
    int current = 0;
    for (int i = 0; i < builtins.size(); ++i) {
        m_schemeBox->addItem(builtins[i].name);
        if (builtins[i].name == m_scheme.name)
            current = i;
    }
    m_schemeBox->setCurrentIndex(current);
    layout->addWidget(m_schemeBox);

    const QColor blue(Qt::blue);
    auto *selectionColors = new QGroupBox(QStringLiteral("Selection Colors"), this);
    auto *selectionRow = new QHBoxLayout(selectionColors);
    selectionRow->addWidget(new QLabel(QStringLiteral("Selection:"), selectionColors));
    m_selection = new ColorPushButton(selectionColors, blue);
    selectionRow->addWidget(m_selection);
    selectionRow->addWidget(new QLabel(QStringLiteral("  Background:"), selectionColors));
    m_background = new ColorPushButton(selectionColors, blue);
    selectionRow->addWidget(m_background);
    layout->addWidget(selectionColors, 0, Qt::AlignLeft);
    layout->addSpacing(5);
    // activated() comes from a user's choice, not from setCurrentIndex(), so code that moves the
    // box leaves the working copy alone. Choosing the entry already shown emits it too and so
    // drops the edits.
    connect(m_schemeBox, &QComboBox::activated, this, &EditorColorSchemeOptions::selectColorScheme);

    auto *elementLabel = new QLabel(QStringLiteral("Element:"), this);
    layout->addWidget(elementLabel);
    // Rows are added in element order, so a row number is also the index into m_scheme.elements.
    m_elements = new QListWidget(this);
    for (int i = 0; i < CodeEditColorScheme::ElementCount; ++i)
        m_elements->addItem(CodeEditColorScheme::elementName(i));
    elementLabel->setBuddy(m_elements);
    layout->addWidget(m_elements);

    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    auto *elementColors = new QGroupBox(QStringLiteral("Element Colors"), this);
    auto *colorRow = new QHBoxLayout(elementColors);
    colorRow->addWidget(new QLabel(QStringLiteral("Foreground:"), elementColors));
    m_foreground = new ColorPushButton(elementColors, blue);
    colorRow->addWidget(m_foreground);
    colorRow->addWidget(new QLabel(QStringLiteral("  Background:"), elementColors));
    m_elementBackground = new ColorPushButton(elementColors, blue);
    colorRow->addWidget(m_elementBackground);
    row->addWidget(elementColors, 0, Qt::AlignLeft);
    row->addSpacing(5);
    auto *fontBox = new QGroupBox(QStringLiteral("Element Font"), this);
    auto *fontRow = new QHBoxLayout(fontBox);
    const auto toggle = [fontBox, fontRow](QPixmap *picture, const char *name) {
        auto *button = new QToolButton(fontBox);
        button->setObjectName(QLatin1String(name));
        button->setIcon(QIcon(*picture));
        button->setCheckable(true);
        fontRow->addWidget(button);
        return button;
    };
    m_bold = toggle(iconBold(), "bold");
    m_italic = toggle(iconItalic(), "italic");
    m_underline = toggle(iconUnderline(), "underline");
    row->addWidget(fontBox);
    row->addStretch(10);

    // The controls show the scheme before they are connected, so loading them edits nothing.
    selectElement(0);
    connect(m_elements, &QListWidget::currentRowChanged, this, &EditorColorSchemeOptions::selectElement);
    connect(m_selection, &ColorPushButton::colorChanged, this, &EditorColorSchemeOptions::selectSelectionColor);
    connect(m_background, &ColorPushButton::colorChanged, this, &EditorColorSchemeOptions::selectDefaultBackgroundColor);
    connect(m_foreground, &ColorPushButton::colorChanged, this, &EditorColorSchemeOptions::selectForegroundColor);
    connect(m_elementBackground, &ColorPushButton::colorChanged, this, &EditorColorSchemeOptions::selectBackgroundColor);
    connect(m_bold, &QToolButton::toggled, this, &EditorColorSchemeOptions::selectBold);
    connect(m_italic, &QToolButton::toggled, this, &EditorColorSchemeOptions::selectItalic);
    connect(m_underline, &QToolButton::toggled, this, &EditorColorSchemeOptions::selectUnderline);
}

void EditorColorSchemeOptions::accept()
{
    if (m_host && m_value)
        m_value->setValue(m_host->writeColorScheme(m_scheme));
}

void EditorColorSchemeOptions::selectColorScheme(int index)
{
    const QList<CodeEditColorScheme> builtins = m_host ? m_host->builtinColorSchemes() : QList<CodeEditColorScheme>();
    // Also covers a page without a host, whose list is empty.
    if (index < 0 || index >= builtins.size())
        return;
    // Replaces every edit at once, the selection colours included. m_currentElement stays, so the
    // reload shows the same element in the new scheme.
    m_scheme = builtins[index];
    selectElement(m_currentElement);
}

void EditorColorSchemeOptions::selectElement(int index)
{
    // The list reports row -1 when it has no current row; ignoring that keeps m_currentElement a
    // valid index for the slots.
    if (index < 0 || index >= CodeEditColorScheme::ElementCount)
        return;
    {
        const QSignalBlocker blocker(m_elements);
        m_elements->setCurrentRow(index);
    }
    // Must come before the controls are loaded: setColor() and setChecked() can fire the connected
    // slots, which write to the current element. With the old index still in place, the new
    // element's colours and style would overwrite the old element's.
    m_currentElement = index;
    const CodeEditColorScheme::Element &element = m_scheme.elements[index];
    m_selection->setColor(m_scheme.selection);
    m_background->setColor(m_scheme.defaultBackground);
    m_foreground->setColor(element.foreground);
    m_elementBackground->setColor(element.background);
    // Taken as a copy because setChecked() may run setStyleBit() on this very element. Each button
    // writes back just the bit it was loaded with: for style 5, an Italic button (bit 2) still
    // down from the last element is released, which clears a bit that is not set and leaves 5.
    const int style = element.style;
    m_bold->setChecked(style & CodeEditColorScheme::Bold);
    m_italic->setChecked(style & CodeEditColorScheme::Italic);
    m_underline->setChecked(style & CodeEditColorScheme::Underline);
}

void EditorColorSchemeOptions::selectSelectionColor(const QColor &color)
{
    m_scheme.selection = color;
}

void EditorColorSchemeOptions::selectDefaultBackgroundColor(const QColor &color)
{
    m_scheme.defaultBackground = color;
}

void EditorColorSchemeOptions::selectForegroundColor(const QColor &color)
{
    m_scheme.elements[m_currentElement].foreground = color;
}

void EditorColorSchemeOptions::selectBackgroundColor(const QColor &color)
{
    m_scheme.elements[m_currentElement].background = color;
}

// Changes one bit of the current element's style and keeps the others: 7 with Italic (2) switched
// off gives 5, and switched on again gives 7.
void EditorColorSchemeOptions::setStyleBit(int bit, bool on)
{
    int &style = m_scheme.elements[m_currentElement].style;
    style = on ? (style | bit) : (style & ~bit);
}

void EditorColorSchemeOptions::selectBold(bool on)
{
    setStyleBit(CodeEditColorScheme::Bold, on);
}

void EditorColorSchemeOptions::selectItalic(bool on)
{
    setStyleBit(CodeEditColorScheme::Italic, on);
}

void EditorColorSchemeOptions::selectUnderline(bool on)
{
    setStyleBit(CodeEditColorScheme::Underline, on);
}
