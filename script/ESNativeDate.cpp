#include "script/ESContext.h"
#include "script/ESNatives.h"

#include <QDateTime>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace {
constexpr double MsPerDay = 86400000.0;

double day(double t) { return std::floor(t / MsPerDay); }
double timeWithinDay(double t) { return t - day(t) * MsPerDay; }
double positiveMod(double a, double b)
{
    double r = std::fmod(a, b);
    return r < 0 ? r + b : r;
}
double hourFromTime(double t) { return positiveMod(std::floor(t / 3600000.0), 24); }
double minFromTime(double t) { return positiveMod(std::floor(t / 60000.0), 60); }
double secFromTime(double t) { return positiveMod(std::floor(t / 1000.0), 60); }
double msFromTime(double t) { return positiveMod(t, 1000); }

double makeTime(double h, double m, double s, double ms)
{
    return std::floor(h) * 3600000.0 + std::floor(m) * 60000.0 + std::floor(s) * 1000.0 + std::floor(ms);
}

// Without carrying: a day that the month does not have gives NaN.
double makeDay(double y, double m, double d)
{
    if (!std::isfinite(y) || !std::isfinite(m) || !std::isfinite(d))
        return esNaN();
    const double yi = std::trunc(y), mi = std::trunc(m), di = std::trunc(d);
    if (std::fabs(yi) > 1e6 || mi < 0 || mi > 11 || di < 1 || di > 31)
        return esNaN();
    const QDate date(int(yi), int(mi) + 1, int(di));
    if (!date.isValid())
        return esNaN();
    return double(date.toJulianDay());
}

// The constructor's form: months and days carry over as ECMAScript's MakeDay does.
double makeDayCarrying(double y, double m, double d)
{
    if (!std::isfinite(y) || !std::isfinite(m) || !std::isfinite(d))
        return esNaN();
    double yi = std::trunc(y), mi = std::trunc(m), di = std::trunc(d);
    yi += std::floor(mi / 12);
    mi = positiveMod(mi, 12);
    if (std::fabs(yi) > 1e6 || std::fabs(di) > 1e9)
        return esNaN();
    const QDate first(int(yi), int(mi) + 1, 1);
    if (!first.isValid())
        return esNaN();
    return double(first.toJulianDay()) + di - 1;
}

double timeClip(double v) { return v > 8.64e15 ? esNaN() : v; }

bool calendar(double t, QDate &date, QTime &time)
{
    if (!std::isfinite(t) || std::fabs(t) > 1e18)
        return false;
    // day(t) and timeWithinDay(t), the floor taken on the whole number of days (|t| is small
    // enough for it)
    const double q = t / MsPerDay;
    qint64 whole = qint64(q);
    if (double(whole) > q)
        --whole;
    date = QDate::fromJulianDay(whole);
    if (!date.isValid())
        return false;
    const double ms = t - double(whole) * MsPerDay;
    time = QTime::fromMSecsSinceStartOfDay(int(ms));
    return true;
}

double timeValue(const QDate &date, const QTime &time)
{
    return double(date.toJulianDay()) * MsPerDay + double(time.msecsSinceStartOfDay());
}

double valueOf(ESObject *o) { return o->value.tag == TagNumber ? o->value.number : (o->value.tag == TagBoolean ? o->value.number : 0.0); }

// The time value through its calendar form (fractions of a millisecond dropped).
// The calendar form of a time value with its fields, and the time value of that form (the value
// itself when it has none): what calendar() and timeValue() give, taken once.
struct CalendarForm
{
    bool valid = false;
    QDate date;
    QTime time;
    int year = 0, month = 0, day = 0;
    // the day of the week (Sunday 0) and the clock fields, as the date and time give them
    int weekDay = 0, hour = 0, minute = 0, second = 0, msec = 0;
    double t = 0;
};

// The Julian day of 1 January of the year 1 and of 1 January 1970; the last day worked out here
// (in the year 500 thousand, past every clipped time value).
constexpr qint64 FirstDayOfYearOne = 1721426, FirstDayOf1970 = 2440588, LastComputedDay = 200000000;

