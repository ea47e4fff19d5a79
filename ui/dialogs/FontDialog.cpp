/*
 * Lets the user pick a font through lists that feed one another. Choosing a family row passes
 * through the script to refill the style list, choosing a style refills the size list, and
 * choosing a size redraws the sample and emits fontHighlighted. The refill steps run as direct
 * signal calls, so when setCurrentRow returns, the dependent lists are already up to date. The
 * names chosen so far live as text in Private, and font() builds its result from them and the two
 * effect boxes. Keyboard focus stays on the text fields, and the event filter hands navigation
 * keys on to the lists.
 */
#include "ui/dialogs/FontDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

struct FontDialog::Private
{
    // The widgets belong to their Qt parents; these pointers do not own them.
    QLineEdit *familyField, *styleField, *sizeField, *sample;
    QListWidget *familyList, *styleList, *sizeList;
    QComboBox *scriptBox;
    QCheckBox *strikeOut, *underline;
    QPushButton *ok, *cancel;
    // The current choice as text. font() reads family, style and size from here, not from the
    // lists; script appears only in warnings.
    QString family, script, style, size;
    // Same order as the rows of familyList, because a row number is used directly as an index
    // here.
    QStringList familyNames;
    QStringList scriptNames;
    // The writing system code of each entry in scriptNames, index for index.
    QList<int> scriptCodes;
    bool fixedPitchOnly = false;
};

namespace {

QLabel *accelLabel(const QString &text, const char *name, QWidget *parent, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setIndent(2);
    // The buddy receives the focus when the label's mnemonic is pressed.
    label->setBuddy(buddy);
    return label;
}

// Selects the row whose text equals text; false when there is none.
bool selectText(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found.isEmpty())
        return false;
    // This sends the list's change signal, so the lists that depend on it are refilled before the
    // function returns.
    list->setCurrentItem(found.first());
    return true;
}

// Selects the first row whose number is at least size, or the last row.
void selectSize(QListWidget *list, int size)
{
    // Expects ascending rows. With 8, 10 and 12 in the list, 11 selects 12, 40 also ends on 12,
    // and 0, which is what an empty size text converts to, selects 8.
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text().toInt() >= size) {
            list->setCurrentRow(i);
            return;
        }
    }
    list->setCurrentRow(list->count() - 1);
}

} // namespace

