#include "ui/dialogs/FindComboBox.h"

#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/settings/widgets/PropertyHistoryComboBox.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

struct ShortcutRow
{
    const char *menuText;
    const char *text;
    int cursorOffset;
};

constexpr ShortcutRow findShortcuts[] = {
    {"Any Character", ".", 0},
    {"Digit Character", "\\d", 0},
    {"Non-digit Character", "\\D", 0},
    {"Word Character", "\\w", 0},
    {"Non-word Character", "\\W", 0},
    {"Whitespace Character", "\\s", 0},
    {"Non-whitespace Character", "\\S", 0},
    {"", "", 0},
    {"Character in Range", "[]", -1},
    {"Character Not in Range", "[^]", -1},
    {"Beginning of Line", "^", 0},
    {"End of Line", "$", 0},
    {"Word Boundry", "\\b", 0},
    {"Non-word Boundry", "\\B", 0},
    {"Positive Lookahead", "(?=)", -1},
    {"Negative Lookahead", "(?!)", -1},
    {"", "", 0},
    {"0 or 1 Matches", "?", 0},
    {"0 or More Matches", "*", 0},
    {"1 or More Matches", "+", 0},
    {"n Matches", "{}", -1},
    {"At Least n Matches", "{,}", -2},
    {"At Most n Matches", "{,}", -1},
    {"", "", 0},
    {"Capture Text", "()", -1},
};

constexpr ShortcutRow replaceShortcuts[] = {
    {"Entire Match", "\\0", 0},      {"Captured Text 1", "\\1", 0}, {"Captured Text 2", "\\2", 0},
    {"Captured Text 3", "\\3", 0},   {"Captured Text 4", "\\4", 0}, {"Captured Text 5", "\\5", 0},
    {"Captured Text 6", "\\6", 0},   {"Captured Text 7", "\\7", 0}, {"Captured Text 8", "\\8", 0},
    {"Captured Text 9", "\\9", 0},
};

EnvironmentPropertyValue *settingValue(EnvironmentSetting setting)
{
    return environmentSettings ? environmentSettings->value(setting) : nullptr;
}

template <size_t N> QList<FindComboBoxShortcut> shortcutList(const ShortcutRow (&rows)[N])
{
    QList<FindComboBoxShortcut> list;
    for (const ShortcutRow &row : rows)
        list.append({QString::fromLatin1(row.menuText), QString::fromLatin1(row.text), row.cursorOffset});
    return list;
}

} // namespace

FindComboBox::FindComboBox(EnvironmentPropertyValue *history, QWidget *parent, bool allowEmpty)
    : QWidget(parent), m_combo(new PropertyHistoryComboBox(history, this, allowEmpty)), m_button(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_combo, 100);
    layout->addSpacing(4);
    m_button->setArrowType(Qt::RightArrow);
    m_button->setFixedWidth(18);
    m_button->setAutoRepeat(false);
    layout->addWidget(m_button);
    setFocusProxy(m_combo);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_button, &QToolButton::clicked, this, &FindComboBox::buttonClicked);
    connect(m_combo->lineEdit(), &QLineEdit::textChanged, this, &FindComboBox::textChanged);
    if (EnvironmentPropertyValue *regexp = settingValue(EnvironmentSetting::TextEditorFindUseRegExp))
        connect(regexp, &EnvironmentPropertyValue::changed, this, &FindComboBox::regexpPropertyChanged);
    regexpPropertyChanged();
}

QString FindComboBox::currentText() const
{
    return m_combo->currentText();
}

void FindComboBox::setCurrentText(const QString &text)
{
    m_combo->setEditText(text);
}

void FindComboBox::rememberCurrentText()
{
    m_combo->rememberCurrentText();
}

QStringList FindComboBox::history() const
{
    return m_combo->history();
}

QLineEdit *FindComboBox::lineEdit() const
{
    return m_combo->lineEdit();
}

void FindComboBox::regexpPropertyChanged()
{
    EnvironmentPropertyValue *regexp = settingValue(EnvironmentSetting::TextEditorFindUseRegExp);
    m_button->setEnabled(regexp && regexp->boolValue());
}

VeskPopupMenu *FindComboBox::shortcutMenu()
{
    auto *menu = new VeskPopupMenu(this);
    for (int i = 0; i < m_shortcuts.size(); ++i) {
        const FindComboBoxShortcut &shortcut = m_shortcuts.at(i);
        if (shortcut.menuText.isEmpty()) {
            menu->insertSeparator();
            continue;
        }
        // Identifiers are list positions, separators counted.
        menu->addAction(shortcut.menuText, this, [this, i] { shortcutSelected(i); });
    }
    return menu;
}

void FindComboBox::buttonClicked()
{
    VeskPopupMenu *menu = shortcutMenu();
    menu->exec(m_button->mapToGlobal(QPoint(m_button->width() + 1, 1)));
    delete menu;
}

void FindComboBox::shortcutSelected(int id)
{
    if (id < 0 || id >= m_shortcuts.size())
        return;
    const FindComboBoxShortcut &shortcut = m_shortcuts.at(id);
    QLineEdit *edit = lineEdit();
    edit->insert(shortcut.text);
    edit->setCursorPosition(edit->cursorPosition() + shortcut.cursorOffset);
}

FindStringComboBox::FindStringComboBox(QWidget *parent)
    : FindComboBox(settingValue(EnvironmentSetting::TextEditorFindHistory), parent, false)
{
    m_shortcuts = shortcutList(findShortcuts);
    comboBox()->setWhatsThis(
        QStringLiteral("Provides a space for you to specify the search text or the regular expression to match."));
    shortcutButton()->setWhatsThis(QStringLiteral("Displays a list of regular expressions. When you select a regular "
                                                  "expression from the list, it is added to the search text."));
}

ReplaceStringComboBox::ReplaceStringComboBox(QWidget *parent)
    : FindComboBox(settingValue(EnvironmentSetting::TextEditorReplaceHistory), parent, true)
{
    m_shortcuts = shortcutList(replaceShortcuts);
    comboBox()->setWhatsThis(
        QStringLiteral("Provides a space for you to specify the string of characters to replace the characters found."));
    shortcutButton()->setWhatsThis(QStringLiteral(
        "Displays a list expressions that can be used to refer to captured text in a find regular expression."));
}
