#include "script/ESContext.h"
#include "script/ESNatives.h"
#include "script/ESNumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {
// The canonical decimal text of an integer from 0 to 2147483646, or -1.
int64_t parseArrayIndex(const QString &t)
{
    const qsizetype n = t.size();
    if (n == 0 || n > 10)
        return -1;
    if (t[0] == u'0' && n > 1)
        return -1;
    uint64_t v = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t[i].unicode();
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v > 2147483646u ? -1 : int64_t(v);
}

bool arrayIndex(ESAtom *atom, uint32_t &index)
{
    if (atom->arrayIndex == -2)
        atom->arrayIndex = parseArrayIndex(atom->text);
    if (atom->arrayIndex < 0)
        return false;
    index = uint32_t(atom->arrayIndex);
    return true;
}

void setElement(ESContext *c, ESObject *o, uint32_t i, const ESValue &v)
{
    if (v.isUndefined())
        c->deleteIndex(o, i);
    else
        c->putIndex(o, i, v);
}

// The length of an object as a number of elements; an engine array holds it as its first entry,
// where the read finds it first.
uint32_t lengthOf(ESContext *c, ESObject *o)
{
    if (o->klass == c->arrayClass && !o->properties.empty() && o->properties[0].name == ESAtom::length)
        return c->toUint32(o->properties[0].value);
    return c->toUint32(c->get(o, ESAtom::length));
}

inline void pollStop(ESContext *c, uint64_t i)
{
    if ((i & 4095) == 4095)
        c->checkStop();
}

// push: the values after the last element; the new length.
double pushElements(ESContext *c, ESObject *o, int n, const ESValue *values)
{
    const uint32_t len = lengthOf(c, o);
    for (int i = 0; i < n; ++i) {
        const uint64_t at = uint64_t(len) + uint64_t(i);
        if (at > 0xFFFFFFFFu) // (past the 32-bit names: the name is the position's text)
            c->put(o, ESAtom::intern(esNumberToString(double(at))), values[i]);
        else
            c->putIndex(o, uint32_t(at), values[i]);
    }
    return double(len) + n;
}

// The quick form of push: an engine array that holds its length as a number first, whose
// elements the engine writes in place (nothing runs but the writes).
bool quickPush(ESContext *c, const ESValue &thisValue, int n, ESValue *args)
{
    if (thisValue.tag != TagObject)
        return false;
    ESObject *o = thisValue.object;
    if (o->klass != c->arrayClass || o->callCode || o->properties.empty() ||
        o->properties[0].name != ESAtom::length || o->properties[0].value.tag != TagNumber ||
        !(o->properties[0].value.number >= 0 && o->properties[0].value.number + n < 2147483647.0))
        return false;
    // (a length from 0 to 2^31 converts to itself, less any fraction; the array's own write finds
    // an element in place as well)
    const uint32_t len = uint32_t(o->properties[0].value.number);
    for (int i = 0; i < n; ++i)
        c->putIndexSlow(o, len + uint32_t(i), args[i]);
    args[0] = ESValue::fromNumber(double(len) + n);
    return true;
}
} // namespace

void ESNativeArray::initialize(ESContext *c)
{
    c->defineConstructor(ESFunctionDescriptor("Array", "Array", 0, 1, 0), c->arrayPrototype, this);
    c->putProperty(c->arrayPrototype, 0, ESAtom::length, ESValue::fromNumber(0));
    struct M { const char *name; int count, id; };
    static const M methods[] = {
        {"toString", 0, 2}, {"toLocaleString", 0, 3}, {"concat", 0, 4}, {"pop", 0, 5}, {"push", 0, 6},
        {"reverse", 0, 7}, {"shift", 0, 8}, {"slice", 2, 9}, {"sort", 1, 10},
    };
    for (const M &m : methods) {
        ESObject *f = c->defineFunction(c->arrayPrototype,
                                        ESFunctionDescriptor(QString::fromLatin1(m.name),
                                                             QStringLiteral("Array.prototype.") + QLatin1String(m.name),
                                                             m.count, 0, m.id),
                                        c->functionPrototype, this);
        if (m.id == 6)
            f->callCode->quick = quickPush;
    }
}

