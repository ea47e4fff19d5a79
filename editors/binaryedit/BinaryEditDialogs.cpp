/*
 * Builds the find, go-to and paste dialogs in code and turns their input into calls on the editor
 * or, for paste, into a stored format name. The find dialog hands over either one byte value or a
 * string with one character per byte; the go-to dialog switches a single spin box between
 * hexadecimal addresses and decimal rows. Their action buttons leave both dialogs open, whereas
 * the paste dialog closes on OK. The tests look up some widgets by the object names set here, so
 * those names must stay stable.
 */
#include "editors/binaryedit/BinaryEditDialogs.h"

#include "editors/binaryedit/BinaryEdit.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>

namespace {

// A signed 32-bit number in base 16: at most eight digits, eight only up to 7FFFFFFF.
QValidator *hexValidator(QObject *parent)
{
    // The validator matches the whole field: up to seven digits of any value, or eight with a
    // first digit of 0 to 7. 7FFFFFFF passes, 80000000 does not, and neither does a space. The
    // parent owns the validator.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,7}|[0-7][0-9A-Fa-f]{7}")),
                                           parent);
}

} // namespace

BinaryEditFindDialog::BinaryEditFindDialog(BinaryEdit *editor) : QDialog(editor), m_editor(editor)
{
    setWindowTitle(QStringLiteral("Find"));
    setFixedSize(300, 75);
    auto *top = new QHBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Search for"), this);
    group->setObjectName(QStringLiteral("SearchInWhat"));
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(4, 2, 4, 2);
    m_textSearch = new QRadioButton(QStringLiteral("&Text String"), group);
    m_textSearch->setObjectName(QStringLiteral("radioTextSearch"));
    m_hexSearch = new QRadioButton(QStringLiteral("&Hex Value"), group);
    m_hexSearch->setObjectName(QStringLiteral("radioHexSearch"));
    // Set before the connections below, and `clicked` does not fire for setChecked anyway, so the
    // constructor itself must give the label and validator their hexadecimal form.
    m_hexSearch->setChecked(true);
    groupLayout->addWidget(m_textSearch);
    groupLayout->addWidget(m_hexSearch);
    top->addWidget(group);

    auto *middle = new QVBoxLayout;
    m_label = new QLabel(QStringLiteral("&Value : 0x"), this);
    m_label->setObjectName(QStringLiteral("m_lable1"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("text1"));
    m_text->setValidator(hexValidator(m_text));
    // The buddy makes the label's mnemonic, Alt+V, move the focus to the field.
    m_label->setBuddy(m_text);
    middle->addWidget(m_label);
    middle->addWidget(m_text);
    top->addLayout(middle);

    auto *buttons = new QVBoxLayout;
    auto *next = new QPushButton(QStringLiteral("Find next"), this);
    next->setObjectName(QStringLiteral("findNext"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    buttons->addWidget(next);
    buttons->addWidget(cancel);
    top->addLayout(buttons);

    connect(m_textSearch, &QRadioButton::clicked, this, &BinaryEditFindDialog::upDateSearchType);
    connect(m_hexSearch, &QRadioButton::clicked, this, &BinaryEditFindDialog::upDateSearchType);
    connect(next, &QPushButton::clicked, this, &BinaryEditFindDialog::findNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_text->setFocus();
}

// Runs on each click, even on the button already chosen, so that too empties the field. The old
// text has to go because it may not be valid input for the other kind of search.
void BinaryEditFindDialog::upDateSearchType()
{
    m_text->clear();
    // QLineEdit does not own its validator. Without the delete, each return to hexadecimal would
    // leave another one alive until the field is destroyed. In text mode there is none, and
    // deleting null does nothing.
    delete m_text->validator();
    m_text->setValidator(nullptr);
    if (m_hexSearch->isChecked()) {
        m_label->setText(QStringLiteral("&Value : 0x"));
        m_text->setValidator(hexValidator(m_text));
    } else {
        m_label->setText(QStringLiteral("&Value :   "));
    }
}

// Goes through Edit::ask, so an installed asker, as in the tests, receives the message. With a
// single button the answer carries nothing and is dropped.
void BinaryEditFindDialog::warn(const QString &text)
{
    EditQuestion q;
    q.icon = EditQuestion::Warning;
    q.name = QStringLiteral("Input Warning");
    q.title = QStringLiteral("Warning");
    q.text = text;
    q.buttons = {QStringLiteral("OK")};
    Edit::ask(q);
}

void BinaryEditFindDialog::findNext()
{
    if (m_textSearch->isChecked()) {
        const QString text = m_text->text();
        if (text.isEmpty())
            return;
        // The editor has separate searches for one byte and for a string, so a single character is
        // passed as its code.
        if (text.size() == 1)
            m_editor->findNextValue(text[0].unicode() < 256 ? unsigned(text[0].unicode()) : 0u);
        else
            m_editor->findNextValue(text);
        return;
    }
    QString digits = m_text->text();
    // Spaces cannot be typed past the validator, but setText does not validate: "78 78" set by
    // code becomes 7878 here.
    digits.remove(QLatin1Char(' '));
    if (digits.isEmpty())
        return;
    bool ok = false;
    // One digit counts as a whole byte, so "4" searches for 04 and the even-length rule below does
    // not apply to it.
    if (digits.size() <= 2) {
        const unsigned int value = digits.toUInt(&ok, 16);
        if (!ok) {
            m_text->clear();
            warn(QStringLiteral("Invalid argument."));
            return;
        }
        m_editor->findNextValue(value);
        return;
    }
    // Three digits such as 123 could mean 01 23 or 12 03. The field keeps its text so that the
    // missing digit can be added.
    if (digits.size() % 2 != 0) {
        warn(QStringLiteral("Please enter an even length argument."));
        return;
    }
    QString bytes;
    // The length is even here, so each step takes a full pair: 0A0B gives 0A, then 0B.
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const unsigned int value = digits.mid(i, 2).toUInt(&ok, 16);
        if (!ok) {
            m_text->clear();
            warn(QStringLiteral("Invalid argument."));
            return;
        }
        // Each pair is at most FF, so the character's code is the byte itself, the form findText
        // compares with.
        bytes += QChar(char16_t(value));
    }
    m_editor->findNextValue(bytes);
}

// Both limits are copied at construction, so a dialog kept open does not follow a document that
// grows or shrinks.
BinaryEditGotoDialog::BinaryEditGotoDialog(BinaryEdit *editor, unsigned int highestAddress, unsigned int rows)
    : QDialog(editor), m_editor(editor), m_highest(highestAddress), m_rows(rows)
{
    setWindowTitle(QStringLiteral("Go To"));
    setFixedWidth(300);
    setMinimumHeight(20);
    setMaximumHeight(100);
    auto *top = new QHBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("Go to"), this);
    group->setObjectName(QStringLiteral("Goto"));
    auto *groupLayout = new QVBoxLayout(group);
    m_addresses = new QRadioButton(QStringLiteral("&Address"), group);
    m_addresses->setObjectName(QStringLiteral("radioAddresses"));
    m_addresses->setChecked(true);
    m_lines = new QRadioButton(QStringLiteral("&Line"), group);
    m_lines->setObjectName(QStringLiteral("radioLines"));
    groupLayout->addWidget(m_addresses);
    groupLayout->addWidget(m_lines);
    top->addWidget(group);
    auto *middle = new QVBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Go to:"), this);
    label->setObjectName(QStringLiteral("m_lable1"));
    m_spin = new QSpinBox(this);
    m_spin->setObjectName(QStringLiteral("spin"));
    label->setBuddy(m_spin);
    middle->addWidget(label);
    middle->addWidget(m_spin);
    top->addLayout(middle);
    auto *buttons = new QVBoxLayout;
    auto *go = new QPushButton(QStringLiteral("Go"), this);
    go->setObjectName(QStringLiteral("Go"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    buttons->addWidget(go);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(m_addresses, &QRadioButton::clicked, this, &BinaryEditGotoDialog::upDateSearchType);
    connect(m_lines, &QRadioButton::clicked, this, &BinaryEditGotoDialog::upDateSearchType);
    connect(go, &QPushButton::clicked, this, &BinaryEditGotoDialog::gotoValue);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Gives the spin box its first range. It must come after the address button is checked and the
    // spin box exists.
    upDateSearchType();
}

void BinaryEditGotoDialog::upDateSearchType()
{
    if (m_addresses->isChecked()) {
        m_spin->setDisplayIntegerBase(16);
        m_spin->setPrefix(QStringLiteral("0x"));
        // Clamped before the cast because the spin box works with int: 0xFFFFFFFF would turn into
        // -1 and put the maximum below the minimum.
        m_spin->setRange(0, int(qMin(m_highest, 0x7FFFFFFFu)));
        m_spin->setValue(0);
    } else {
        m_spin->setDisplayIntegerBase(10);
        m_spin->setPrefix(QString());
        // Rows are numbered from 1 for the user. With no rows the range collapses to the single
        // value 1.
        m_spin->setRange(1, int(qMin(m_rows, 0x7FFFFFFFu)));
        m_spin->setValue(1);
    }
}

void BinaryEditGotoDialog::gotoValue()
{
    if (m_addresses->isChecked())
        m_editor->findAddress(unsigned(m_spin->value()));
    else
        m_editor->setTopLine(m_spin->value() - 1);
}

BinaryEditPasteDialog::BinaryEditPasteDialog(QWidget *parent, const QStringList &formats) : QDialog(parent)
{
    setObjectName(QStringLiteral("popup"));
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("flowLayout1"));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("combo1"));
    m_combo->addItems(formats);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    row->addWidget(m_combo);
    row->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &BinaryEditPasteDialog::selectedType);
}

void BinaryEditPasteDialog::selectedType()
{
    // Stored before accept() so the result is ready when the dialog ends. Closing it any other way
    // leaves the string empty, which for a format chooser means paste nothing.
    m_chosen = m_combo->currentText();
    accept();
}
