#pragma once

#include <QDialog>
#include <QStringList>

class BinaryEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// Searches the editor for a byte, a byte string or a text; stays open for repeated searches.
class BinaryEditFindDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BinaryEditFindDialog(BinaryEdit *editor);

    QLineEdit *valueEdit() const { return m_text; }
    QRadioButton *textButton() const { return m_textSearch; }
    QRadioButton *hexButton() const { return m_hexSearch; }

public slots:
    void upDateSearchType();
    void findNext();

private:
    void warn(const QString &text);

    BinaryEdit *m_editor;
    QRadioButton *m_textSearch;
    QRadioButton *m_hexSearch;
    QLabel *m_label;
    QLineEdit *m_text;
};

// Moves to an address or scrolls to a row.
class BinaryEditGotoDialog : public QDialog
{
    Q_OBJECT

public:
    BinaryEditGotoDialog(BinaryEdit *editor, unsigned int highestAddress, unsigned int rows);

    QSpinBox *spinBox() const { return m_spin; }
    QRadioButton *linesButton() const { return m_lines; }

public slots:
    void upDateSearchType();
    void gotoValue();

private:
    BinaryEdit *m_editor;
    unsigned int m_highest;
    unsigned int m_rows;
    QRadioButton *m_addresses;
    QRadioButton *m_lines;
    QSpinBox *m_spin;
};

// Picks one of the clipboard's formats for a paste.
class BinaryEditPasteDialog : public QDialog
{
    Q_OBJECT

public:
    BinaryEditPasteDialog(QWidget *parent, const QStringList &formats);

    QString chosenFormat() const { return m_chosen; }

public slots:
    void selectedType();

private:
    QComboBox *m_combo;
    QString m_chosen;
};
