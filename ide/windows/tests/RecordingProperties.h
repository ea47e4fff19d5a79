#pragma once

// A properties window that keeps what the windows gave it last: the set, its rows as caption and
// text, and whether it was shown; every call is noted in calls ("set key|title", "update key",
// "remove key"). The list it holds goes with it.

#include "foundation/PropertyClass.h"
#include "foundation/PropertyValue.h"
#include "foundation/PropertyValueList.h"
#include "ui/options/PropertiesWindowInterface.h"

#include <QPair>
#include <QStringList>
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
        calls << QStringLiteral("set ") + k + QLatin1Char('|') + t;
        key = k;
        title = t;
        if (show)
            shown = k;
        replace(l);
    }
    void removePropertySet(const QString &k) override
    {
        calls << QStringLiteral("remove ") + k;
        replace(nullptr);
    }
    void updatePropertySet(const QString &k, PropertyValueList *l, PropertyOperations *) override
    {
        calls << QStringLiteral("update ") + k;
        replace(l);
    }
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
        for (const auto &row : rows())
            if (row.first == caption)
                return row.second;
        return QStringLiteral("(none)");
    }
    // The value of the property class of that name in the last list; null when it has none.
    PropertyValue *valueOf(const QString &name) const
    {
        if (list)
            for (PropertyValue *v : *list)
                if (v->propertyClass()->name() == name)
                    return v;
        return nullptr;
    }
    void forget()
    {
        key.clear();
        title.clear();
        shown.clear();
        list.reset();
    }

    QString key, title, shown;
    QStringList calls;
    std::unique_ptr<PropertyValueList> list;
    QWidget widget;

private:
    // A list given again is kept, not deleted.
    void replace(PropertyValueList *l)
    {
        if (l != list.get())
            list.reset(l);
    }
};

} // namespace windowstest
