#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class EnvironmentPropertyValue;
class PropertyHistoryComboBox;
class QLineEdit;
class QToolButton;
class VeskPopupMenu;

// A building block of the shortcut menu: an empty menu text makes a separator. The inserted text
// moves the cursor by the offset afterwards (a negative one puts it back inside brackets).
struct FindComboBoxShortcut
{
    QString menuText;
    QString text;
    int cursorOffset = 0;
};

// The text box with history of every find and replace user interface: an editable combo box whose
// list is a history setting, and beside it an arrow button that pops up building blocks to insert
// at the cursor. The button works while "Text Editor/Find/Use RegExp" is on.
class FindComboBox : public QWidget
{
    Q_OBJECT

public:
    FindComboBox(EnvironmentPropertyValue *history, QWidget *parent = nullptr, bool allowEmpty = false);

    QString currentText() const;
    void setCurrentText(const QString &text);
    void setEditText(const QString &text) { setCurrentText(text); }
    // Puts the current text at the front of the history (at most ten entries, no duplicates); an
    // empty text only when the box allows it.
    void rememberCurrentText();
    QStringList history() const;

    PropertyHistoryComboBox *comboBox() const { return m_combo; }
    QLineEdit *lineEdit() const;
    QToolButton *shortcutButton() const { return m_button; }
    const QList<FindComboBoxShortcut> &shortcuts() const { return m_shortcuts; }
    // The shortcut menu as the button shows it; the caller owns it.
    VeskPopupMenu *shortcutMenu();

signals:
    void textChanged(const QString &text);

public slots:
    void shortcutSelected(int id);

protected slots:
    void buttonClicked();
    void regexpPropertyChanged();

protected:
    QList<FindComboBoxShortcut> m_shortcuts;

private:
    PropertyHistoryComboBox *m_combo;
    QToolButton *m_button;
};

// The box of the text to find, over "Text Editor/Find/History", with regular-expression pieces.
class FindStringComboBox : public FindComboBox
{
    Q_OBJECT

public:
    explicit FindStringComboBox(QWidget *parent = nullptr);
};

// The box of the replacement, over "Text Editor/Replace/History", with references to captured
// text; an empty replacement is remembered like any other.
class ReplaceStringComboBox : public FindComboBox
{
    Q_OBJECT

public:
    explicit ReplaceStringComboBox(QWidget *parent = nullptr);
};
