#pragma once

#include "ui/controls/VeskListViewItem.h"

#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QSpinBox>
#include <QToolButton>

class PropertyListView;
class PropertyValue;

// One property row of a property grid: the value's display name, a colon and its text, painted by
// the grid. While the row is the grid's current row it owns the in-place editor (a line edit, a
// combo box or a spin box by the property type, and a browse button for the types with a dialog).
// Every edit is written into the value at once. The value is not owned.
class PropertyListViewItem : public QObject, public VeskListViewItem
{
    Q_OBJECT

public:
    // The kind the grid tells property rows from category rows by.
    static constexpr int Rtti = 2;

    PropertyListViewItem(QTreeWidget *view, QTreeWidgetItem *after, PropertyValue *value);
    PropertyListViewItem(QTreeWidgetItem *parent, PropertyValue *value);
    PropertyListViewItem(QTreeWidgetItem *parent, QTreeWidgetItem *after, PropertyValue *value);
    ~PropertyListViewItem() override;

    int rtti() const { return Rtti; }
    // The row an item is, when it is a property row; null otherwise.
    static PropertyListViewItem *fromItem(QTreeWidgetItem *item);

    // Column 0 is the display name: the class's short description, or for a sub-property (parent,
    // backslash, child) four blanks and the child's name. It cannot be set.
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant &value) override;
    static QString displayName(const PropertyValue *value);

    // What the row paints after the name: "<none>" for an empty text, the font description for
    // fonts, grouped digits for integers, then the units.
    QString valueText() const;
    // "Family, 10pt" with ", Bold", ", Italic" or ", Bold Italic"; the default font's for a text
    // that is no font.
    static QString fontDescription(const QString &text);

    PropertyValue *propertyValue() const { return m_value; }
    // Shows another value object; the row repaints when its text differs.
    void setPropertyValue(PropertyValue *value);

    // Creates the editor when needed, loads the value into it and places it over the row's value.
    // Read-only values get none.
    void showEditor();
    void destroyEditor();
    bool hasEditor() const { return m_box != nullptr; }

    // The editor widgets while they exist.
    QWidget *editorBox() const { return m_box; }
    QLineEdit *lineEdit() const { return m_lineEdit; }
    QComboBox *comboBox() const { return m_comboBox; }
    QSpinBox *spinBox() const { return m_spinBox; }
    QToolButton *browseButton() const { return m_browseButton; }

    PropertyListView *propertyListView() const;
    // Where the painted name starts in the row's cell, after the icon; and the icon's size.
    int nameStart() const;
    QSize iconExtent() const;
    void emitValueChanged();

public slots:
    // The commit of the in-place editor.
    void setValue();

private slots:
    // The browse button's dialog, chosen by the type.
    void editProperty();

private:
    void init();
    void repaintRow();
    bool hasBrowseButton() const;
    void editStringList();
    void editProjectFile();
    QRect valueRect() const;

    PropertyValue *m_value;
    // Guarded: the viewport that holds the editors may go before the rows do.
    QPointer<QWidget> m_box;
    QPointer<QLineEdit> m_lineEdit;
    QPointer<QComboBox> m_comboBox;
    QPointer<QSpinBox> m_spinBox;
    QPointer<QToolButton> m_browseButton;
};
