#pragma once

#include <QWidget>

class PropertyListView;
class PropertyValueList;
class QTreeWidgetItem;
class VeskLabel;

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
    VeskLabel *descriptionLabel() const { return m_descriptionLabel; }

protected slots:
    void propertySelected(QTreeWidgetItem *item);

private:
    PropertyListView *m_propertyList;
    VeskLabel *m_descriptionLabel;
};

// "<b>name</b><p>description" of a property row, "<b>(No Property)</b>" for anything else.
QString propertyDescriptionText(QTreeWidgetItem *item);
