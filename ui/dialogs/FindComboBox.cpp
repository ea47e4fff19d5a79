#include "ui/dialogs/FindComboBox.h"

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

} // namespace

FindComboBox::FindComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setDuplicatesEnabled(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(lineEdit(), &QLineEdit::textChanged, this, &FindComboBox::textChanged);
}

void FindComboBox::rememberCurrentText()
{
    const QString text = currentText();
    if (text.isEmpty())
        return;
    const int at = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at == 0)
        return;
    if (at > 0)
        removeItem(at);
    insertItem(0, text);
    setCurrentIndex(0);
    setEditText(text);
}

QStringList FindComboBox::history() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts << itemText(i);
    return texts;
}

FindStringComboBox::FindStringComboBox(QWidget *parent) : FindComboBox(parent) {}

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
