#include "script/ESContext.h"
#include "script/ESNatives.h"

#include <cmath>

void ESNativeString::initialize(ESContext *c)
{
    ESObject *ctor = c->defineConstructor(ESFunctionDescriptor("String", "String", 1, 1, 0), c->stringPrototype, this);
    c->stringPrototype->value = ESValue("");
    c->defineFunction(ctor, ESFunctionDescriptor("fromCharCode", "String.fromCharCode", 0, 0, 1), c->functionPrototype,
                      this);
    struct M { const char *name; int count; };
    static const M methods[] = {
        {"toString", 0}, {"valueOf", 0}, {"charAt", 1}, {"charCodeAt", 1}, {"concat", 0}, {"indexOf", 2},
        {"lastIndexOf", 2}, {"localeCompare", 1}, {"match", 1}, {"replace", 2}, {"search", 1}, {"slice", 2},
        {"split", 2}, {"substring", 2}, {"toLowerCase", 0}, {"toLocaleLowerCase", 0}, {"toUpperCase", 0},
        {"toLocaleUpperCase", 0},
    };
    int id = 2;
    for (const M &m : methods)
        c->defineFunction(c->stringPrototype,
                          ESFunctionDescriptor(QString::fromLatin1(m.name),
                                               QStringLiteral("String.prototype.") + QLatin1String(m.name), m.count, 0,
                                               id++),
                          c->functionPrototype, this);
}

// Function objects of this class keep the ordinary "length" of functions.
ESValue ESNativeString::get(ESContext *, ESObject *o, ESAtom *atom)
{
    if (atom == ESAtom::length && !o->callCode && o->value.isString())
        return ESValue::fromNumber(double(o->value.textSize()));
    return ESContext::baseGet(o, atom);
}

void ESNativeString::put(ESContext *c, ESObject *o, ESAtom *atom, const ESValue &v)
{
    if (atom == ESAtom::length && !o->callCode)
        return;
    ESClass::put(c, o, atom, v);
}

static int32_t saturate(ESContext *c, double x)
{
    if (x == -esInfinity())
        return INT32_MIN;
    if (x == esInfinity())
        return INT32_MAX;
    return c->toInt32(ESValue::fromNumber(x));
}

static QString thisText(ESContext *c, ESObject *thisObj)
{
    if (c->isStringObject(thisObj) && thisObj->value.isString())
        return thisObj->value.text();
    return c->toString(ESValue::fromObject(thisObj));
}

namespace {
// The this object's text: a string object's characters where they are, any other object's text
// converted when the helper is made (where the method converts it).
class ThisText
{
public:
    ThisText(ESContext *c, ESObject *o) : m_string(c->isStringObject(o) && o->value.isString() ? o : nullptr)
    {
        if (!m_string)
            m_held = c->toString(ESValue::fromObject(o));
    }
    // Asked for once the method has converted its arguments: the characters stay where they are
    // while no script code runs.
    QStringView view() const { return m_string ? m_string->value.view() : QStringView(m_held); }

private:
    ESObject *m_string;
    QString m_held;
};

// An argument's text: a string's characters where they are (see ThisText), anything else converted
// when the helper is made.
class ArgumentText
{
public:
    ArgumentText(ESContext *c, const ESValue &v) : m_value(v)
    {
        if (!v.isString())
            m_held = c->toString(v);
    }
    QStringView view() const { return m_value.isString() ? m_value.view() : QStringView(m_held); }

private:
    ESValue m_value;
    QString m_held;
};

// A string value of the characters (an atom for one character or none, as newString makes it).
ESValue newText(ESContext *c, QStringView text)
{
    if (text.size() == 1)
        return ESValue::fromAtom(ESAtom::fromCharacter(text[0]));
    return c->newString(text.toString());
}
} // namespace

static ESValue splitText(ESContext *c, const QString &s, const ESValue &separator, const ESValue &limit)
{
    const uint32_t lim = limit.isUndefined() ? 0xFFFFFFFFu : c->toUint32(limit);
    ESObject *a = c->newArray(0, nullptr);
    if (lim == 0)
        return ESValue::fromObject(a);
    if (separator.isUndefined()) {
        c->putIndex(a, 0, c->newString(s));
        return ESValue::fromObject(a);
    }
    const QString sep = c->toString(separator);
    uint32_t count = 0;
    if (s.isEmpty()) {
        if (!sep.isEmpty())
            c->putIndex(a, 0, c->newString(s));
        return ESValue::fromObject(a);
    }
    if (sep.isEmpty()) {
        for (qsizetype i = 0; i < s.size() && count < lim; ++i) {
            if ((i & 4095) == 4095)
                c->checkStop();
            c->putIndex(a, count++, c->newString(QString(s[i])));
        }
        return ESValue::fromObject(a);
    }
    qsizetype start = 0;
    for (;;) {
        if ((count & 4095) == 4095)
            c->checkStop();
        const qsizetype at = s.indexOf(sep, start);
        if (at < 0)
            break;
        c->putIndex(a, count++, c->newString(s.mid(start, at - start)));
        if (count >= lim)
            return ESValue::fromObject(a);
        start = at + sep.size();
    }
    c->putIndex(a, count, c->newString(s.mid(start)));
    return ESValue::fromObject(a);
}