FontDialog::FontDialog(bool fixedPitchOnly, QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags), d(std::make_unique<Private>())
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setModal(modal);
    setSizeGripEnabled(true);
    // Has to be set before updateFamilies() runs, which filters by it.
    d->fixedPitchOnly = fixedPitchOnly;

    d->familyField = new QLineEdit(this);
    d->familyField->setObjectName(QStringLiteral("font family I"));
    d->familyField->setFocusPolicy(Qt::StrongFocus);
    d->familyList = new QListWidget(this);
    d->familyList->setObjectName(QStringLiteral("font family II"));
    // A click or focus request on the list ends up in the field, so typing and arrow keys have one
    // place to arrive.
    d->familyList->viewport()->setFocusProxy(d->familyField);
    d->familyList->setFocusPolicy(Qt::NoFocus);
    auto *familyLabel = accelLabel(tr("&Font"), "family accelerator", this, d->familyField);

    d->styleField = new QLineEdit(this);
    d->styleField->setObjectName(QStringLiteral("font style I"));
    d->styleField->setFocusPolicy(Qt::StrongFocus);
    d->styleList = new QListWidget(this);
    d->styleList->setObjectName(QStringLiteral("font style II"));
    d->styleList->viewport()->setFocusProxy(d->styleField);
    d->styleList->setFocusPolicy(Qt::NoFocus);
    auto *styleLabel = accelLabel(tr("Font st&yle"), "style accelerator", this, d->styleField);

    d->sizeField = new QLineEdit(this);
    d->sizeField->setObjectName(QStringLiteral("font size I"));
    d->sizeField->setFocusPolicy(Qt::StrongFocus);
    d->sizeList = new QListWidget(this);
    d->sizeList->setObjectName(QStringLiteral("font size II"));
    d->sizeList->viewport()->setFocusProxy(d->sizeField);
    d->sizeList->setFocusPolicy(Qt::NoFocus);
    auto *sizeLabel = accelLabel(tr("&Size"), "size accelerator", this, d->sizeField);

    auto *effects = new QGroupBox(tr("Effects"), this);
    effects->setObjectName(QStringLiteral("font effects"));
    auto *effectsLayout = new QVBoxLayout(effects);
    d->strikeOut = new QCheckBox(tr("Stri&keout"), effects);
    d->strikeOut->setObjectName(QStringLiteral("strikeout on/off"));
    d->underline = new QCheckBox(tr("&Underline"), effects);
    d->underline->setObjectName(QStringLiteral("underline on/off"));
    effectsLayout->addWidget(d->strikeOut);
    effectsLayout->addWidget(d->underline);

    auto *sampleBox = new QGroupBox(tr("Sample"), this);
    sampleBox->setObjectName(QStringLiteral("sample text"));
    auto *sampleLayout = new QHBoxLayout(sampleBox);
    d->sample = new QLineEdit(sampleBox);
    d->sample->setObjectName(QStringLiteral("r/w sample text"));
    // Ignoring the size hint keeps a large sample font from stretching the dialog.
    d->sample->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    d->sample->setAlignment(Qt::AlignCenter);
    d->sample->setText(QStringLiteral("AaBbYyZz"));
    sampleLayout->addWidget(d->sample);

    d->scriptBox = new QComboBox(this);
    d->scriptBox->setObjectName(QStringLiteral("font encoding"));
    d->scriptBox->setEditable(true);
    d->scriptBox->setFocusPolicy(Qt::StrongFocus);
    auto *scriptLabel = accelLabel(tr("Scr&ipt"), "encoding label", this, d->scriptBox);

    // Connected before the lists are filled, so that the first selected row already goes through
    // familyHighlighted.
    connect(d->familyList, &QListWidget::currentRowChanged, this,
            qOverload<int>(&FontDialog::familyHighlighted));
    // activated comes only from a user's choice, so filling the box in updateScripts() does not
    // start a refill.
    connect(d->scriptBox, &QComboBox::activated, this, qOverload<int>(&FontDialog::scriptHighlighted));
    connect(d->styleList, &QListWidget::currentTextChanged, this, &FontDialog::styleHighlighted);
    connect(d->sizeList, &QListWidget::currentTextChanged, this, &FontDialog::sizeHighlighted);
    connect(d->sizeField, &QLineEdit::textChanged, this, &FontDialog::sizeChanged);
    // clicked is not sent by setChecked(), so setFont can set both boxes and refresh the sample
    // once afterwards.
    connect(d->strikeOut, &QCheckBox::clicked, this, &FontDialog::updateSample);
    connect(d->underline, &QCheckBox::clicked, this, &FontDialog::updateSample);

    // Virtual calls from a constructor reach this class's own versions, so an override in a
    // subclass takes no part in this first fill.
    updateFamilies();
    if (d->familyList->count())
        d->familyList->setCurrentRow(0);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setSpacing(0);
    // Columns 0, 2 and 4 hold the content and share spare width 38:24:10. The odd columns and rows
    // 3, 6 and 8 are fixed gaps, since the grid's own spacing is 0.
    grid->setColumnStretch(0, 38);
    grid->setColumnStretch(2, 24);
    grid->setColumnStretch(4, 10);
    for (int column : {1, 3, 5})
        grid->setColumnMinimumWidth(column, 6);
    grid->setRowMinimumHeight(3, 12);
    grid->setRowMinimumHeight(6, 2);
    grid->setRowMinimumHeight(8, 12);
    grid->addWidget(familyLabel, 0, 0);
    grid->addWidget(d->familyField, 1, 0);
    grid->addWidget(d->familyList, 2, 0);
    grid->addWidget(styleLabel, 0, 2);
    grid->addWidget(d->styleField, 1, 2);
    grid->addWidget(d->styleList, 2, 2);
    grid->addWidget(sizeLabel, 0, 4);
    grid->addWidget(d->sizeField, 1, 4);
    grid->addWidget(d->sizeList, 2, 4);
    grid->addWidget(effects, 4, 0);
    // Covers rows 4 to 7 and columns 2 to 4, beside both the effects and the script choice.
    grid->addWidget(sampleBox, 4, 2, 4, 3);
    grid->addWidget(scriptLabel, 5, 0);
    grid->addWidget(d->scriptBox, 7, 0);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    d->ok = new QPushButton(modal ? tr("OK") : tr("Apply"), this);
    d->ok->setObjectName(QStringLiteral("accept font selection"));
    d->ok->setDefault(true);
    d->ok->setFixedWidth(80);
    d->cancel = new QPushButton(modal ? tr("Cancel") : tr("Close"), this);
    d->cancel->setObjectName(QStringLiteral("cancel/close"));
    d->cancel->setFixedWidth(80);
    buttons->addWidget(d->ok);
    buttons->addSpacing(12);
    buttons->addWidget(d->cancel);
    grid->addLayout(buttons, 9, 0, 1, 5);
    if (modal)
        connect(d->ok, &QPushButton::clicked, this, &FontDialog::accept);
    // Slots run in the order they were connected, so a modal dialog has already been accepted when
    // fontSelected is emitted. In a modeless one this is the only effect of the button, and the
    // dialog stays open.
    connect(d->ok, &QPushButton::clicked, this, &FontDialog::emitSelectedFont);
    connect(d->cancel, &QPushButton::clicked, this, &FontDialog::reject);

    updateScripts();
    resize(500, 360);
    // Mouse presses are delivered to a list's viewport and not to the list itself, so the
    // viewports are watched. The filter reads all three field and list pairs, which exist by now.
    for (QObject *o : {static_cast<QObject *>(d->familyField), static_cast<QObject *>(d->styleField),
                       static_cast<QObject *>(d->sizeField), static_cast<QObject *>(d->familyList->viewport()),
                       static_cast<QObject *>(d->styleList->viewport()),
                       static_cast<QObject *>(d->sizeList->viewport())})
        o->installEventFilter(this);
    d->familyField->setFocus();
}