// Year, month (1 to 12) and day of a Julian day from the year 1 to LastComputedDay, in the
// proleptic Gregorian calendar the dates keep: centuries and years within them by 32-bit
// multiplications, counted from 1 March of a year far enough back that every count is positive.
void gregorianFields(qint64 julianDay, int &year, int &month, int &day)
{
    constexpr uint32_t Cycles = 82; // 400-year cycles before the year 0
    const uint32_t n = uint32_t(julianDay - FirstDayOf1970 + 719468 + 146097 * Cycles);
    const uint32_t n1 = 4 * n + 3;
    const uint32_t century = n1 / 146097;
    const uint32_t n2 = n1 % 146097 / 4 * 4 + 3;
    const uint64_t p2 = uint64_t(2939745) * n2;
    const uint32_t yearOfCentury = uint32_t(p2 >> 32);
    const uint32_t dayOfYear = uint32_t(p2) / 2939745 / 4; // 0 for 1 March
    const uint32_t n3 = 2141 * dayOfYear + 197913;
    const bool afterDecember = dayOfYear >= 306;
    year = int(100 * century + yearOfCentury) - int(400 * Cycles) + (afterDecember ? 1 : 0);
    month = int(n3 >> 16) - (afterDecember ? 12 : 0);
    day = int((n3 & 0xffff) / 2141) + 1;
}

void fillForm(double v, CalendarForm &f)
{
    f.valid = calendar(v, f.date, f.time);
    if (f.valid) {
        const qint64 jd = f.date.toJulianDay();
        if (jd >= FirstDayOfYearOne && jd <= LastComputedDay) {
            gregorianFields(jd, f.year, f.month, f.day);
            f.weekDay = int((jd + 1) % 7);
        } else {
            f.date.getDate(&f.year, &f.month, &f.day);
            f.weekDay = f.date.dayOfWeek() % 7;
        }
        if (f.time.isValid()) {
            const uint32_t ms = uint32_t(f.time.msecsSinceStartOfDay());
            f.hour = int(ms / 3600000);
            f.minute = int(ms / 60000 % 60);
            f.second = int(ms / 1000 % 60);
            f.msec = int(ms % 1000);
        } else {
            f.hour = f.time.hour();
            f.minute = f.time.minute();
            f.second = f.time.second();
            f.msec = f.time.msec();
        }
        f.t = timeValue(f.date, f.time);
    } else {
        f.year = f.month = f.day = 0;
        f.t = v;
    }
}

// The form of This's time value. Scripts read several fields of one date in a row, so the last
// value's form is kept. Within the clipped range the form of the form's time value is the same
// form, which lets callers convert once where the rules convert twice.
struct KeptForm
{
    CalendarForm form;
    uint64_t bits = 0; // the time value's, always one within the clipped range
    bool filled = false;
};
KeptForm kept;

// The kept form when it is the time value's, else null.
const CalendarForm *keptForm(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return kept.filled && bits == kept.bits ? &kept.form : nullptr;
}

const CalendarForm &calendarForm(ESObject *o, CalendarForm &scratch)
{
    const double v = valueOf(o);
    if (const CalendarForm *form = keptForm(v))
        return *form;
    if (!(std::fabs(v) <= 8.64e15)) {
        fillForm(v, scratch);
        const double t = scratch.t;
        if (scratch.valid)
            fillForm(t, scratch);
        scratch.t = t;
        return scratch;
    }
    fillForm(v, kept.form);
    std::memcpy(&kept.bits, &v, sizeof kept.bits);
    kept.filled = true;
    return kept.form;
}

double calendarTime(ESObject *o)
{
    CalendarForm scratch;
    return calendarForm(o, scratch).t;
}

// The text form of a date and a clock time (as a local date-time's text date), made without the
// time zone: a time that the zone skips had given an empty text.
QString dateTimeText(const QDate &d, const QTime &tm)
{
    QString text = d.toString(Qt::TextDate);
    const qsizetype year = text.lastIndexOf(u' ');
    return text.insert(year, QLatin1Char(' ') + tm.toString(Qt::TextDate));
}

// getTime's and the getters' result (ids 8 to 24) from a calendar form.
double fieldOfForm(const CalendarForm &form, int id)
{
    if (id == 8)
        return form.t;
    if (!form.valid)
        return esNaN();
    switch (id) {
    case 9: case 10: return form.year;
    case 11: case 12: return form.month - 1;
    case 13: case 14: return form.day;
    case 15: case 16: return form.weekDay;
    case 17: case 18: return form.hour;
    case 19: case 20: return form.minute;
    case 21: case 22: return form.second;
    default: return form.msec;
    }
}

