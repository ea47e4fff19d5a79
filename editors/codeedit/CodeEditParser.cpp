#include "editors/codeedit/CodeEditParser.h"

CodeEditParser::~CodeEditParser() = default;

QString CodeEditParser::delimiters() const
{
    return QStringLiteral("\\{\\}\\[\\]\\(\\)");
}