// Defined here because unique_ptr needs the complete Private type to delete it, and the header
// only declares it.
FontDialog::~FontDialog() = default;

QLineEdit *FontDialog::familyField() const { return d->familyField; }
QLineEdit *FontDialog::styleField() const { return d->styleField; }
QLineEdit *FontDialog::sizeField() const { return d->sizeField; }
QListWidget *FontDialog::familyList() const { return d->familyList; }
QListWidget *FontDialog::styleList() const { return d->styleList; }
QListWidget *FontDialog::sizeList() const { return d->sizeList; }
QComboBox *FontDialog::scriptBox() const { return d->scriptBox; }
QLineEdit *FontDialog::sampleField() const { return d->sample; }
QCheckBox *FontDialog::strikeOutBox() const { return d->strikeOut; }
QCheckBox *FontDialog::underlineBox() const { return d->underline; }
QPushButton *FontDialog::acceptButton() const { return d->ok; }
QPushButton *FontDialog::closeButton() const { return d->cancel; }
QString FontDialog::currentSize() const { return d->size; }

// Runs a modal dialog and blocks until it closes. On cancel the result is the initial font, or a
// default QFont when initial is null; ok may be null if the caller doesn't need to tell the two
// cases apart.
QFont FontDialog::getFont(bool *ok, const QFont *initial, bool fixedPitchOnly, QWidget *parent, const char *name)
{
    QFont result = initial ? *initial : QFont();
    FontDialog dialog(fixedPitchOnly, parent, name, true);
    if (initial)
        dialog.setFont(*initial);
    dialog.setWindowTitle(tr("Select Font"));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted)
        result = dialog.font();
    if (ok)
        *ok = accepted;
    return result;
}

QFont FontDialog::getFont(bool *ok, const QFont &initial, bool fixedPitchOnly, QWidget *parent, const char *name)
{
    return getFont(ok, &initial, fixedPitchOnly, parent, name);
}

// Appends rows without clearing the list, so familyNames matches the row numbers only if this runs
// on an empty list.
void FontDialog::updateFamilies()
{
    QStringList families = QFontDatabase::families();
    if (d->fixedPitchOnly) {
        QStringList fixed;
        for (const QString &family : families) {
            QFont f(family, -1, -1, false);
            // QFontInfo describes the font that is really used for the family, whereas QFont would
            // only repeat what was requested.
            if (QFontInfo(f).fixedPitch())
                fixed << family;
        }
        families = fixed;
    }
    d->familyList->addItems(families);
    d->familyNames = families;
}