// The same from This's.
double fieldOf(ESObject *o, int id)
{
    // (the kept form looked at first, without a scratch form made for nothing)
    if (const CalendarForm *form = keptForm(valueOf(o)))
        return fieldOfForm(*form, id);
    CalendarForm scratch;
    return fieldOfForm(calendarForm(o, scratch), id);
}

// The quick forms (ESCode::Quick) of valueOf, getTime and the getters on a Date object, and of
// setTime given a number: what call does in those cases, without its general way in.
template <int Id>
bool quickMethod(ESContext *c, const ESValue &thisValue, int n, ESValue *args)
{
    if (thisValue.tag != TagObject)
        return false;
    ESObject *const o = thisValue.object;
    if (Id == 26) {
        if (n < 1 || args[0].tag != TagNumber)
            return false;
        o->value = ESValue::fromNumber(timeClip(args[0].number));
        args[0] = o->value;
        return true;
    }
    if (o->klass != c->dateClass)
        return false;
    args[0] = ESValue::fromNumber(Id == 7 ? valueOf(o) : fieldOf(o, Id));
    return true;
}

template <int... Ids>
constexpr std::array<ESCode::Quick, sizeof...(Ids)> quickMethods(std::integer_sequence<int, Ids...>)
{
    return {{(Ids >= 6 && Ids <= 25 && Ids != 24 ? quickMethod<Ids + 1> : nullptr)...}};
}
// By method id less 1.
constexpr std::array<ESCode::Quick, 41> quickForms = quickMethods(std::make_integer_sequence<int, 41>());

const char *const methodNames[] = {
    "toString", "toDateString", "toTimeString", "toLocaleString", "toLocaleDateString", "toLocaleTimeString",
    "valueOf", "getTime", "getFullYear", "getUTCFullYear", "getMonth", "getUTCMonth", "getDate", "getUTCDate",
    "getDay", "getUTCDay", "getHours", "getUTCHours", "getMinutes", "getUTCMinutes", "getSeconds",
    "getUTCSeconds", "getMilliseconds", "getUTCMilliseconds", "getTimezoneOffset", "setTime", "setMilliseconds",
    "setUTCMilliseconds", "setSeconds", "setUTCSeconds", "setMinutes", "setUTCMinutes", "setHours", "setUTCHours",
    "setDate", "setUTCDate", "setMonth", "setUTCMonth", "setFullYear", "setUTCFullYear", "toUTCString",
};
const int methodCounts[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 4, 4, 1, 1, 2, 2, 3, 3, 0};
} // namespace

void ESNativeDate::initialize(ESContext *c)
{
    c->defineConstructor(ESFunctionDescriptor("Date", "Date", 1, 1, 0), c->datePrototype, this);
    c->putProperty(c->datePrototype, 0, ESAtom::length, ESValue::fromNumber(7));
    c->datePrototype->value = ESValue::fromNumber(esNaN());
    for (int i = 0; i < 41; ++i) {
        ESCode *code = c->defineFunction(c->datePrototype,
                                         ESFunctionDescriptor(QString::fromLatin1(methodNames[i]),
                                                              QStringLiteral("Date.prototype.") +
                                                                  QLatin1String(methodNames[i]),
                                                              methodCounts[i], 0, i + 1),
                                         c->functionPrototype, this)
                           ->callCode;
        code->quick = quickForms[size_t(i)];
        // (a number out, or a number kept in the date)
        code->quickPlain = code->quick != nullptr;
    }
}

ESObject *ESNativeDate::construct(ESContext *c, ESObject *callee, int n, ESValue *args)
{
    if (callee->methodId != 0)
        c->throwPlainError(QStringLiteral("bad signature in builtin construct"));
    ESObject *o = c->newObject(c->datePrototype, this);
    double t;
    if (n == 0) {
        const QDateTime now = QDateTime::currentDateTime();
        t = timeValue(now.date(), now.time());
    } else if (n == 1) {
        ESValue v = args[0];
        c->toPrimitive(v, HintNone);
        if (v.isString()) {
            const QString text = v.text().trimmed();
            QDateTime dt = QDateTime::fromString(text, Qt::TextDate);
            if (!dt.isValid())
                dt = QDateTime::fromString(text, Qt::ISODateWithMs);
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
            t = dt.isValid() ? timeValue(dt.date(), dt.time()) : esNaN();
        } else {
            t = timeClip(c->toNumber(v));
        }
    } else {
        double f[7] = {0, 0, 1, 0, 0, 0, 0};
        for (int i = 0; i < n && i < 7; ++i)
            f[i] = c->toNumber(args[i]);
        if (!std::isnan(f[0])) {
            const double yi = std::trunc(f[0]);
            if (yi >= 0 && yi <= 99)
                f[0] = 1900 + yi;
        }
        const double d = makeDayCarrying(f[0], f[1], f[2]);
        const double tm = makeTime(f[3], f[4], f[5], f[6]);
        t = timeClip(d * MsPerDay + tm);
    }
    o->value = ESValue::fromNumber(t);
    return o;
}