void ESNativeArray::put(ESContext *c, ESObject *o, ESAtom *atom, const ESValue &v)
{
    ESClass::put(c, o, atom, v);
    if (o->callCode)
        return;
    if (atom == ESAtom::length) {
        ESClass::put(c, o, atom, ESValue::fromNumber(c->toUint32(v)));
        return;
    }
    uint32_t i;
    if (!arrayIndex(atom, i))
        return;
    // The array's own length, as it always is, is read and written in place; arrays made by the
    // engine hold it as their first entry.
    const int at =
        !o->properties.empty() && o->properties[0].name == ESAtom::length ? 0 : o->find(ESAtom::length);
    if (at >= 0 && o->properties[size_t(at)].value.tag == TagNumber) {
        ESProperty &length = o->properties[size_t(at)];
        const double held = length.value.number;
        const uint32_t len = held >= 0 && held < 4294967296.0 ? uint32_t(held) : c->toUint32(length.value);
        if (i >= len && !(length.attributes & ReadOnly))
            length.value = ESValue::fromNumber(double(i) + 1);
        return;
    }
    const uint32_t len = c->toUint32(get(c, o, ESAtom::length));
    if (i >= len)
        ESClass::put(c, o, ESAtom::length, ESValue::fromNumber(double(i) + 1));
}

QString ESNativeArray::joinElements(ESContext *c, ESObject *o, const QString &separator)
{
    const uint32_t n = lengthOf(c, o);
    // Written into a buffer that doubles as it fills (held, where it is since it last grew): the
    // digits of a number go straight in.
    QString out;
    qsizetype used = 0;
    char16_t *held = nullptr;
    const auto room = [&out, &used, &held](qsizetype more) {
        if (used + more > out.size()) {
            out.resize(std::max(used + more, 2 * out.size() + 16));
            held = reinterpret_cast<char16_t *>(out.data());
        }
        return held + used;
    };
    const auto put = [&room, &used](QStringView text) {
        if (text.isEmpty()) // (no room may have been made yet)
            return;
        std::memcpy(room(text.size()), text.utf16(), size_t(text.size()) * sizeof(char16_t));
        used += text.size();
    };
    // (a separator of one character, the usual comma, is written as one)
    const bool oneCharacter = separator.size() == 1;
    const char16_t first = oneCharacter ? separator.front().unicode() : u'\0';
    for (uint32_t i = 0; i < n; ++i) {
        pollStop(c, i);
        if (i > 0) {
            if (oneCharacter) {
                *room(1) = first;
                ++used;
            } else {
                put(separator);
            }
        }
        const ESValue v = c->getIndex(o, i);
        if (v.isNumber()) {
            if (const int length = esIntegerText(v.number, room(EsIntegerTextMax))) {
                used += length;
                continue;
            }
        }
        if (v.isString())
            put(v.view());
        else if (!v.isNull())
            put(c->toString(v));
    }
    out.truncate(used);
    return out;
}

// The text of a value that is no object, for the default order: a string's characters where they
// are, an integer's digits in the room given, anything else converted into held.
static QStringView orderText(ESContext *c, const ESValue &v, char16_t *room, QString &held)
{
    if (v.isString())
        return v.view();
    if (v.isNumber())
        if (const int length = esIntegerText(v.number, room))
            return QStringView(room, length);
    held = c->toString(v);
    return held;
}

