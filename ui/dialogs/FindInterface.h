#pragma once

#include <QRegularExpression>

// The one operation of a searchable text view: find the next match from the current position,
// select it and answer whether there was one.
class FindInterface
{
public:
    virtual ~FindInterface() = default;
    virtual bool find(const QRegularExpression &expression, bool backwards, bool wholeWords) = 0;
};
