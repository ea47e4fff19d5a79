#pragma once

// Message helpers of the loader's front end.

#include "foundation/HException.h"

#include <QString>

namespace loadertext {

[[noreturn]] inline void fail(const QString &text)
{
    throw HException(text.toStdString());
}

inline QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace loadertext