// Offers every writing system that has a name, whatever the current family supports.
void FontDialog::updateScripts()
{
    d->scriptBox->clear();
    d->scriptNames.clear();
    d->scriptCodes.clear();
    for (int code = 0; code < QFontDatabase::WritingSystemsCount; ++code) {
        const QString name = QFontDatabase::writingSystemName(QFontDatabase::WritingSystem(code));
        // Skipped codes make row numbers and codes drift apart: if code 1 had no name, row 1 would
        // stand for code 2. That is why scriptCodes is kept.
        if (name.isEmpty())
            continue;
        d->scriptNames << name;
        d->scriptCodes << code;
    }
    d->scriptBox->addItems(d->scriptNames);
    if (d->scriptNames.isEmpty())
        qWarning("FontDialog::updateScripts: Internal error, no scripts for family \"%s\"",
                 qPrintable(d->family));
}

// Leaves no row selected; the caller picks one. Clearing the list drops its current row, which
// calls styleHighlighted with an empty text, so anything worth keeping has to be read before this
// call.
void FontDialog::updateStyles()
{
    d->styleList->clear();
    const QStringList styles = QFontDatabase::styles(d->family);
    d->styleList->addItems(styles);
    if (styles.isEmpty())
        qWarning("FontDialog::updateStyles: Internal error, no styles for family \"%s\" with script \"%s\"",
                 qPrintable(d->family), qPrintable(d->script));
}

// Needs family and style to be set already. Clearing works as in updateStyles(): the lost current
// row reaches sizeHighlighted as an empty text and empties d->size.
void FontDialog::updateSizes()
{
    d->sizeList->clear();
    const QList<int> sizes = QFontDatabase::pointSizes(d->family, d->style);
    for (int size : sizes)
        d->sizeList->addItem(QString::asprintf("%i", size));
    if (sizes.isEmpty())
        qWarning("FontDialog::updateSizes: Internal error, no pointsizes for family \"%s\" with script \"%s\"\n"
                 "and style \"%s\"",
                 qPrintable(d->family), qPrintable(d->script), qPrintable(d->style));
}

void FontDialog::familyHighlighted(int index)
{
    // The index is -1 when the list has no current row.
    if (index >= 0 && index < d->familyNames.size())
        familyHighlighted(d->familyNames[index]);
}

void FontDialog::familyHighlighted(const QString &family)
{
    if (QListWidgetItem *item = d->familyList->currentItem())
        d->familyField->setText(item->text());
    if (style()->styleHint(QStyle::SH_FontDialog_SelectAssociatedText, nullptr, this) &&
        d->familyField->hasFocus())
        d->familyField->selectAll();
    // Stored before the script step, because updateStyles() looks up the styles by this name.
    d->family = family;
    // The box is still empty when the constructor selects its first family, so at that point only
    // the name is recorded and the style and size lists stay unfilled.
    if (d->scriptBox->count())
        scriptHighlighted(d->scriptBox->currentIndex());
}

void FontDialog::scriptHighlighted(int index)
{
    // The box is editable, so a typed entry can add a row that has no counterpart in scriptNames.
    if (index < 0 || index >= d->scriptNames.size())
        return;
    scriptHighlighted(d->scriptNames[index]);
    // Also runs on a family change, so text typed into the sample field is replaced by the
    // script's sample then.
    d->sample->setText(QFontDatabase::writingSystemSample(QFontDatabase::WritingSystem(d->scriptCodes[index])));
}

// Refills the styles and tries to keep the selected one: going from a family with "Bold" to
// another selects "Bold" there too if it exists, and the first style otherwise.
void FontDialog::scriptHighlighted(const QString &script)
{
    d->script = script;
    // Read before updateStyles(), which clears the list and its current item.
    const QString remembered = d->styleList->currentItem() ? d->styleList->currentItem()->text() : QString();
    updateStyles();
    if (d->styleList->count()) {
        selectText(d->styleList, remembered);
        if (!d->styleList->currentItem())
            d->styleList->setCurrentRow(0);
    }
}

// The parameter is not called style because the body needs QWidget::style() for the hint.
void FontDialog::styleHighlighted(const QString &styleName)
{
    d->styleField->setText(styleName);
    if (style()->styleHint(QStyle::SH_FontDialog_SelectAssociatedText, nullptr, this) &&
        d->styleField->hasFocus())
        d->styleField->selectAll();
    d->style = styleName;
    // Saved first because updateSizes() empties d->size. If 13 was typed and the new list has 12
    // and 14, selectSize takes 14, and sizeHighlighted writes that into the field.
    const int remembered = d->size.toInt();
    updateSizes();
    if (d->sizeList->count())
        selectSize(d->sizeList, remembered);
}