void ESNativeDate::call(ESContext *c, ESObject *callee, ESObject *thisObj, int n, ESValue *args)
{
    const int id = callee->methodId;
    if (id < 1 || id > 41)
        c->throwPlainError(QStringLiteral("bad signature in builtin call"));
    auto requireDate = [&]() {
        if (!c->isDateObject(thisObj))
            c->throwTypeError(QStringLiteral("Date object required"));
    };
    auto store = [&](double v) {
        thisObj->value = ESValue::fromNumber(v);
        args[0] = thisObj->value;
    };
    if (id == 25) {
        args[0] = ESValue::fromNumber(0);
        return;
    }
    if (id == 26) {
        const double v = timeClip(c->toNumber(args[0]));
        store(v);
        return;
    }
    if (id >= 27) {
        if (id == 41) {
            requireDate();
        } else {
            const double first = c->toNumber(args[0]);
            requireDate();
            const double t = calendarTime(thisObj);
            auto opt = [&](int i, double fallback) {
                return (i < n && !args[i].isUndefined()) ? c->toNumber(args[i]) : fallback;
            };
            double v;
            switch (id) {
            case 27: case 28:
                v = day(t) * MsPerDay + makeTime(hourFromTime(t), minFromTime(t), secFromTime(t), first);
                break;
            case 29: case 30: {
                const double ms = opt(1, msFromTime(t));
                v = day(t) * MsPerDay + makeTime(hourFromTime(t), minFromTime(t), first, ms);
                break;
            }
            case 31: case 32: {
                const double ms = opt(1, msFromTime(t));
                const double sec = opt(2, secFromTime(t));
                v = day(t) * MsPerDay + makeTime(hourFromTime(t), first, sec, ms);
                break;
            }
            case 33: case 34: {
                const double ms = opt(1, msFromTime(t));
                const double sec = opt(2, secFromTime(t));
                const double min = opt(3, minFromTime(t));
                v = day(t) * MsPerDay + makeTime(first, min, sec, ms);
                break;
            }
            default: {
                QDate d;
                QTime tm;
                if (!calendar(t, d, tm)) {
                    v = esNaN();
                    break;
                }
                int year, month0, mday;
                d.getDate(&year, &month0, &mday);
                --month0;
                if (id == 35 || id == 36) {
                    v = makeDay(year, month0, first) * MsPerDay + timeWithinDay(t);
                } else if (id == 37 || id == 38) {
                    const double date = opt(1, mday);
                    v = makeDay(year, first, date) * MsPerDay + timeWithinDay(t);
                } else {
                    const double month = opt(1, month0);
                    const double date = opt(2, mday);
                    v = makeDay(first, month, date) * MsPerDay + timeWithinDay(t);
                }
                break;
            }
            }
            store(timeClip(v));
            return;
        }
    }
    requireDate();
    if (id == 7) {
        args[0] = ESValue::fromNumber(valueOf(thisObj));
        return;
    }
    if (id >= 8 && id <= 24) {
        args[0] = ESValue::fromNumber(fieldOf(thisObj, id));
        return;
    }
    CalendarForm scratch;
    const CalendarForm &form = calendarForm(thisObj, scratch);
    const QDate &d = form.date;
    const QTime &tm = form.time;
    const bool valid = form.valid;
    switch (id) {
    case 1: case 4: case 41:
        args[0] = c->newString(valid ? dateTimeText(d, tm) : QStringLiteral("Invalid Date"));
        return;
    case 2: case 5:
        args[0] = c->newString(valid ? d.toString(Qt::TextDate) : QStringLiteral("Invalid Date"));
        return;
    case 3: case 6:
        args[0] = c->newString(valid ? tm.toString(Qt::TextDate) : QStringLiteral("Invalid Date"));
        return;
    }
}
