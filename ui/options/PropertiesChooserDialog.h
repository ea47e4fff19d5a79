#pragma once

#include "ui/controls/VeskLabel.h"

#include <QWidget>

class PropertyListView;
class PropertyValueList;
class QTreeWidgetItem;

// The description box under a property grid: rich text of a fixed height, left and top aligned,
// in a plain box, passing the keyboard on to the grid. Its size is fixed, so layouts need not lay
// out its text to measure it.
class PropertyDescriptionLabel : public VeskLabel
{
    Q_OBJECT

public:
    PropertyDescriptionLabel(QWidget *parent, int height, QWidget *grid);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }
};

// A panel (not a dialog) in which the user sets the values of a list of properties before
// something is made: a labelled property grid and, under it, the selected property's description.
// The values are edited in place; they belong to the caller and must outlive the panel, or the
// caller clears the grid first.
class PropertiesChooserDialog : public QWidget
{
    Q_OBJECT

public:
    PropertiesChooserDialog(QWidget *parent, PropertyValueList *list);
    ~PropertiesChooserDialog() override;

    PropertyListView *propertyList() const { return m_propertyList; }
    PropertyDescriptionLabel *descriptionLabel() const { return m_descriptionLabel; }

protected slots:
    void propertySelected(QTreeWidgetItem *item);

private:
    PropertyListView *m_propertyList;
    PropertyDescriptionLabel *m_descriptionLabel;
};

// "<b>name</b><p>description" of a property row, "<b>(No Property)</b>" for anything else.
QString propertyDescriptionText(QTreeWidgetItem *item);
