#pragma once

#include "ui/options/PropertiesWindowInterface.h"

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class PropertyListView;
class PropertyListViewItem;
class QComboBox;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class VeskLabel;

// The dock window "Properties": the one property grid that other windows lend their property
// lists to. Every registered set has an entry in the tool bar's chooser; the chosen set is shown
// grouped by category or alphabetically, with the description of the current property below the
// grid. Edits go to the owner of the set on show through valueChanged.
//
// Two settings follow the tool bar's buttons: "Environment/General/Properties Displayed" and
// "Environment/General/Property View Details".
class PropertiesWindow : public QWidget, public PropertiesWindowInterface
{
    Q_OBJECT

public:
    explicit PropertiesWindow(QWidget *parent = nullptr);
    ~PropertiesWindow() override;

    void setPropertySet(const QPixmap &icon, const QString &key, QObject *owner, const QString &title,
                        PropertyValueList *list, bool show, PropertyOperations *operations = nullptr) override;
    void removePropertySet(const QString &key) override;
    void updatePropertySet(const QString &key, PropertyValueList *list,
                           PropertyOperations *operations = nullptr) override;
    void showPropertySet(const QString &key) override;
    QWidget *propertiesWidget() override { return this; }

    // The registered keys in key order; the key of the set on show, empty when none is.
    QStringList keys() const { return m_sets.keys(); }
    QString shownKey() const;
    PropertyValueList *shownList() const { return m_shownList; }

    PropertyListView *grid() const { return m_grid; }
    QComboBox *setChooser() const { return m_chooser; }
    VeskLabel *descriptionLabel() const { return m_description; }
    QToolBar *toolBar() const { return m_toolBar; }
    QToolButton *categorizedButton() const { return m_categorized; }
    QToolButton *alphabeticButton() const { return m_alphabetic; }
    QToolButton *descriptionButton() const { return m_details; }

public slots:
    void redrawProperties() override;
    void redrawPropertyListProperties(PropertyValueList *list) override;

signals:
    void valueChanged(PropertyListViewItem *item);

protected slots:
    void propertySelected(QTreeWidgetItem *item);
    // Shows the first set, in key order, with that title.
    void selectPropertySet(const QString &title);

private slots:
    void sortAlphabetic();
    void sortGrouped();
    void showDetails(bool on);
    void settingChanged(const QString &key);

private:
    struct PropertySet
    {
        QString title;
        PropertyValueList *list = nullptr;
        QPointer<QObject> owner;
        int position = 0;   // of its chooser entry
        PropertyOperations *operations = nullptr;
    };

    void showSet(const PropertySet &set);
    void sortAs(bool alphabetic);
    void fillGrid(PropertyValueList *list, PropertyOperations *operations);
    // Deletes a list the window owns once no set holds it and the grid does not show it.
    void release(PropertyValueList *list);

    QToolBar *m_toolBar;
    QToolButton *m_categorized;
    QToolButton *m_alphabetic;
    QToolButton *m_details;
    QComboBox *m_chooser;
    PropertyListView *m_grid;
    VeskLabel *m_description;
    QMap<QString, PropertySet> m_sets;
    PropertyValueList *m_shownList = nullptr;
};
