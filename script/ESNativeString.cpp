/*
 * Supplies the String constructor, fromCharCode and the prototype methods, and computes the length
 * of string objects. A call comes in by one of two ways: a quick form, which declines by returning
 * false unless its operands convert without running script code, or call and callMethod, which
 * convert whatever they are given. Both then use the same helpers (characterAt, indexIn,
 * lastIndexIn, partOf, characterOf), so a change to a helper changes both. Texts are read as views
 * into existing strings where possible, which makes the order of conversions and the lifetime of
 * the views matter.
 */
#include "script/ESContext.h"
#include "script/ESNatives.h"

#include <cmath>

// Function objects of this class keep the ordinary "length" of functions.
ESValue ESNativeString::get(ESContext *, ESObject *o, ESAtom *atom)
{
    // The length is computed from the text at each read and not stored as a property.
    if (atom == ESAtom::length && !o->callCode && o->value.isString())
        return ESValue::fromNumber(double(o->value.textSize()));
    return ESContext::baseGet(o, atom);
}

void ESNativeString::put(ESContext *c, ESObject *o, ESAtom *atom, const ESValue &v)
{
    // Assigning to the length of a string object is silently ignored; for a function object it
    // goes on to the ordinary put.
    if (atom == ESAtom::length && !o->callCode)
        return;
    ESClass::put(c, o, atom, v);
}

static QString thisText(ESContext *c, ESObject *thisObj)
{
    // Gives a QString of its own for the methods that append to, split or change the text; those
    // that only look at characters use ThisText.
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
    // (a string, as the quick forms have it, or an object)
    ThisText(ESContext *c, const ESValue &v) : m_string(characters(c, v))
    {
        // The conversion may run script code, so the place where a method creates its ThisText is
        // part of the order that scripts can observe.
        if (!m_string.isString())
            m_held = c->toString(v);
    }
    ThisText(ESContext *c, ESObject *o) : ThisText(c, ESValue::fromObject(o)) {}
    // The string value whose characters a this value has without a conversion (undefined: none).
    static ESValue characters(const ESContext *c, const ESValue &v)
    {
        if (v.isString())
            return v;
        if (v.tag == TagObject && c->isStringObject(v.object) && v.object->value.isString())
            return v.object->value;
        return ESValue();
    }
    // Asked for once the method has converted its arguments: the characters stay where they are
    // while no script code runs.
    QStringView view() const { return m_string.isString() ? m_string.view() : QStringView(m_held); }

private:
    // One of the two supplies the text: m_held is filled only if m_string is no string. A view of
    // m_held lives no longer than this object.
    ESValue m_string;
    QString m_held;
};

