#include "script/ESContext.h"
#include "script/ESNatives.h"
#include "script/ESNumberText.h"

#include <cmath>

bool ESContext::toBoolean(const ESValue &v)
{
    switch (v.tag) {
    case TagUndefined:
    case TagNull:
        return false;
    case TagBoolean:
    case TagNumber:
        return v.number != 0.0 || isNaNBits(v.number);
    case TagString:
    case TagAtom:
        return v.textSize() != 0;
    case TagObject:
        return true;
    default:
        throw ESFatalError(QStringLiteral("bad type in toBoolean"));
    }
}

ESValue ESContext::logicalNot(const ESValue &v)
{
    return ESValue::fromBool(!(v.tag == TagBoolean && v.number == 1.0));
}

double esStringToNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return esNaN();
    if (t.size() > 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X')) {
        double value = 0;
        for (qsizetype i = 2; i < t.size(); ++i) {
            const char16_t c = t[i].unicode();
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return esNaN();
            value = value * 16 + d;
            if (value > 4294967295.0)
                return esNaN();
        }
        return value;
    }
    double d;
    if (esParseDecimal(t, d))
        return d;
    return esNaN();
}

void ESContext::toNumberSlow(ESValue &v)
{
    switch (v.tag) {
    case TagUndefined:
        v = ESValue::fromNumber(esNaN());
        return;
    case TagNull:
        v = ESValue::fromNumber(0);
        return;
    case TagBoolean:
        v.tag = TagNumber;
        return;
    case TagNumber:
        return;
    case TagString:
    case TagAtom:
        v = ESValue::fromNumber(esStringToNumber(v.text()));
        return;
    case TagObject:
        toPrimitive(v, HintNumber);
        if (v.tag != TagNumber)
            toNumberSlow(v);
        return;
    default:
        throw ESFatalError(QStringLiteral("bad type in toNumber"));
    }
}

double ESContext::toInteger(const ESValue &v)
{
    double x = toNumber(v);
    if (isNaNBits(x))
        return 0;
    if (x == 0 || !isFiniteBits(x))
        return x;
    return copySign(std::floor(std::fabs(x)), x);
}

uint32_t ESContext::toUint32Slow(const ESValue &v)
{
    return esNumberToUint32(v.tag == TagNumber ? v.number : toNumber(v));
}

uint32_t esNumberToUint32(double x)
{
    if (x >= 0 && x < 4294967296.0) // the common case: in range
        return uint32_t(x);
    if (isNaNBits(x) || x == 0 || !isFiniteBits(x))
        return 0;
    double y = copySign(std::floor(std::fabs(x)), x);
    double r = std::fmod(y, 4294967296.0);
    return uint32_t(int64_t(r));
}

QString ESContext::toString(const ESValue &v, int radix)
{
    switch (v.tag) {
    case TagUndefined:
        return QStringLiteral("undefined");
    case TagNull:
        return QStringLiteral("null");
    case TagBoolean:
        return v.number == 0 ? QStringLiteral("false") : QStringLiteral("true");
    case TagNumber:
        return esNumberToString(v.number, radix);
    case TagString:
    case TagAtom:
        return v.text();
    case TagObject: {
        ESValue p = v;
        toPrimitive(p, HintString);
        return toString(p, 10);
    }
    default:
        throw ESFatalError(QStringLiteral("unknown type in toString"));
    }
}

ESAtom *ESContext::toAtom(const ESValue &v)
{
    switch (v.tag) {
    case TagAtom:
        return v.atomPtr;
    case TagString:
        return v.stringPtr->atom();
    case TagNumber:
        if (v.number >= 0 && v.number < 1048576.0 && v.number == double(uint32_t(v.number)))
            return ESAtom::fromUint(uint32_t(v.number));
        [[fallthrough]];
    default:
        return ESAtom::intern(toString(v, 10));
    }
}

void ESContext::toPrimitive(ESValue &v, ESHint hint)
{
    if (v.tag != TagObject)
        return;
    if (v.object == globalObject) {
        v = newString(QStringLiteral("[object global]"));
        return;
    }
    ESValue out;
    defaultValue(v.object, hint, out);
    if (out.tag == TagObject)
        throw ESFatalError(QStringLiteral("bad type in toPrimitive"));
    v = out;
}

void ESContext::defaultValue(ESObject *object, ESHint hint, ESValue &out)
{
    static ESAtom *valueOfAtom = ESAtom::intern("valueOf");
    static ESAtom *toStringAtom = ESAtom::intern("toString");
    ESAtom *order[2] = {valueOfAtom, toStringAtom};
    if (hint == HintString || (hint == HintNone && object->klass == dateClass)) {
        order[0] = toStringAtom;
        order[1] = valueOfAtom;
    }
    for (ESAtom *name : order) {
        ESValue f = object->klass->get(this, object, name);
        if (f.isObject() && f.object && f.object->callCode) {
            ESValue r;
            call(f.object, object, 0, nullptr, r);
            if (r.tag != TagUndefined && r.tag != TagObject) {
                out = r;
                return;
            }
        }
    }
    throwTypeError(QStringLiteral("type error: no default value"));
}

