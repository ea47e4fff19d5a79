#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>

class QColor;
class QFont;

class PropertyClass;

// The value of one typed property. The value is always text; where the text lives is up to the
// subclass (the object itself, a project node, the settings store). Typed reads fall back to the
// class default when the text is empty; programming errors (wrong type, choice out of range) go to
// the warning output and never throw.
class PropertyValue
{
public:
    // Bound to propertyClass, read-only as the class says.
    explicit PropertyValue(PropertyClass *propertyClass);
    // Unbound: no class, read-only.
    PropertyValue();
    virtual ~PropertyValue();

    PropertyValue(const PropertyValue &) = delete;
    PropertyValue &operator=(const PropertyValue &) = delete;

    virtual bool isReadOnly() const;
    // Whether the value comes from somewhere other than this object's own setting.
    virtual bool isInherited() const;
    virtual void setValueText(const QString &text) = 0;
    virtual QString valueText() const = 0;

    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool autoDelete() const { return m_autoDelete; }
    // A value marked auto-delete is deleted by the PropertyValueList that holds it.
    void setAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }
    bool isBound() const { return m_bound; }

    PropertyClass *propertyClass() const { return m_class; }
    // Binds the value to propertyClass and stores the class default as its text; null is ignored.
    void setPropertyClass(PropertyClass *propertyClass);

    QString value() const { return valueText(); }

    void setValue(const QByteArray &text);
    void setValue(const QString &text);
    void setValue(const char *text);          // keeps literals away from the bool overload
    void setValue(const QStringList &list);   // joinList form
    void setValue(int n);
    void setValue(bool b);
    void setValue(const QRect &rect);         // "left,top,width,height"
    void setValue(const QColor &color);       // "#rrggbb" or "Automatic"
    void setValue(const QFont &font);         // QFont::toString

    QStringList stringListValue(bool keepEmpty = false) const;
    int intValue() const;
    bool boolValue() const;
    QColor colorValue() const;
    QFont fontValue(const QFont &fallback) const;
    // The stored text alone (no default): "x,y,w,h", else the null rectangle.
    QRect rectValue() const;

private:
    // The value text, or the class default when it is empty.
    QString effectiveText() const;
    int classType() const;

    bool m_readOnly = true;
    bool m_autoDelete = false;
    bool m_bound = false;
    PropertyClass *m_class = nullptr;
};