// An argument's text: a string's characters where they are (see ThisText), anything else converted
// when the helper is made.
class ArgumentText
{
public:
    ArgumentText(ESContext *c, const ESValue &v) : m_value(v)
    {
        // As with ThisText, creating the object is the moment of conversion, and a string argument
        // needs none.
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
    // toString copies the characters, so the new value does not depend on the string that the view
    // looks into.
    return c->newString(text.toString());
}

// The methods' work on what the callers have converted, shared by the general calls and the quick
// forms. charAt (code false) and charCodeAt at position p:
ESValue characterAt(bool code, QStringView s, double p)
{
    // The range is tested on the double, before the cast, so a huge or infinite position cannot
    // overflow qsizetype. p has to come from toInteger, as a NaN would pass both comparisons.
    if (p < 0 || p >= double(s.size()))
        return code ? ESValue::fromNumber(esNaN()) : ESValue("");
    const QChar ch = s[qsizetype(p)];
    return code ? ESValue::fromNumber(ch.unicode()) : ESValue::fromAtom(ESAtom::fromCharacter(ch));
}

// The start position of indexOf and lastIndexOf: absent for undefined.
int32_t startPosition(ESContext *c, const ESValue &v, int32_t absent)
{
    // The default differs by caller: 0 makes indexOf begin at the front, and INT32_MAX makes
    // lastIndexOf begin at the back after its clamp.
    return v.isUndefined() ? absent : c->toInt32(ESValue::fromNumber(c->toInteger(v)));
}

double indexIn(QStringView s, QStringView t, int32_t k)
{
    // A negative start counts as 0. Passed on as it is, QStringView would count it from the end of
    // the text.
    const qsizetype start = std::max<int32_t>(k, 0);
    // A needle that cannot fit after start is answered without a search: one character from
    // position 3 of "abc" needs 4 and gives -1.
    return start + t.size() > s.size() ? -1 : double(s.indexOf(t, start));
}

double lastIndexIn(QStringView s, QStringView t, int32_t k)
{
    // Also guarantees that the difference used for the clamp below is not negative.
    if (t.size() > s.size())
        return -1;
    qsizetype start = std::max<int32_t>(k, 0);
    // The last place where the needle still fits: for "an" in "banana" INT32_MAX becomes 6 - 2 =
    // 4, and the backward search finds 3.
    if (start > s.size() - t.size())
        start = s.size() - t.size();
    return double(s.lastIndexOf(t, start));
}

int32_t saturate(ESContext *c, double x)
{
    // The infinities need their own cases because toInt32 turns them into 0; as limits they are
    // cut to the length by partOf, so an end of Infinity means the end of the text.
    if (x == -esInfinity())
        return INT32_MIN;
    if (x == esInfinity())
        return INT32_MAX;
    return c->toInt32(ESValue::fromNumber(x));
}

// slice and substring of the text, from the start and end arguments (the end undefined: the length).
ESValue partOf(ESContext *c, bool slice, const ThisText &text, const ESValue &start, const ESValue &end)
{
    // 64 bits keep len + a from overflowing when a is INT32_MIN. Start is converted before end.
    const int64_t len = text.view().size();
    const int64_t a = saturate(c, c->toInteger(start));
    const int64_t b = end.isUndefined() ? len : saturate(c, c->toInteger(end));
    int64_t from, to;
    if (slice) {
        // Negative positions count from the end: slice(-3, -1) of "abcdef" has from = 6 - 3 = 3
        // and to = 6 - 1 = 5, which gives "de".
        from = a < 0 ? std::max<int64_t>(len + a, 0) : std::min<int64_t>(a, len);
        to = b < 0 ? std::max<int64_t>(len + b, 0) : std::min<int64_t>(b, len);
        // Crossed ends give an empty part, not a negative length: slice(4, 2) becomes 4 to 4.
        to = std::max(to, from);
    } else {
        // substring treats negative positions as 0 and swaps crossed ends: substring(4, -1) of
        // "abcdef" becomes 4 and 0, then 0 to 4, which gives "abcd".
        from = std::min<int64_t>(std::max<int64_t>(a, 0), len);
        to = std::min<int64_t>(std::max<int64_t>(b, 0), len);
        if (from > to)
            std::swap(from, to);
    }
    return newText(c, text.view().mid(qsizetype(from), qsizetype(to - from)));
}

// String.fromCharCode of one code.
ESValue characterOf(ESContext *c, const ESValue &code)
{
    // The code is taken modulo 65536, so 65601 gives the same character as 65, "A".
    return ESValue::fromAtom(ESAtom::fromCharacter(QChar(c->toUint16(code))));
}

// The quick forms (ESCode::Quick): a this value that is a string or a string object, and arguments
// that convert without running anything (numbers, undefined, strings where a text is asked for).
bool plainNumber(const ESValue &v) { return v.isNumber() || v.isUndefined(); }

bool quickFromCharCode(ESContext *c, const ESValue &, int n, ESValue *args)
{
    // Covers one number only; several codes build a longer string, which callMethod does.
    if (n != 1 || !args[0].isNumber())
        return false;
    args[0] = characterOf(c, args[0]);
    return true;
}

template <bool code>
bool quickCharacterAt(ESContext *c, const ESValue &thisValue, int n, ESValue *args)
{
    const ESValue p = ESContext::argument(n, args, 0);
    // Everything is tested before args[0] is written, so a refusal leaves the arguments intact for
    // the general call.
    if (!plainNumber(p) || !ThisText::characters(c, thisValue).isString())
        return false;
    args[0] = characterAt(code, ThisText(c, thisValue).view(), c->toInteger(p));
    return true;
}

template <bool last>
bool quickIndexOf(ESContext *c, const ESValue &thisValue, int n, ESValue *args)
{
    const ESValue position = ESContext::argument(n, args, 1);
    if (n < 1 || !args[0].isString() || !plainNumber(position) || !ThisText::characters(c, thisValue).isString())
        return false;
    // The ThisText is gone after this statement. s stays valid because the test above made sure
    // that it looks into the characters of the this value and not into m_held.
    const QStringView s = ThisText(c, thisValue).view(), t = args[0].view();
    // The position can be converted while the views are in use, since a number or undefined runs
    // no script code. The result replaces args[0], the needle, after the search is done.
    args[0] = ESValue::fromNumber(last ? lastIndexIn(s, t, startPosition(c, position, INT32_MAX))
                                       : indexIn(s, t, startPosition(c, position, 0)));
    return true;
}

template <bool slice>
bool quickPart(ESContext *c, const ESValue &thisValue, int n, ESValue *args)
{
    const ESValue start = ESContext::argument(n, args, 0), end = ESContext::argument(n, args, 1);
    if (!plainNumber(start) || !plainNumber(end) || !ThisText::characters(c, thisValue).isString())
        return false;
    // start and end are copies, so writing the result over args[0] does not disturb them.
    args[0] = partOf(c, slice, ThisText(c, thisValue), start, end);
    return true;
}
} // namespace