void ESContext::toObjectSlow(ESValue &v)
{
    switch (v.tag) {
    case TagUndefined:
        throwTypeError(QStringLiteral("can't convert undefined to an object"));
    case TagNull:
        throwTypeError(QStringLiteral("can't convert null to an object"));
    case TagBoolean:
        v = ESValue::fromObject(newObject(booleanPrototype, booleanClass, ESValue::fromBool(v.number != 0)));
        return;
    case TagNumber:
        v = ESValue::fromObject(newObject(numberPrototype, numberClass, v));
        return;
    case TagString:
    case TagAtom:
        v = ESValue::fromObject(newObject(stringPrototype, stringClass, v));
        return;
    case TagObject:
        return;
    default:
        throw ESFatalError(QStringLiteral("unknown type in toObject"));
    }
}

void ESContext::wrapPrimitive(ESValue &v)
{
    switch (v.tag) {
    case TagBoolean:
        v = ESValue::fromObject(newObject(booleanPrototype, booleanClass, v));
        break;
    case TagNumber:
        v = ESValue::fromObject(newObject(numberPrototype, numberClass, v));
        break;
    case TagString:
    case TagAtom:
        v = ESValue::fromObject(newObject(stringPrototype, stringClass, v));
        break;
    default:
        break;
    }
}

ESObject *ESContext::newObjectFrom(int n, const ESValue *arguments)
{
    ESValue v = n > 0 ? arguments[0] : ESValue();
    if (v.tag == TagUndefined || v.tag == TagNull)
        return newPlainObject();
    if (v.tag == TagObject)
        return v.object;
    wrapPrimitive(v);
    return v.object;
}

ESValue ESContext::unwrap(const ESValue &v)
{
    if (v.isObject() && v.object &&
        (v.object->klass == stringClass || v.object->klass == numberClass || v.object->klass == booleanClass))
        return v.object->value;
    return v;
}

static inline uint32_t kindOf(uint32_t tag) { return tag == TagString ? uint32_t(TagAtom) : tag; }

bool ESContext::strictEquals(const ESValue &a, const ESValue &b)
{
    if (kindOf(a.tag) != kindOf(b.tag))
        return false;
    switch (a.tag) {
    case TagUndefined:
    case TagNull:
        return true;
    case TagBoolean:
    case TagNumber:
        return a.number == b.number;
    case TagString:
    case TagAtom:
        if (a.tag == TagAtom && b.tag == TagAtom)
            return a.atomPtr == b.atomPtr; // interned: one atom per text
        return a.textSize() == b.textSize() && a.view() == b.view();
    case TagObject:
        return a.object == b.object;
    default:
        return false;
    }
}

bool ESContext::looseEquals(ESValue a, ESValue b)
{
    for (;;) {
        const uint32_t ka = kindOf(a.tag), kb = kindOf(b.tag);
        if (ka == kb)
            return strictEquals(a, b);
        if ((ka == TagNull && kb == TagUndefined) || (ka == TagUndefined && kb == TagNull))
            return true;
        if (ka == TagNumber && kb == TagAtom)
            convertToNumber(b);
        else if (ka == TagAtom && kb == TagNumber)
            convertToNumber(a);
        else if (ka == TagBoolean)
            convertToNumber(a);
        else if (kb == TagBoolean)
            convertToNumber(b);
        else if (ka == TagObject && (kb == TagAtom || kb == TagNumber))
            toPrimitive(a, HintNone);
        else if (kb == TagObject && (ka == TagAtom || ka == TagNumber))
            toPrimitive(b, HintNone);
        else
            return false;
    }
}

bool ESContext::isStringObject(ESObject *o) const { return o && o->klass == stringClass; }
bool ESContext::isNumberObject(ESObject *o) const { return o && o->klass == numberClass; }
bool ESContext::isBooleanObject(ESObject *o) const { return o && o->klass == booleanClass; }
bool ESContext::isDateObject(ESObject *o) const { return o && o->klass == dateClass; }
bool ESContext::isArray(ESObject *o) const { return o && o->klass == arrayClass; }

template <typename T>
static T *toNativeArray(ESContext *c, const ESValue &v, uint32_t &count)
{
    if (!v.isObject() || !c->isArray(v.object))
        c->throwPlainError(QStringLiteral("array argument expected"));
    count = c->toUint32(c->get(v.object, ESAtom::length));
    T *out = new T[count ? count : 1];
    for (uint32_t i = 0; i < count; ++i) {
        if ((i & 4095) == 4095)
            c->checkStop();
        out[i] = T(c->toUint32(c->getIndex(v.object, i)));
    }
    return out;
}

uint8_t *ESContext::toUint8Array(const ESValue &v, uint32_t &count) { return toNativeArray<uint8_t>(this, v, count); }
uint16_t *ESContext::toUint16Array(const ESValue &v, uint32_t &count) { return toNativeArray<uint16_t>(this, v, count); }
uint32_t *ESContext::toUint32Array(const ESValue &v, uint32_t &count) { return toNativeArray<uint32_t>(this, v, count); }

template <typename T>
static ESValue fromNativeArray(ESContext *c, const T *data, uint32_t count)
{
    std::vector<ESValue> values(count);
    for (uint32_t i = 0; i < count; ++i)
        values[i] = ESValue::fromNumber(double(data[i]));
    return ESValue::fromObject(c->newArray(count, values.data()));
}

ESValue ESContext::newByteArray(const uint8_t *d, uint32_t n) { return fromNativeArray(this, d, n); }
ESValue ESContext::newUint16Array(const uint16_t *d, uint32_t n) { return fromNativeArray(this, d, n); }
ESValue ESContext::newUint32Array(const uint32_t *d, uint32_t n) { return fromNativeArray(this, d, n); }