void ESNativeString::call(ESContext *c, ESObject *callee, ESObject *thisObj, int n, ESValue *args)
{
    // String.fromCharCode of one code, the usual way to make a character, without the frame that
    // the other methods need.
    if (callee->methodId == 1 && n == 1) {
        args[0] = ESValue::fromAtom(ESAtom::fromCharacter(QChar(c->toUint16(args[0]))));
        return;
    }
    callMethod(c, callee, thisObj, n, args);
}

void ESNativeString::callMethod(ESContext *c, ESObject *callee, ESObject *thisObj, int n, ESValue *args)
{
    const int id = callee->methodId;
    switch (id) {
    case 0:
        args[0] = c->newString(c->toString(args[0]));
        return;
    case 1: {
        QString s;
        s.reserve(n);
        for (int i = 0; i < n; ++i)
            s += QChar(c->toUint16(args[i]));
        args[0] = c->newString(s);
        return;
    }
    case 2:
    case 3:
        if (!c->isStringObject(thisObj))
            c->throwTypeError(id == 2 ? QStringLiteral("String.prototype.toString called on non-String object")
                                      : QStringLiteral("String.prototype.valueOf called on non-String object"));
        args[0] = thisObj->value;
        return;
    case 4:
    case 5: {
        const ThisText text(c, thisObj);
        const double p = c->toInteger(args[0]);
        const QStringView s = text.view();
        if (p < 0 || p >= double(s.size()))
            args[0] = id == 4 ? ESValue("") : ESValue::fromNumber(esNaN());
        else if (id == 4)
            args[0] = ESValue::fromAtom(ESAtom::fromCharacter(s[qsizetype(p)]));
        else
            args[0] = ESValue::fromNumber(s[qsizetype(p)].unicode());
        return;
    }
    case 6: {
        QString s = thisText(c, thisObj);
        for (int i = 0; i < n; ++i)
            s += c->toString(args[i]);
        args[0] = c->newString(s);
        return;
    }
    case 7: {
        const ArgumentText needle(c, args[0]);
        const int32_t k = args[1].isUndefined() ? 0 : c->toInt32(ESValue::fromNumber(c->toInteger(args[1])));
        const ThisText text(c, thisObj);
        const QStringView t = needle.view(), s = text.view();
        const qsizetype start = std::max<int32_t>(k, 0);
        if (start + t.size() > s.size())
            args[0] = ESValue::fromNumber(-1);
        else
            args[0] = ESValue::fromNumber(double(s.indexOf(t, start)));
        return;
    }
    case 8: {
        const ArgumentText needle(c, args[0]);
        const int32_t k = args[1].isUndefined() ? INT32_MAX : c->toInt32(ESValue::fromNumber(c->toInteger(args[1])));
        const ThisText text(c, thisObj);
        const QStringView t = needle.view(), s = text.view();
        if (t.size() > s.size()) {
            args[0] = ESValue::fromNumber(-1);
            return;
        }
        qsizetype start = std::max<int32_t>(k, 0);
        if (start > s.size() - t.size())
            start = s.size() - t.size();
        args[0] = ESValue::fromNumber(double(s.lastIndexOf(t, start)));
        return;
    }
    case 9: {
        const QString u = c->toString(args[0]);
        const QString s = thisText(c, thisObj);
        args[0] = ESValue::fromNumber(QString::localeAwareCompare(s, u));
        return;
    }
    case 10:
    case 11:
    case 12:
        args[0] = ESValue();
        return;
    case 13:
    case 15: {
        const ThisText text(c, thisObj);
        const int64_t len = text.view().size();
        const int64_t a = saturate(c, c->toInteger(args[0]));
        const int64_t b = args[1].isUndefined() ? len : saturate(c, c->toInteger(args[1]));
        int64_t from, to;
        if (id == 13) {
            from = a < 0 ? std::max<int64_t>(len + a, 0) : std::min<int64_t>(a, len);
            to = b < 0 ? std::max<int64_t>(len + b, 0) : std::min<int64_t>(b, len);
            to = std::max(to, from);
        } else {
            from = std::min<int64_t>(std::max<int64_t>(a, 0), len);
            to = std::min<int64_t>(std::max<int64_t>(b, 0), len);
            if (from > to)
                std::swap(from, to);
        }
        args[0] = newText(c, text.view().mid(qsizetype(from), qsizetype(to - from)));
        return;
    }
    case 14: {
        const QString s = thisText(c, thisObj);
        args[0] = splitText(c, s, args[0], args[1]);
        return;
    }
    case 16:
    case 17:
        args[0] = c->newString(thisText(c, thisObj).toLower());
        return;
    case 18:
    case 19:
        args[0] = c->newString(thisText(c, thisObj).toUpper());
        return;
    default:
        c->throwPlainError(QStringLiteral("bad signature in builtin call"));
    }
}

ESObject *ESNativeString::construct(ESContext *c, ESObject *callee, int n, ESValue *args)
{
    if (callee->methodId != 0)
        c->throwPlainError(QStringLiteral("bad signature in builtin construct"));
    ESValue v(c->toString(ESContext::argument(n, args, 0)));
    c->wrapPrimitive(v);
    return v.object;
}