void ESNativeString::initialize(ESContext *c)
{
    ESObject *ctor = c->defineConstructor(ESFunctionDescriptor("String", "String", 1, 1, 0), c->stringPrototype, this);
    c->stringPrototype->value = ESValue("");
    ESCode *fromCharCode =
        c->defineFunction(ctor, ESFunctionDescriptor("fromCharCode", "String.fromCharCode", 0, 0, 1),
                          c->functionPrototype, this)
            ->callCode;
    fromCharCode->quick = quickFromCharCode;
    fromCharCode->quickPlain = true;
    fromCharCode->inlineForm = ESCode::CharacterOfCode;
    // (plain: the quick forms whose results are numbers and atoms)
    struct M { const char *name; int count; ESCode::Quick quick; bool plain; };
    // The order fixes the method ids, counted from 2: "charAt" is third and gets 4, "slice" is
    // twelfth and gets 13. A new entry belongs at the end, or the cases of callMethod have to move
    // with it. slice and substring are not plain because their result can be a new string.
    static const M methods[] = {
        {"toString", 0, nullptr, false}, {"valueOf", 0, nullptr, false},
        {"charAt", 1, quickCharacterAt<false>, true}, {"charCodeAt", 1, quickCharacterAt<true>, true},
        {"concat", 0, nullptr, false}, {"indexOf", 2, quickIndexOf<false>, true},
        {"lastIndexOf", 2, quickIndexOf<true>, true}, {"localeCompare", 1, nullptr, false},
        {"match", 1, nullptr, false}, {"replace", 2, nullptr, false}, {"search", 1, nullptr, false},
        {"slice", 2, quickPart<true>, false}, {"split", 2, nullptr, false}, {"substring", 2, quickPart<false>, false},
        {"toLowerCase", 0, nullptr, false}, {"toLocaleLowerCase", 0, nullptr, false},
        {"toUpperCase", 0, nullptr, false}, {"toLocaleUpperCase", 0, nullptr, false},
    };
    int id = 2;
    for (const M &m : methods) {
        ESCode *code = c->defineFunction(c->stringPrototype,
                                         ESFunctionDescriptor(QString::fromLatin1(m.name),
                                                              QStringLiteral("String.prototype.") +
                                                                  QLatin1String(m.name),
                                                              m.count, 0, id++),
                                         c->functionPrototype, this)
                           ->callCode;
        code->quick = m.quick;
        code->quickPlain = m.plain;
    }
}