// The default order: above 0 when pair[0] goes after pair[1].
static double compareTexts(ESContext *c, const ESValue *pair)
{
    const ESValue &t = pair[0], &u = pair[1];
    // Objects convert through script code, which may change the other value's text.
    if (!t.isObject() && !u.isObject()) {
        char16_t roomA[EsIntegerTextMax], roomB[EsIntegerTextMax];
        QString heldA, heldB;
        const QStringView a = orderText(c, t, roomA, heldA), b = orderText(c, u, roomB, heldB);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    const QString a = c->toString(t);
    const QString b = c->toString(u);
    return a < b ? -1 : (a > b ? 1 : 0);
}

namespace {
// A Shell sort of the elements in place, as steps between its comparisons: run() goes on to the next
// comparison of two defined values (true, with them in pair) or to the end (false); given the
// result of the last comparison (above 0 or NaN: pair[0] goes after pair[1]), it goes on from there.
struct ShellSort : ESCallSteps
{
    ESContext *c;
    ESObject *o;
    int64_t n;
    // The repeated call of the comparison function, whose caller's registers come back before
    // anything but in-place reads and writes of elements (see ESRepeatedCall::forSteps).
    ESRepeatedCall *call = nullptr;
    uint64_t steps = 0;
    int64_t gap = 0, i = 0, j = 0, k = 0, last = -1;
    ESValue pair[2];
    // Whether the object is an engine array that is no function: then its elements are read and
    // written in place where the engine keeps them (see getIndexInPlace and putIndexInPlace).
    const bool array;

    // The elements below it may have their entries in place, as the store was when last looked at
    // (past the entries after the first or the names of elements made, none can). The store of a
    // live object never shrinks, nor does the table of names, so an old limit still holds.
    size_t limit = 0;

    ShellSort(ESContext *c, ESObject *o, int64_t n)
        : c(c), o(o), n(n), array(o->klass == c->arrayClass && !o->callCode)
    {
        limit = storeLimit();
    }
    size_t storeLimit() const
    {
        const ESPropertyList &props = o->properties;
        return array && !props.empty() ? std::min(props.size() - 1, ESAtom::cachedIntegerCount) : 0;
    }

    // The elements where the engine keeps them, as they are until anything but the sort's own reads
    // and writes in place runs: the entries, the names of the elements that have them, and the
    // length when the array holds it first as a number.
    struct Elements
    {
        ESProperty *entries;
        ESAtom *const *names;
        // (see ShellSort::limit)
        size_t limit;
        // the length held first, when it is a 32-bit count, or 0: a write below it (at + 1 <= length,
        // as the count drops a fraction) leaves it as it is; below 1, NaN included, none is
        double length;

        // Element at's entry where a search would find it first, or null.
        ESProperty *at(int64_t at) const { return size_t(at) < limit ? entryOf(at) : nullptr; }
        // The same for a write that leaves the length as it is.
        ESProperty *writable(int64_t at) const
        {
            return size_t(at) < limit && double(at + 1) <= length ? entryOf(at) : nullptr;
        }
        ESProperty *entryOf(int64_t at) const
        {
            return names[at] && entries[at + 1].name == names[at] ? &entries[at + 1] : nullptr;
        }
    };
    // (where they are now: the store moves as it grows, the length may change)
    Elements elements() const
    {
        ESProperty *const entries = o->properties.data();
        const bool lengthFirst = limit && entries[0].name == ESAtom::length && entries[0].value.tag == TagNumber &&
                                 entries[0].value.number < 4294967296.0;
        return Elements{entries, ESAtom::cachedIntegers, limit, lengthFirst ? entries[0].value.number : 0};
    }

    void forSteps()
    {
        if (call)
            call->forSteps();
    }
    ESValue get(int64_t at)
    {
        if (const ESProperty *p = elements().at(at))
            return p->value;
        forSteps();
        return c->getIndexSlow(o, uint32_t(at));
    }
    static void write(ESProperty *p, const ESValue &v)
    {
        if (!(p->attributes & ReadOnly))
            p->value = v;
    }
    void put(int64_t at, const ESValue &v)
    {
        if (ESProperty *p = elements().writable(at)) {
            write(p, v);
            return;
        }
        if (!c->putIndexInPlace(o, uint32_t(at), v)) {
            forSteps();
            c->putIndexSlow(o, uint32_t(at), v);
        }
    }

    bool run(const double *result)
    {
        limit = storeLimit();
        ESValue &t = pair[0], &u = pair[1];
        // the loops' counters in locals, kept when a comparison is asked for
        int64_t gap = this->gap, i = this->i, j = this->j, k = this->k, last = this->last;
        uint64_t steps = this->steps;
        if (result) {
            if (*result <= 0) // (NaN goes on as above 0)
                goto rowDone;
            goto moved;
        }
        for (gap = (n + 3) / 5; gap > 0; gap = (gap + 1) / 3) {
            for (i = n - gap - 1; i >= 0; --i) {
                t = get(i);
                k = i;
                last = -1;
                for (j = i + gap; j < n; j += gap) {
                    if ((++steps & 4095) == 4095) {
                        forSteps();
                        c->checkStop();
                    }
                    u = get(j);
                    if (t.isUndefined()) {
                        if (u.isUndefined())
                            break;
                    } else {
                        if (u.isUndefined())
                            break;
                        this->gap = gap, this->i = i, this->j = j, this->k = k, this->last = last;
                        this->steps = steps;
                        return true;
                    }
                moved:
                    put(k, u);
                    last = j;
                    k += gap;
                }
            rowDone:
                if (last >= 0) {
                    if (t.isUndefined()) {
                        forSteps();
                        c->deleteIndex(o, uint32_t(last));
                    } else {
                        put(last, t);
                    }
                }
            }
            if (gap == 1)
                break;
        }
        return false;
    }
    // The usual ends of a comparison, as run() takes them, when the elements it moves and reads next
    // are all in place, defined, and no look for a stop request is due: the next pair is set (true);
    // false leaves everything as it was.
    bool quickNext(bool moved)
    {
        if (((steps + 1) & 4095) == 4095)
            return false;
        const Elements e = elements();
        // where t goes when the row ends (none: nothing moved)
        int64_t end = last;
        ESProperty *to = nullptr;
        if (moved) {
            // u goes to k; the element gap further on is compared with t, or the row ends with t at j
            to = e.writable(k);
            if (!to)
                return false;
            if (j + gap < n) {
                const ESProperty *next = e.at(j + gap);
                if (!next || next->value.isUndefined())
                    return false;
                write(to, pair[1]);
                last = j;
                k += gap;
                j += gap;
                pair[1] = next->value;
                ++steps;
                return true;
            }
            end = j;
        }
        // the row ends and the one before starts, its elements read after the writes (with gap 1,
        // u's may be to the second: u is defined, as what it writes over was)
        ESProperty *back = end >= 0 ? e.writable(end) : nullptr;
        const ESProperty *first = i > 0 ? e.at(i - 1) : nullptr;
        const ESProperty *next = first && i - 1 + gap < n ? e.at(i - 1 + gap) : nullptr;
        if ((end >= 0 && !back) || !next || first->value.isUndefined() || next->value.isUndefined())
            return false;
        if (to)
            write(to, pair[1]);
        if (back)
            write(back, pair[0]);
        --i;
        k = i;
        last = -1;
        j = i + gap;
        pair[0] = first->value;
        pair[1] = next->value;
        ++steps;
        return true;
    }

    // Elements 0 to n - 1 where the engine keeps them (element x at known[x]), while nothing but the
    // sort's own writes can change them: each is a number in place that can be written, and the
    // comparison function touches nothing but its frame (see ESRepeatedCall::readsFrameOnly). Looked
    // for by the first quick step after a step, for the quick steps that follow it alone; null
    // otherwise. The look takes n reads: it is made again once a quarter of n steps have gone by.
    ESProperty *known = nullptr;
    bool unsettled = false;
    uint64_t settleAt = 0;
    void settle()
    {
        unsettled = false;
        if (steps < settleAt || !call || !call->readsFrameOnly() || limit < size_t(n))
            return;
        settleAt = steps + uint64_t(n) / 4;
        const Elements e = elements();
        if (e.length < double(n))
            return;
        for (int64_t x = 0; x < n; ++x) {
            const ESProperty *p = e.entryOf(x);
            if (!p || p->value.tag != TagNumber || (p->attributes & ReadOnly))
                return;
        }
        known = e.entries + 1;
    }
    // With a comparison that is the difference of its two arguments (order 1: x - y, -1: y - x) and
    // elements that are all finite numbers in place that can be written, no two of them equal but
    // the same number (no zeros of both signs), every comparison answers as the numbers' order, so
    // the Shell sort ends with them in that order whatever it moved: they are put in it at once.
    // False leaves everything as it was.
    bool sortNumbers(int order)
    {
        if (n < 2 || limit < size_t(n))
            return false;
        const Elements e = elements();
        if (e.length < double(n))
            return false;
        std::vector<double> numbers(static_cast<size_t>(n));
        bool positiveZero = false, negativeZero = false;
        for (int64_t x = 0; x < n; ++x) {
            const ESProperty *p = e.entryOf(x);
            if (!p || p->value.tag != TagNumber || (p->attributes & ReadOnly) || !std::isfinite(p->value.number))
                return false;
            const double v = p->value.number;
            if (v == 0)
                (std::signbit(v) ? negativeZero : positiveZero) = true;
            numbers[size_t(x)] = v;
        }
        if (positiveZero && negativeZero)
            return false;
        if (order > 0)
            std::sort(numbers.begin(), numbers.end());
        else
            std::sort(numbers.begin(), numbers.end(), std::greater<double>());
        for (int64_t x = 0; x < n; ++x)
            e.entries[x + 1].value.number = numbers[size_t(x)];
        return true;
    }

    // quickNext on the known elements, which need no look.
    bool quickKnown(bool moved)
    {
        if (((steps + 1) & 4095) == 4095)
            return false;
        ESProperty *const e = known;
        int64_t end = last;
        if (moved) {
            if (j + gap < n) {
                e[k].value = pair[1];
                last = j;
                k += gap;
                j += gap;
                pair[1] = e[j].value;
                ++steps;
                return true;
            }
            end = j;
        }
        if (i == 0 || i - 1 + gap >= n)
            return false;
        if (moved)
            e[k].value = pair[1];
        if (end >= 0)
            e[end].value = pair[0];
        --i;
        k = i;
        last = -1;
        j = i + gap;
        pair[0] = e[i].value;
        pair[1] = e[j].value;
        ++steps;
        return true;
    }

    // After a call of the comparison function (a result above 0 or NaN: not at most 0), from the
    // interpreter, the call's registers still set and nothing else run since the last step.
    bool quickStep(double r) override
    {
        if (unsettled)
            settle();
        return known ? quickKnown(!(r <= 0)) : quickNext(!(r <= 0));
    }
    bool step(const ESValue *r) override
    {
        known = nullptr;
        unsettled = true;
        if (r && r->isNumber() && quickNext(!(r->number <= 0)))
            return true;
        return stepSlow(r);
    }
    // (kept apart, so that the usual step stays small)
    [[gnu::noinline]] bool stepSlow(const ESValue *r)
    {
        if (!r)
            return run(nullptr);
        if (!r->isNumber())
            forSteps();
        const double d = r->isNumber() ? r->number : c->toNumber(*r);
        return run(&d);
    }
};
} // namespace

static void sortArray(ESContext *c, ESObject *o, const ESValue &compare)
{
    ESObject *fn = nullptr;
    if (!compare.isUndefined()) {
        if (!compare.isObject() || !compare.object->callCode)
            c->throwPlainError(QStringLiteral("Array.prototype.sort argument is not a function"));
        fn = compare.object;
    }
    ShellSort sort(c, o, lengthOf(c, o));
    if (fn) {
        ESRepeatedCall comparison(c, fn, o, 2);
        if (const int order = comparison.difference(); order && sort.sortNumbers(order))
            return;
        sort.call = &comparison;
        comparison.run(sort, sort.pair);
        return;
    }
    double r;
    for (const double *result = nullptr; sort.run(result); result = &r)
        r = compareTexts(c, sort.pair);
}

void ESNativeArray::call(ESContext *c, ESObject *callee, ESObject *thisObj, int n, ESValue *args)
{
    switch (callee->methodId) {
    case 0: {
        if (n == 1 && args[0].isNumber()) {
            const double v = args[0].number;
            const uint32_t len = c->toUint32(args[0]);
            if (double(len) != v)
                c->throwRangeError(QStringLiteral("bad length in array constructor"));
            ESObject *a = c->newArray(0, nullptr);
            c->put(a, ESAtom::length, ESValue::fromNumber(len));
            args[0] = ESValue::fromObject(a);
        } else {
            args[0] = ESValue::fromObject(c->newArray(uint32_t(n), args));
        }
        return;
    }
    case 2:
    case 3:
        if (!c->isArray(thisObj))
            c->throwTypeError(QStringLiteral("Array.prototype.toString requires an array"));
        args[0] = c->newString(joinElements(c, thisObj, QStringLiteral(",")));
        return;
    case 4: {
        ESObject *r = c->newArray(0, nullptr);
        uint32_t m = 0;
        uint64_t steps = 0;
        for (int item = -1; item < n; ++item) {
            const ESValue v = item < 0 ? ESValue::fromObject(thisObj) : args[item];
            if (v.isObject() && c->isArray(v.object)) {
                const uint32_t len = lengthOf(c, v.object);
                for (uint32_t i = 0; i < len; ++i) {
                    pollStop(c, ++steps);
                    const ESValue e = c->getIndex(v.object, i);
                    if (!e.isUndefined())
                        c->putIndex(r, m++, e);
                }
            } else {
                c->putIndex(r, m++, v);
            }
        }
        args[0] = ESValue::fromObject(r);
        return;
    }
    case 5: {
        const uint32_t len = lengthOf(c, thisObj);
        if (len == 0) {
            c->put(thisObj, ESAtom::length, ESValue::fromNumber(0));
            args[0] = ESValue();
            return;
        }
        const ESValue v = c->getIndex(thisObj, len - 1);
        c->deleteIndex(thisObj, len - 1);
        c->put(thisObj, ESAtom::length, ESValue::fromNumber(len - 1));
        args[0] = v;
        return;
    }
    case 6:
        args[0] = ESValue::fromNumber(pushElements(c, thisObj, n, args));
        return;
    case 7: {
        const uint32_t len = lengthOf(c, thisObj);
        for (uint32_t i = 0; i < len / 2; ++i) {
            pollStop(c, i);
            const ESValue a = c->getIndex(thisObj, i);
            const ESValue b = c->getIndex(thisObj, len - 1 - i);
            setElement(c, thisObj, i, b);
            setElement(c, thisObj, len - 1 - i, a);
        }
        args[0] = ESValue::fromObject(thisObj);
        return;
    }
    case 8: {
        const uint32_t len = lengthOf(c, thisObj);
        if (len == 0) {
            c->put(thisObj, ESAtom::length, ESValue::fromNumber(0));
            args[0] = ESValue();
            return;
        }
        const ESValue first = c->getIndex(thisObj, 0);
        for (uint32_t k = 1; k < len; ++k) {
            pollStop(c, k);
            c->putIndex(thisObj, k - 1, c->getIndex(thisObj, k));
        }
        c->deleteIndex(thisObj, len - 1);
        c->put(thisObj, ESAtom::length, ESValue::fromNumber(len - 1));
        args[0] = first;
        return;
    }
    case 9: {
        const int64_t len = lengthOf(c, thisObj);
        int64_t a = args[0].isUndefined() ? 0 : c->toInt32(args[0]);
        int64_t b = args[1].isUndefined() ? len : c->toInt32(args[1]);
        a = a < 0 ? std::max<int64_t>(len + a, 0) : std::min<int64_t>(a, len);
        b = b < 0 ? std::max<int64_t>(len + b, 0) : std::min<int64_t>(b, len);
        ESObject *r = c->newArray(0, nullptr);
        uint32_t m = 0;
        for (int64_t k = a; k < b; ++k, ++m) {
            pollStop(c, uint64_t(k));
            ESAtom *name = ESAtom::fromUint(uint32_t(k));
            // An array reads its elements with the base read: the entry found is the value.
            if (thisObj->klass == c->arrayClass) {
                if (const ESProperty *p = thisObj->findInChain(name))
                    c->putIndex(r, m, p->value);
            } else if (thisObj->hasProperty(name)) {
                c->putIndex(r, m, c->get(thisObj, name));
            }
        }
        args[0] = ESValue::fromObject(r);
        return;
    }
    case 10:
        sortArray(c, thisObj, args[0]);
        args[0] = ESValue::fromObject(thisObj);
        return;
    default:
        c->throwPlainError(QStringLiteral("bad signature in builtin call"));
    }
}

ESObject *ESNativeArray::construct(ESContext *c, ESObject *callee, int n, ESValue *args)
{
    if (callee->methodId != 0)
        c->throwPlainError(QStringLiteral("bad signature in builtin construct"));
    ESValue r;
    c->call(callee, nullptr, n, args, r);
    return r.isObject() ? r.object : nullptr;
}
