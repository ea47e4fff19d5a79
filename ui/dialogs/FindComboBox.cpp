#include "ui/dialogs/FindComboBox.h"

#include "ui/settings/EnvironmentSettings.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

namespace {

struct RegExpPiece
{
    const char *text;
    const char *insert;
};

constexpr RegExpPiece regExpPieces[] = {
    {". Any character", "."},
    {"* Zero or more", "*"},
    {"+ One or more", "+"},
    {"^ Beginning of line", "^"},
    {"$ End of line", "$"},
    {"[] Any one character in the set", "[]"},
    {"[^] Any one character not in the set", "[^]"},
    {"| Or", "|"},
    {"\\ Escape special character", "\\"},
    {"() Group", "()"},
    {"\\t Tab", "\\t"},
    {"\\s White space", "\\s"},
    {"\\d Digit", "\\d"},
    {"\\w Word character", "\\w"},
};

EnvironmentPropertyValue *findHistorySetting(EnvironmentSetting setting)
{
    return environmentSettings ? environmentSettings->value(setting) : nullptr;
}

} // namespace

FindComboBox::FindComboBox(EnvironmentPropertyValue *history, QWidget *parent, bool allowEmpty)
    : PropertyHistoryComboBox(history, parent, allowEmpty)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(lineEdit(), &QLineEdit::textChanged, this, &FindComboBox::textChanged);
}

FindStringComboBox::FindStringComboBox(QWidget *parent)
    : FindComboBox(findHistorySetting(EnvironmentSetting::TextEditorFindHistory), parent, false)
{
}

void FindStringComboBox::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = lineEdit()->createStandardContextMenu();
    menu->addSeparator();
    QMenu *pieces = menu->addMenu(QStringLiteral("Regular Expression"));
    for (const RegExpPiece &piece : regExpPieces) {
        const QString insert = QString::fromLatin1(piece.insert);
        pieces->addAction(QString::fromLatin1(piece.text), this, [this, insert] { lineEdit()->insert(insert); });
    }
    menu->exec(event->globalPos());
    delete menu;
}

ReplaceStringComboBox::ReplaceStringComboBox(QWidget *parent)
    : FindComboBox(findHistorySetting(EnvironmentSetting::TextEditorReplaceHistory), parent, true)
{
}