void FontDialog::sizeHighlighted(const QString &size)
{
    // When this changes the field's text, sizeChanged runs at once and already stores a numeric
    // size and updates the sample, so one row change can emit fontHighlighted twice.
    d->sizeField->setText(size);
    if (style()->styleHint(QStyle::SH_FontDialog_SelectAssociatedText, nullptr, this) &&
        d->sizeField->hasFocus())
        d->sizeField->selectAll();
    // Needed for the empty text of a cleared list as well, which sizeChanged rejects as not being
    // a number.
    d->size = size;
    updateSample();
}

// Accepts typed sizes without touching the list, so a size that the list does not offer can be
// used. Text that is not a whole number, including an empty field, is ignored and the last
// accepted size stays in force.
void FontDialog::sizeChanged(const QString &text)
{
    if (text == d->size)
        return;
    bool ok = false;
    text.toInt(&ok, 10);
    if (!ok)
        return;
    d->size = text;
    updateSample();
}

void FontDialog::updateSample()
{
    d->sample->setFont(font());
    emit fontHighlighted(font());
}

void FontDialog::emitSelectedFont()
{
    emit fontSelected(font());
}

// Builds the font from the stored names, so it can be called at any time, even before a size was
// chosen.
QFont FontDialog::font() const
{
    int size = d->size.toInt();
    // toInt() gives 0 for an empty text, and 12 is used instead.
    if (size == 0)
        size = 12;
    QFont f = QFontDatabase::font(d->family, d->style, size);
    f.setStrikeOut(d->strikeOut->isChecked());
    f.setUnderline(d->underline->isChecked());
    return f;
}

void FontDialog::parseFontName(const QString &name, QString &foundry, QString &family)
{
    // The dash is tested first, so it decides even if the name also has brackets. "Foo-Mono" gives
    // foundry "foo" and family "mono".
    const int dash = name.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        foundry = name.left(dash).toLower();
        family = name.mid(dash + 1).toLower();
        return;
    }
    const int open = name.indexOf(QLatin1Char('['));
    const int close = name.lastIndexOf(QLatin1Char(']'));
    if (open >= 0 && close >= 0) {
        // Brackets in the wrong order leave both output strings as the caller passed them.
        if (open > close)
            return;
        // For "Mono [Foo]" open is 5 and close is 9, so three characters from position 6 give
        // "foo". The space at position 4 is then dropped, and the first four characters give
        // "mono".
        foundry = name.mid(open + 1, close - open - 1).toLower();
        int end = open;
        if (end > 0 && name.at(end - 1) == QLatin1Char(' '))
            --end;
        family = name.left(end).toLower();
        return;
    }
    // A plain name has no foundry, so two plain names compare equal by family alone.
    foundry.clear();
    family = name.toLower();
}

