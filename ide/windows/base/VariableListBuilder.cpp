#include "ide/windows/base/VariableListBuilder.h"

int VariableListBuilder::pointerExpansion(const QString &, const QString &, std::uint32_t, int &)
{
    return 0;
}

int VariableListBuilder::arrayExpansion(const QString &, const QString &, int &)
{
    return 2;
}

int VariableListBuilder::structExpansion(const QString &, const QString &)
{
    return 1;
}