static ESValue splitText(ESContext *c, const QString &s, const ESValue &separator, const ESValue &limit)
{
    const uint32_t lim = limit.isUndefined() ? 0xFFFFFFFFu : c->toUint32(limit);
    ESObject *a = c->newArray(0, nullptr);
    // A limit of 0 ends the work before the separator is converted, so a separator object's
    // conversion does not run.
    if (lim == 0)
        return ESValue::fromObject(a);
    // Without a separator the whole text is the single element.
    if (separator.isUndefined()) {
        c->putIndex(a, 0, c->newString(s));
        return ESValue::fromObject(a);
    }
    const QString sep = c->toString(separator);
    uint32_t count = 0;
    // Empty text gives one empty element, but no element at all if the separator is empty too.
    if (s.isEmpty()) {
        if (!sep.isEmpty())
            c->putIndex(a, 0, c->newString(s));
        return ESValue::fromObject(a);
    }
    if (sep.isEmpty()) {
        // One element for each UTF-16 unit, so a character outside the basic plane comes out as
        // two halves.
        for (qsizetype i = 0; i < s.size() && count < lim; ++i) {
            // True once in 4096 rounds (i = 4095, 8191 and so on), which keeps the cost of
            // checkStop small.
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
        // Leaves before the rest is added: "a,b,c" split at "," with limit 2 gives "a" and "b",
        // and "c" is dropped.
        if (count >= lim)
            return ESValue::fromObject(a);
        start = at + sep.size();
    }
    // What follows the last separator, or the whole text if there was none. Text that ends in a
    // separator gets an empty last element: "a," gives "a" and "".
    c->putIndex(a, count, c->newString(s.mid(start)));
    return ESValue::fromObject(a);
}

void ESNativeString::call(ESContext *c, ESObject *callee, ESObject *thisObj, int n, ESValue *args)
{
    // String.fromCharCode of one code, the usual way to make a character, without the frame that
    // the other methods need.
    if (callee->methodId == 1 && n == 1) {
        args[0] = characterOf(c, args[0]);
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
        // One UTF-16 unit for each argument, converted from left to right.
        for (int i = 0; i < n; ++i)
            s += QChar(c->toUint16(args[i]));
        args[0] = c->newString(s);
        return;
    }
    case 2:
    case 3:
        // These two do not convert: any other object is refused, while the methods below accept it
        // and take its text.
        if (!c->isStringObject(thisObj))
            c->throwTypeError(id == 2 ? QStringLiteral("String.prototype.toString called on non-String object")
                                      : QStringLiteral("String.prototype.valueOf called on non-String object"));
        args[0] = thisObj->value;
        return;
    case 4:
    case 5: {
        // Here the text comes first and the position second; indexOf and lastIndexOf below convert
        // their arguments before the this object. Moving these lines changes the order in which
        // script conversions run.
        const ThisText text(c, thisObj);
        const double p = c->toInteger(args[0]);
        args[0] = characterAt(id == 5, text.view(), p);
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
        const int32_t k = startPosition(c, args[1], 0);
        // Made last, after all script code has run, so the views taken on the next line stay good
        // during the search.
        const ThisText text(c, thisObj);
        args[0] = ESValue::fromNumber(indexIn(text.view(), needle.view(), k));
        return;
    }
    case 8: {
        const ArgumentText needle(c, args[0]);
        const int32_t k = startPosition(c, args[1], INT32_MAX);
        const ThisText text(c, thisObj);
        args[0] = ESValue::fromNumber(lastIndexIn(text.view(), needle.view(), k));
        return;
    }
    case 9: {
        const QString u = c->toString(args[0]);
        const QString s = thisText(c, thisObj);
        // Only the sign of the result has a meaning: negative, 0 or positive as the this text
        // sorts before, with or after the argument.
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
        // partOf reads args[0] and args[1] by reference, and args[0] is overwritten only once it
        // has returned.
        args[0] = partOf(c, id == 13, ThisText(c, thisObj), args[0], args[1]);
        return;
    }
    case 14: {
        const QString s = thisText(c, thisObj);
        args[0] = splitText(c, s, args[0], args[1]);
        return;
    }
    case 16:
    case 17:
        // QString::toLower does not depend on the locale, so toLocaleLowerCase gives the same
        // text; the upper case pair works alike.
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
    // Converts the argument here and not through call, then wrapPrimitive replaces the string in v
    // by an object that holds it.
    ESValue v(c->toString(ESContext::argument(n, args, 0)));
    c->wrapPrimitive(v);
    return v.object;
}