// Works from family to style to size, because each selection refills the lists after it; any other
// order would have its choice overwritten.
void FontDialog::setFont(const QFont &f)
{
    // A temporary row made current without signals, so that selecting the chosen row always
    // announces it.
    d->familyList->blockSignals(true);
    d->familyList->addItem(QString());
    d->familyList->setCurrentRow(d->familyList->count() - 1);
    d->familyList->blockSignals(false);

    QString foundry, family;
    parseFontName(f.family(), foundry, family);
    QString lastResort, lastResortFoundry, defaultFamily, defaultFoundry;
    // The family the font system falls back to for f.
    parseFontName(QFontInfo(f).family(), lastResortFoundry, lastResort);
    parseFontName(f.defaultFamily(), defaultFoundry, defaultFamily);
    // Ranks rows that are not an exact match: 1 for the system's fallback family, 2 for the
    // default family, 3 for the right family from another foundry. A higher grade replaces a lower
    // one. If row 2 is only the fallback and row 5 has the right family, grade goes from 1 to 3
    // and row 5 wins.
    int best = -1, grade = 0;
    bool exact = false;
    for (int i = 0; i < d->familyNames.size(); ++i) {
        QString nameFoundry, nameFamily;
        parseFontName(d->familyNames[i], nameFoundry, nameFamily);
        if (nameFamily == family && nameFoundry == foundry) {
            d->familyList->setCurrentRow(i);
            exact = true;
            break;
        }
        if (grade < 1 && nameFamily == lastResort) {
            grade = 1;
            best = i;
        } else if (grade < 2 && nameFamily == defaultFamily) {
            grade = 2;
            best = i;
        } else if (grade < 3 && nameFamily == family) {
            grade = 3;
            best = i;
        }
    }
    // With no match of any grade, the first row is taken.
    if (!exact)
        d->familyList->setCurrentRow(grade > 0 ? best : 0);
    // takeItem() hands the item over to the caller, hence the delete. It comes after the
    // selection, so the temporary row is normally no longer current.
    delete d->familyList->takeItem(d->familyList->count() - 1);

    const QString styleName = QFontDatabase::styleString(f);
    // selectText does the selecting inside the condition; the block runs only when the style was
    // not found by name.
    if (!styleName.isEmpty() && d->styleList->count() && !selectText(d->styleList, styleName)) {
        // The database may name the font's style differently ("Normal" for a family's "Book"):
        // take the family's style of the same weight and slant, a plain one ("Book", "Regular")
        // before a condensed or expanded one.
        static const QStringList plainNames = {QStringLiteral("Regular"), QStringLiteral("Book"),
                                               QStringLiteral("Normal"), QStringLiteral("Roman"),
                                               QStringLiteral("Medium"), QStringLiteral("Plain")};
        int best = -1, bestDistance = 0;
        for (int i = 0; i < d->styleList->count(); ++i) {
            const QString candidate = d->styleList->item(i)->text();
            // The size plays no part in the choice: only the slant is read from this font.
            const QFont candidateFont = QFontDatabase::font(d->family, candidate, 12);
            if (QFontDatabase::weight(d->family, candidate) != f.weight() || candidateFont.style() != f.style())
                continue;
            const int distance = plainNames.contains(candidate, Qt::CaseInsensitive) ? 0 : 1;
            // The strict comparison keeps the earliest of equals. If "Condensed" and then "Book"
            // fit in weight and slant, "Condensed" is held at distance 1 until "Book" replaces it
            // at 0.
            if (best < 0 || distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        // Without a candidate, the style chosen during the family change stays selected.
        if (best >= 0)
            d->styleList->setCurrentRow(best);
    }
    if (d->sizeList->count()) {
        // A QFont sized in pixels reports -1 as its point size, while QFontInfo gives a usable
        // value.
        const int size = QFontInfo(f).pointSize();
        selectSize(d->sizeList, size);
        // Comes after selectSize, which may have rounded up. For 13 in a list of 12 and 14, row 14
        // is selected and written to the field; this puts 13 back, and sizeChanged stores it as
        // the size.
        d->sizeField->setText(QString::number(size));
    }
    d->strikeOut->setChecked(f.strikeOut());
    d->underline->setChecked(f.underline());
    // Setting the boxes from code sends no clicked signal, so the sample is refreshed explicitly.
    updateSample();
}

// Lets each field steer its list: navigation keys typed in the field move the list's row, and a
// mouse press in the list moves the focus to the field.
bool FontDialog::eventFilter(QObject *object, QEvent *event)
{
    const struct { QObject *field; QListWidget *list; } pairs[] = {
        {d->familyField, d->familyList}, {d->styleField, d->styleList}, {d->sizeField, d->sizeList}};
    const bool selectAssociated = style()->styleHint(QStyle::SH_FontDialog_SelectAssociatedText, nullptr, this);
    for (const auto &pair : pairs) {
        auto *field = static_cast<QLineEdit *>(pair.field);
        if (object == pair.field && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
                const int before = pair.list->currentRow();
                // sendEvent delivers synchronously, so a copy on the stack lives long enough, and
                // the row can be compared right afterwards.
                QKeyEvent copy(QEvent::KeyPress, key, static_cast<QKeyEvent *>(event)->modifiers());
                QCoreApplication::sendEvent(pair.list, &copy);
                if (pair.list->currentRow() != before && selectAssociated)
                    field->selectAll();
                // Consumes the key, so the line edit does not act on it as well.
                return true;
            }
        } else if (object == pair.field && event->type() == QEvent::FocusIn) {
            if (selectAssociated)
                field->selectAll();
        } else if (object == pair.list->viewport() && event->type() == QEvent::MouseButtonPress) {
            // The event is not consumed here, so the list still gets the press and selects the
            // row.
            field->setFocus();
        }
    }
    return QDialog::eventFilter(object, event);
}
