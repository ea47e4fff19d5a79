#pragma once

#include <QRegularExpression>

// A read-only text view that the find dialog can search.
class FindInterface
{
public:
    virtual ~FindInterface() = default;
    // Selects and shows the next match; false when there is none.
    virtual bool find(const QRegularExpression &expression, bool backwards, bool wholeWords) = 0;
};
