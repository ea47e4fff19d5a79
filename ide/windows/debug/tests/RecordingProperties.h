/*
 * Stands in for the properties window in tests: construction installs the object in the global
 * propertiesWindow and destruction clears that pointer again. A window under test publishes its
 * list through the global, and the test then reads the kept key, title and rows, calling forget
 * between steps so that nothing old is mistaken for new.
 */
#pragma once

// A properties window that keeps what the windows gave it last: the set, its rows as caption and
// text, and whether it was shown.

#include "foundation/PropertyClass.h"
#include "foundation/PropertyValue.h"
#include "foundation/PropertyValueList.h"
#include "ui/options/PropertiesWindowInterface.h"

#include <QPair>
#include <QWidget>

#include <memory>

namespace windowstest {

class RecordingProperties : public PropertiesWindowInterface
{
public:
    RecordingProperties() { propertiesWindow = this; }
    ~RecordingProperties() { propertiesWindow = nullptr; }

    void setPropertySet(const QPixmap &, const QString &k, QObject *, const QString &t, PropertyValueList *l, bool show,
                        PropertyOperations *) override
    {
        key = k;
        title = t;
        if (show)
            shown = k;
        // The list is owned from here on, and the one before it is deleted, so row pointers taken
        // from the old list end here.
        list.reset(l);
    }
    void removePropertySet(const QString &) override { list.reset(); }
    void updatePropertySet(const QString &, PropertyValueList *l, PropertyOperations *) override { list.reset(l); }
    void showPropertySet(const QString &k) override { shown = k; }
    void redrawProperties() override {}
    void redrawPropertyListProperties(PropertyValueList *) override {}
    QWidget *propertiesWidget() override { return &widget; }

    // The rows of the last list, in order.
    QList<QPair<QString, QString>> rows() const
    {
        QList<QPair<QString, QString>> out;
        if (list)
            for (PropertyValue *v : *list)
                out.append({v->propertyClass()->shortDescription(), v->valueText()});
        return out;
    }
    QString value(const QString &caption) const
    {
        // The first match wins: for a field whose rows are followed by its register's, (Name)
        // gives the field's.
        for (const auto &row : rows())
            if (row.first == caption)
                return row.second;
        return QStringLiteral("(none)");
    }
    void forget()
    {
        key.clear();
        title.clear();
        shown.clear();
        list.reset();
    }

    QString key, title, shown;
    std::unique_ptr<PropertyValueList> list;
    QWidget widget;
};

} // namespace windowstest
