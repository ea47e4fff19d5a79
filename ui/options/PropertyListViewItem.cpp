/*
 * Shows one property value as a grid row and lets the user edit it there. showEditor picks a combo
 * box, spin box or line edit by the type of the class, loads it with its signals blocked and lays
 * it over the painted value. Changes made in that widget arrive in setValue, those made through
 * the browse button in editProperty; both store into the PropertyValue and then emit the grid's
 * valueChanged. Handlers of that signal may delete the row, so the emission comes last. The row
 * doesn't own its value, which must stay alive as long as the row points to it.
 */
#include "ui/options/PropertyListViewItem.h"

#include "foundation/Macros.h"
#include "foundation/Path.h"
#include "foundation/PropertyClass.h"
#include "foundation/PropertyValue.h"
#include "project/ProjectPropertyValue.h"
#include "project/ProjectSystem.h"
#include "ui/base/DisplayText.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/HexValidator.h"
#include "ui/controls/PrefixedHexValidator.h"
#include "ui/controls/SpinBox.h"
#include "ui/options/ModalDialogProvider.h"
#include "ui/options/PropertyEditor.h"
#include "ui/options/PropertyListView.h"
#include "ui/dialogs/QPathListEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

#include <memory>

namespace {

// One set of validators for every row of every grid.
QIntValidator *integerValidator()
{
    // Made on first use and kept for the whole run. A line edit doesn't take ownership of its
    // validator, so closing an editor leaves the shared one intact.
    static QIntValidator *validator = new QIntValidator;
    return validator;
}

PrefixedHexValidator *hexValidator()
{
    static PrefixedHexValidator *validator = new PrefixedHexValidator(nullptr, -1);
    return validator;
}

AIDValidator *aidValidator()
{
    static AIDValidator *validator = new AIDValidator;
    return validator;
}

// Three black dots on a transparent 10 x 2 picture.
QPixmap browsePixmap()
{
    QPixmap pixmap(10, 2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    for (int x : {0, 4, 8})
        painter.fillRect(x, 0, 2, 2, Qt::black);
    return pixmap;
}

int typeOf(const PropertyValue *value)
{
    // A missing value or class gives -1, so callers can compare types without testing for null
    // themselves.
    return value && value->propertyClass() ? value->propertyClass()->type() : -1;
}

bool isFontType(int type)
{
    return type == PropertyClass::Font || type == PropertyClass::FixedPitchFont;
}

// "1,234" with a sign in front of a negative value's grouped digits.
QString groupedInteger(int n)
{
    if (n >= 0)
        return groupedNumber(std::uint32_t(n));
    // Widened to 64 bits before the sign is turned, because the lowest int has no positive
    // counterpart in 32 bits: -2147483648 becomes 2147483648, which fits the unsigned type.
    return QStringLiteral("-") + groupedNumber(std::uint32_t(-(qint64(n))));
}

// The folder a chosen file is stored relative to: inside when the relative path does not leave it.
bool insideFolder(const QString &base, const QString &folder, QString &relative)
{
    if (base.isEmpty() || !relativeDirPath(base, folder, relative))
        return false;
    // The slash in the prefix matters: "../lib" leaves the base folder and is refused, while a
    // folder named "..data" lies inside it and is accepted.
    return relative != QLatin1String("..") && !relative.startsWith(QLatin1String("../"));
}

// "ProjectDir", "src" and "main.c" give "$(ProjectDir)/src/main.c". With an empty relative part,
// for a file directly in the folder, the result is "$(ProjectDir)/main.c".
QString macroRelative(const char *macro, const QString &relative, const QString &fileName)
{
    QString text = QStringLiteral("$(") + QLatin1String(macro) + QStringLiteral(")/");
    if (!relative.isEmpty())
        text += relative + QLatin1Char('/');
    return text + fileName;
}

} // namespace

PropertyListViewItem::PropertyListViewItem(QTreeWidget *view, QTreeWidgetItem *after, PropertyValue *value)
    : VeskListViewItem(view, after), m_value(value)
{
    init();
}

PropertyListViewItem::PropertyListViewItem(QTreeWidgetItem *parent, PropertyValue *value)
    : VeskListViewItem(parent), m_value(value)
{
    init();
}

PropertyListViewItem::PropertyListViewItem(QTreeWidgetItem *parent, QTreeWidgetItem *after, PropertyValue *value)
    : VeskListViewItem(parent, after), m_value(value)
{
    init();
}

PropertyListViewItem::~PropertyListViewItem()
{
    // The editor box is a child of the viewport and not of the row, so it would stay on screen
    // without this.
    destroyEditor();
}

void PropertyListViewItem::init()
{
    // Rows can become current but not selected; the delegate marks the current one by the
    // background of its name.
    setFlags(flags() & ~Qt::ItemIsSelectable);
    setIcon(0, QIcon(*iconProperties()));
}

// Gives null for a null item and for category rows, which is how the grid tells the two kinds of
// row apart.
PropertyListViewItem *PropertyListViewItem::fromItem(QTreeWidgetItem *item)
{
    return dynamic_cast<PropertyListViewItem *>(item);
}

QString PropertyListViewItem::displayName(const PropertyValue *value)
{
    if (!value || !value->propertyClass())
        return QString();
    const QString &name = value->propertyClass()->shortDescription();
    if (!name.contains(QLatin1Char('\\')))
        return name;
    // Only the part between the first and a possible second backslash is shown: "Font\Size"
    // becomes "Size" behind four spaces, which set it off from its parent.
    return QStringLiteral("    ") + name.section(QLatin1Char('\\'), 1, 1);
}

QVariant PropertyListViewItem::data(int column, int role) const
{
    // The name is worked out from the value at each request, so it needs no update when the row
    // gets another value.
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
        return displayName(m_value);
    return VeskListViewItem::data(column, role);
}

void PropertyListViewItem::setData(int column, int role, const QVariant &value)
{
    // The name comes from the property class, so writing it is refused with a warning. Other
    // roles, such as the icon set in init, pass through.
    if (column <= 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        qWarning("Can't set text of column 0 in PropertyListViewItem::setText()");
        return;
    }
    VeskListViewItem::setData(column, role, value);
}

QString PropertyListViewItem::fontDescription(const QString &text)
{
    // A font's text form has its point size in the second field; anything else is no font.
    QFont font;
    bool sized = false;
    // The size field is tested separately because fromString alone isn't strict enough to tell a
    // font from other text. On failure the default font is described.
    text.section(QLatin1Char(','), 1, 1).toDouble(&sized);
    if (!sized || !font.fromString(text))
        font = QFont();
    // A font sized in pixels reports no positive point size, so the size is then taken from the
    // font actually resolved and rounded. A 12 point bold Helvetica reads "Helvetica, 12pt, Bold".
    const int points = font.pointSize() > 0 ? font.pointSize() : qRound(QFontInfo(font).pointSizeF());
    QString description = QStringLiteral("%1, %2pt").arg(font.family()).arg(points);
    const bool bold = font.weight() > QFont::Normal;
    if (bold && font.italic())
        description += QStringLiteral(", Bold Italic");
    else if (bold)
        description += QStringLiteral(", Bold");
    else if (font.italic())
        description += QStringLiteral(", Italic");
    return description;
}

QString PropertyListViewItem::valueText() const
{
    if (!m_value)
        return QString();
    const QString text = m_value->value();
    if (text.isEmpty())
        return QStringLiteral("<none>");
    const int type = typeOf(m_value);
    if (isFontType(type))
        return fontDescription(text);
    QString shown = text;
    if (type == PropertyClass::Integer || type == PropertyClass::IntegerRange)
        shown = groupedInteger(m_value->intValue());
    if (const PropertyClass *cls = m_value->propertyClass(); !cls->units().isEmpty())
        shown += QLatin1Char(' ') + cls->units();
    return shown;
}

PropertyListView *PropertyListViewItem::propertyListView() const
{
    // Null while the row is in no tree, or in one that isn't a property grid.
    return qobject_cast<PropertyListView *>(treeWidget());
}

void PropertyListViewItem::setPropertyValue(PropertyValue *value)
{
    // Reads the old value, which therefore must not be freed before this call. Only the painted
    // text is compared; an open editor keeps its content until showEditor runs again.
    const QString before = valueText();
    m_value = value;
    if (valueText() != before)
        repaintRow();
}

void PropertyListViewItem::repaintRow()
{
    // Updates this row's rectangle alone instead of the whole viewport.
    if (QTreeWidget *view = treeWidget())
        view->viewport()->update(view->visualItemRect(this));
}

bool PropertyListViewItem::hasBrowseButton() const
{
    const int type = typeOf(m_value);
    switch (type) {
    case PropertyClass::FileName:
    case PropertyClass::ProjFileName:
    case PropertyClass::DirPath:
    case PropertyClass::Color:
    case PropertyClass::Font:
    case PropertyClass::FixedPitchFont:
        return true;
    default:
        // For other types a registered editor is enough to get the button, so registering a dialog
        // for a new type needs no change here.
        return propertyEditorRegistry().contains(type);
    }
}

QSize PropertyListViewItem::iconExtent() const
{
    const QTreeWidget *view = treeWidget();
    // A view without an icon size of its own reports an invalid one, and 16 x 16 is used.
    return view && view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
}

int PropertyListViewItem::nameStart() const
{
    // Used by the delegate and by valueRect, which keeps painted text and editor aligned. A 16
    // pixel icon puts the name at 16 + 9 = 25.
    return icon(0).isNull() ? 4 : iconExtent().width() + 9;
}

// The area of the painted value in viewport coordinates, from just after the name to the right
// edge, one pixel short of the row at top and bottom. For a row at left 0 with a 16 pixel icon and
// a name 60 wide it starts at 0 + 25 + 60 + 3 - 1 = 87.
QRect PropertyListViewItem::valueRect() const
{
    QTreeWidget *view = treeWidget();
    QRect row = view->visualItemRect(this);
    const QFontMetrics metrics(listView() ? listView()->itemFont(0, isBold(), isUnderline(), isFixedPitch())
                                          : view->font());
    const int x = row.left() + nameStart() + metrics.horizontalAdvance(text(0) + QStringLiteral(": ")) + 3 - 1;
    const int right = view->viewport()->width() - 1;
    // When the name is wider than the viewport the right edge would fall left of x. With x = 250
    // and a right edge of 199, the maximum keeps a rectangle one pixel wide.
    return QRect(QPoint(x, row.top() + 1), QPoint(std::max(x, right), row.bottom() - 1));
}

// Can be called again at any time: widgets are created and connected only if the row has none,
// while their content and position are set on every call. Read-only values get no editor.
void PropertyListViewItem::showEditor()
{
    QTreeWidget *view = treeWidget();
    if (!m_value || !view || m_value->isReadOnly() || !m_value->propertyClass())
        return;
    const PropertyClass *cls = m_value->propertyClass();
    const int type = cls->type();

    if (!m_box) {
        // As a child of the viewport the box uses the same coordinates as visualItemRect.
        m_box = new QWidget(view->viewport());
        m_box->setObjectName(QStringLiteral("property-editor"));
        // The box needs a filled background in the grid's base colour, or the painted value would
        // show through beside the editor.
        m_box->setAutoFillBackground(true);
        QPalette palette = m_box->palette();
        palette.setColor(QPalette::Window, view->palette().color(QPalette::Base));
        m_box->setPalette(palette);
        auto *layout = new QHBoxLayout(m_box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->setAlignment(Qt::AlignLeft);
    }
    auto *layout = static_cast<QHBoxLayout *>(m_box->layout());
    QWidget *editor = nullptr;

    if (type == PropertyClass::Boolean || type == PropertyClass::Enumeration) {
        if (!m_comboBox) {
            m_comboBox = new QComboBox(m_box);
            m_comboBox->hide();
            m_comboBox->setEditable(false);
            layout->insertWidget(0, m_comboBox, 0);
            // activated is emitted for a choice by the user, not when the index is set from code.
            connect(m_comboBox, &QComboBox::activated, this, &PropertyListViewItem::setValue);
        }
        const QSignalBlocker blocker(m_comboBox);
        m_comboBox->clear();
        m_comboBox->addItems(cls->enumerates());
        // The value's integer form serves as the index into enumerates(), while setValue stores
        // the chosen text.
        m_comboBox->setCurrentIndex(m_value->intValue());
        editor = m_comboBox;
    } else if (type == PropertyClass::IntegerRange) {
        if (!m_spinBox) {
            m_spinBox = new SpinBox(cls->minimum(), cls->maximum(), 1, m_box, QString(), 10);
            m_spinBox->hide();
            layout->insertWidget(0, m_spinBox, 0);
            connect(m_spinBox, &QSpinBox::valueChanged, this, &PropertyListViewItem::setValue);
        }
        // setRange can clamp the number and setValue can change it, and both then emit
        // valueChanged. Unblocked, merely opening the editor could write to the property and
        // announce an edit.
        const QSignalBlocker blocker(m_spinBox);
        m_spinBox->setRange(cls->minimum(), cls->maximum());
        m_spinBox->setSuffix(cls->units().isEmpty() ? QString() : QLatin1Char(' ') + cls->units());
        if (!cls->specialValueText().isEmpty())
            m_spinBox->setSpecialValueText(cls->specialValueText());
        m_spinBox->setValue(m_value->intValue());
        editor = m_spinBox;
    } else {
        const bool font = isFontType(type);
        if (!m_lineEdit) {
            m_lineEdit = new QLineEdit(m_box);
            m_lineEdit->hide();
            m_lineEdit->setFrame(false);
            layout->insertWidget(0, m_lineEdit, 0);
            // A font is changed through its dialog only.
            if (!font) {
                connect(m_lineEdit, &QLineEdit::returnPressed, this, &PropertyListViewItem::setValue);
                connect(m_lineEdit, &QLineEdit::textChanged, this, &PropertyListViewItem::setValue);
            }
        }
        // Without the block, setText would emit textChanged and store the loaded text as if the
        // user had typed it.
        const QSignalBlocker blocker(m_lineEdit);
        if (font) {
            // The field shows the readable description and not the stored form of the font. Being
            // read-only and unconnected, it can't write that description into the value.
            m_lineEdit->setReadOnly(true);
            m_lineEdit->setText(fontDescription(m_value->value()));
        } else {
            m_lineEdit->setText(m_value->value());
            // The remaining types get no validator, so setValue stores their text as it is typed.
            if (type == PropertyClass::Integer)
                m_lineEdit->setValidator(integerValidator());
            else if (type == PropertyClass::IntegerHex)
                m_lineEdit->setValidator(hexValidator());
            else if (type == PropertyClass::Binary || type == PropertyClass::AID)
                m_lineEdit->setValidator(aidValidator());
        }
        editor = m_lineEdit;
    }

    if (!m_browseButton && hasBrowseButton()) {
        m_browseButton = new QToolButton(m_box);
        m_browseButton->setObjectName(QStringLiteral("property-browse"));
        m_browseButton->setIcon(QIcon(browsePixmap()));
        m_browseButton->setIconSize(QSize(10, 2));
        // The same 16 pixels are taken off the editor's width further down; change both together.
        m_browseButton->setFixedWidth(16);
        layout->addWidget(m_browseButton, 0);
        m_browseButton->show();
        connect(m_browseButton, &QToolButton::clicked, this, &PropertyListViewItem::editProperty);
    }

    // The box covers the painted value of the row.
    if (view->visualItemRect(this).isEmpty())
        view->scrollToItem(this);
    // Read after the scrolling above, which may have moved the row.
    const QRect area = valueRect();
    m_box->setGeometry(area);
    if (editor) {
        editor->setFixedHeight(area.height());
        // In an area 150 pixels wide the editor gets 134 beside a browse button and all 150
        // without one. The lower bound of 0 covers an area narrower than the button.
        editor->setMinimumWidth(std::max(0, area.width() - (m_browseButton ? 16 : 0)));
        editor->show();
    }
    m_box->show();
}

void PropertyListViewItem::destroyEditor()
{
    // The editor may be the sender of the signal being handled: it goes once the event loop is back.
    for (QObject *widget : {static_cast<QObject *>(m_lineEdit.data()), static_cast<QObject *>(m_comboBox.data()),
                            static_cast<QObject *>(m_spinBox.data()), static_cast<QObject *>(m_browseButton.data())})
        if (widget)
            QObject::disconnect(widget, nullptr, this, nullptr);
    // The box is the parent of the editor and the button, so deleting it takes them along.
    if (m_box) {
        m_box->hide();
        m_box->deleteLater();
    }
    // The pointers are cleared at once although the widgets live a little longer, so a showEditor
    // call right after this one builds a new box instead of reusing the dying one.
    m_box = nullptr;
    m_lineEdit = nullptr;
    m_comboBox = nullptr;
    m_spinBox = nullptr;
    m_browseButton = nullptr;
}

void PropertyListViewItem::emitValueChanged()
{
    if (PropertyListView *view = propertyListView())
        emit view->valueChanged(this);
}

// Receives the change signals of all three editor kinds and finds out which one the row has by its
// pointer. For the line edit it runs on each change of the text, so every acceptable step is
// stored and announced.
void PropertyListViewItem::setValue()
{
    if (!m_value)
        return;
    if (m_lineEdit) {
        QString text = m_lineEdit->text();
        // Incomplete input (a lone "-", a bare "0x") waits until it means something; an emptied
        // field clears the value.
        if (const QValidator *validator = m_lineEdit->validator(); validator && !text.isEmpty()) {
            // validate takes the position by reference and may change it, so it gets a copy. When
            // -12 is typed into an integer field, "-" is held back, then "-1" and "-12" are both
            // stored.
            int position = m_lineEdit->cursorPosition();
            if (validator->validate(text, position) != QValidator::Acceptable)
                return;
        }
        m_value->setValue(text);
        repaintRow();
        emitValueChanged();
    } else if (m_comboBox) {
        m_value->setValue(m_comboBox->currentText());
        repaintRow();
        emitValueChanged();
    } else if (m_spinBox) {
        // value() leaves out the unit suffix, so a box showing "20 px" stores "20".
        m_value->setValue(QString::number(m_spinBox->value()));
        emitValueChanged();
    }
}

// Runs the dialog that fits the type, blocking until it is closed. A cancelled dialog leaves the
// value as it was and sends no signal.
void PropertyListViewItem::editProperty()
{
    if (!m_value || !m_value->propertyClass())
        return;
    // A handler of valueChanged may refill the grid, which deletes this row.
    const QPointer<PropertyListViewItem> self(this);
    ModalDialogProvider *dialogs = modalDialogProvider();
    QWidget *active = QApplication::activeWindow();
    const PropertyClass *cls = m_value->propertyClass();
    // The signal goes out last, because the row may be gone when it returns; nothing after a
    // commit may use members before self has been tested.
    const auto commit = [this](const QString &text) {
        m_value->setValue(text);
        repaintRow();
        emitValueChanged();
    };

    switch (cls->type()) {
    case PropertyClass::StringList:
        editStringList();
        break;
    case PropertyClass::FileName: {
        const QString path = dialogs->openFileName(active, QStringLiteral("Locate File"), m_value->value(), QString());
        // An empty path means that no file was chosen.
        if (!path.isEmpty())
            commit(path);
        break;
    }
    case PropertyClass::ProjFileName:
        editProjectFile();
        break;
    case PropertyClass::DirPath: {
        const QString path =
            dialogs->existingDirectory(active, QStringLiteral("Locate Directory"), m_value->value(), false);
        if (!path.isEmpty())
            commit(path);
        break;
    }
    case PropertyClass::Color: {
        const QColor color = dialogs->color(active, m_value->colorValue());
        // An invalid colour stands for a cancelled dialog.
        if (color.isValid()) {
            m_value->setValue(color);
            repaintRow();
            emitValueChanged();
        }
        break;
    }
    case PropertyClass::Font:
    case PropertyClass::FixedPitchFont: {
        // A font comes back in either case, so a separate flag tells whether the user accepted it.
        bool confirmed = false;
        const QFont font = dialogs->font(active, m_value->fontValue(QApplication::font()),
                                         cls->type() == PropertyClass::FixedPitchFont, &confirmed);
        if (confirmed) {
            m_value->setValue(font);
            repaintRow();
            emitValueChanged();
        }
        break;
    }
    default:
        if (PropertyEditor *editor = propertyEditorRegistry().value(cls->type(), nullptr)) {
            // The registered dialog is shared by all rows of its type, so it has to be loaded with
            // this row's value each time.
            editor->setValue(m_value->value());
            if (dialogs->exec(editor) == QDialog::Accepted)
                commit(editor->value());
        }
        break;
    }
    if (!self)
        return;
    // The editor is made anew so that it shows the value now stored. destroyEditor defers the
    // deletion, which matters because the browse button's click is still being handled here.
    destroyEditor();
    showEditor();
}

void PropertyListViewItem::editStringList()
{
    QWidget *parent = treeWidget() ? treeWidget()->parentWidget() : nullptr;
    // Made for this one edit and gone at the end of the function. The dialog registered for string
    // lists only makes the browse button appear.
    PropertyPathEditDialog dialog(parent, nullptr, true,
                                  Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setWindowTitle(m_value->propertyClass()->shortDescription());
    dialog.pathEdit()->setPaths(m_value->stringListValue());
    if (modalDialogProvider()->exec(&dialog) == QDialog::Accepted) {
        // The property holds the paths as one text, so the list is joined before it is stored.
        m_value->setValue(joinList(dialog.pathEdit()->paths()));
        repaintRow();
        emitValueChanged();
    }
}

// Stores the chosen file relative to a known folder where it can, so the value doesn't depend on
// where that folder lies.
void PropertyListViewItem::editProjectFile()
{
    auto *projectValue = dynamic_cast<ProjectPropertyValue *>(m_value);
    QString base;
    // The project's folder is both where the dialog starts and what the result is made relative
    // to.
    if (projectValue && projectValue->element())
        base = ProjectSystem::getProjectDirectory(projectValue->element());
    if (base.isEmpty())
        base = m_value->value();
    const QString path = modalDialogProvider()->openFileName(QApplication::activeWindow(), QStringLiteral("Locate File"),
                                                             base, m_value->propertyClass()->specialValueText());
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    const QString folder = info.path();
    const QString fileName = info.fileName();
    QString relative;
    QString text;
    // The project folder is tried first, so a file inside both folders is stored with ProjectDir.
    // With the project in /work/app, the file /work/app/src/main.c has the relative folder "src"
    // and becomes "$(ProjectDir)/src/main.c". A file in neither folder keeps its path as chosen.
    if (projectValue && insideFolder(base, folder, relative))
        text = macroRelative("ProjectDir", relative, fileName);
    else if (insideFolder(globalMacroValue(QStringLiteral("VeskDir")), folder, relative))
        text = macroRelative("VeskDir", relative, fileName);
    else
        text = path;
    m_value->setValue(text);
    repaintRow();
    emitValueChanged();
}
