#pragma once

#include "script/ESValue.h"

#include <QString>

// A thrown script value: what runtime checks, syntax errors, host classes and the throw statement raise.
class ESException
{
public:
    explicit ESException(const ESValue &v) : value(v) {}
    ESValue value;
};

// A fault of the engine itself; no script can catch it.
class ESFatalError
{
public:
    explicit ESFatalError(const QString &m) : message(m) {}
    QString message;
};

// Internal: unwinds every level of a running evaluation once the host asked the script to stop.
// ESContext::evaluate ends it; it never reaches the caller of evaluate.
class ESStopRequest
{
};
