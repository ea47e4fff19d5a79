#pragma once

#include <QString>
#include <QStringList>

class XMLElement;

// The definition of one typed property: its key, the texts shown for it, its default, choices and
// limits. Values (PropertyValue) point to their class and never own it.
class PropertyClass
{
public:
    // Type codes as stored in definitions; the words are those of XML definitions.
    enum Type : int {
        Boolean = 0,
        Integer = 1,
        IntegerHex = 2,
        IntegerRange = 3,
        String = 4,
        FileName = 5,
        ProjFileName = 6,
        Binary = 7,
        AID = 8,
        StringList = 9,
        DirPath = 10,
        DirPathList = 11,
        Enumeration = 12,
        Color = 13,
        Font = 14,
        FixedPitchFont = 15,
        Custom = 16,
    };
    static constexpr int TypeCount = 17;

    // A Boolean with a null default gets the default "No".
    PropertyClass(const QString &name, int type, const QString &group, const QString &shortDescription,
                  const QString &longDescription, const QString &defaultValue = QString());
    // Integer form: the default is the decimal text of defaultValue.
    PropertyClass(const QString &name, int type, int minimum, int maximum, const QString &group,
                  const QString &shortDescription, const QString &longDescription, int defaultValue);
    // Choice form: a Boolean whose two choice texts are entries (for example "Hide", "Show"); the
    // default is the entry at defaultIndex.
    PropertyClass(const QString &name, const QString &group, const QString &shortDescription,
                  const QString &longDescription, int defaultIndex, const QStringList &entries);
    // List form: Enumerations and other types with choices.
    PropertyClass(const QString &name, int type, const QStringList &entries, const QString &group,
                  const QString &shortDescription, const QString &longDescription,
                  const QString &defaultValue);
    // XML form: the attributes "name", "type" (a type word), "group", "short", "long", "default",
    // "minimum", "maximum" and "enumeration" (';'-separated). A Boolean without "default" keeps an
    // empty default.
    explicit PropertyClass(const XMLElement *element);
    virtual ~PropertyClass();

    PropertyClass(const PropertyClass &) = delete;
    PropertyClass &operator=(const PropertyClass &) = delete;

    const QString &name() const { return m_name; }
    const QString &group() const { return m_group; }
    const QString &shortDescription() const { return m_shortDescription; }
    const QString &longDescription() const { return m_longDescription; }
    int type() const { return m_type; }

    const QString &defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QString &text) { m_defaultValue = text; }
    const QString &units() const { return m_units; }
    void setUnits(const QString &units) { m_units = units; }
    const QString &specialValueText() const { return m_specialValueText; }
    void setSpecialValueText(const QString &text) { m_specialValueText = text; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isConfigurable() const { return m_configurable; }
    void setConfigurable(bool configurable) { m_configurable = configurable; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    void setRange(int minimum, int maximum) { m_minimum = minimum; m_maximum = maximum; }

    // The choice texts; a Boolean without entries of its own answers ("No", "Yes").
    QStringList enumerates() const;
    void setEnumerates(const QStringList &entries) { m_enumeration = entries; }

    // The word of a type code ("Boolean", ..., "Custom"); empty for a code out of range.
    static QString typeWord(int type);
    // The type code of a word; any other word, or none, gives Boolean.
    static int typeFromWord(const QString &word);

protected:
    // For subclasses that fill the fields themselves (definitions read from files).
    PropertyClass();
    void setName(const QString &name) { m_name = name; }
    void setGroup(const QString &group) { m_group = group; }
    void setShortDescription(const QString &text) { m_shortDescription = text; }
    void setLongDescription(const QString &text) { m_longDescription = text; }
    void setType(int type) { m_type = type; }

private:
    QString m_name;
    QString m_group;
    QString m_shortDescription;
    QString m_longDescription;
    QString m_units;
    QString m_defaultValue;
    QString m_specialValueText;
    bool m_readOnly = false;
    bool m_configurable = true;
    int m_type = Boolean;
    QStringList m_enumeration;
    int m_minimum = 0;
    int m_maximum = 0;
};
