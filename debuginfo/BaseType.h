#pragma once

#include <QString>

#include <memory>
#include <vector>

class Expression;

// A type named by a cast of the debug expression language. The evaluator reads the fields when it
// performs the cast; the types themselves only know their names.
class BaseType
{
public:
    virtual QString name() const = 0;
    virtual ~BaseType() = default;
};

class SimpleType : public BaseType
{
public:
    enum SizeCode { Char = 0, Short = 1, Int = 2, Long = 3, LongLong = 4 };
    SimpleType(int sizeCode, bool isUnsigned) : m_sizeCode(sizeCode), m_unsigned(isUnsigned) {}
    QString name() const override;
    int sizeCode() const { return m_sizeCode; }
    bool isUnsigned() const { return m_unsigned; }

private:
    int m_sizeCode;
    bool m_unsigned;
};

// A type the debug information knows, or "struct " and a structure tag.
class UserType : public BaseType
{
public:
    explicit UserType(const char *name) : m_name(QString::fromLatin1(name)) {}
    explicit UserType(const QString &name) : m_name(name) {}
    QString name() const override { return m_name; }

private:
    QString m_name;
};

class PointerType : public BaseType
{
public:
    explicit PointerType(std::unique_ptr<BaseType> target) : m_target(std::move(target)) {}
    QString name() const override;
    BaseType *target() const { return m_target.get(); }

private:
    std::unique_ptr<BaseType> m_target;
};

class ArrayType : public BaseType
{
public:
    ArrayType(std::unique_ptr<BaseType> element, std::unique_ptr<Expression> count);
    ~ArrayType() override;
    QString name() const override;
    BaseType *element() const { return m_element.get(); }
    Expression *count() const { return m_count.get(); }

private:
    std::unique_ptr<BaseType> m_element;
    std::unique_ptr<Expression> m_count;
};

struct StructField
{
    QString name;
    std::unique_ptr<BaseType> type;
    int bitSize = 0;
};

// A structure written out in the expression: "(struct { int a; unsigned b : 3; })x".
class StructType : public BaseType
{
public:
    QString name() const override;
    void addField(StructField field) { m_fields.push_back(std::move(field)); }
    const std::vector<StructField> &fields() const { return m_fields; }

private:
    std::vector<StructField> m_fields;
};

struct RegisterField
{
    QString name;
    int bitOffset = 0;
    int bitSize = 0;
};

// A register layout: a size in bytes and named bit fields counted from the least significant bit.
// A register is read as one value, so it has at most MaxSize bytes (0: the address size).
class RegisterType : public BaseType
{
public:
    static constexpr int MaxSize = 8;
    static constexpr const char *SizeOutOfRange = "register size out of range";
    static constexpr const char *FieldOutOfRange = "bit field out of range";

    explicit RegisterType(int size) : m_size(size) {}
    QString name() const override;
    int size() const { return m_size; }
    void setSize(int size) { m_size = size; }
    void addField(RegisterField field) { m_fields.push_back(std::move(field)); }
    const std::vector<RegisterField> &fields() const { return m_fields; }
    // Whether every field lies within the register (of MaxSize bytes while its size is 0).
    bool fieldsFit() const;

private:
    int m_size;
    std::vector<RegisterField> m_fields;
};
