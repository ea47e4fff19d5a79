#include "target/CurrentTarget.h"

#include "target/TargetInterface.h"

#include <QPointer>

namespace {

QPointer<TargetInterface> &kept()
{
    static QPointer<TargetInterface> target;
    return target;
}

CurrentTarget *registered = nullptr;

} // namespace

TargetInterface *CurrentTarget::currentTargetInterface() const
{
    return kept();
}

void CurrentTarget::setCurrentTargetInterface(TargetInterface *target)
{
    kept() = target;
}

CurrentTarget *currentTarget()
{
    static CurrentTarget fallback;
    return registered ? registered : &fallback;
}

void setCurrentTarget(CurrentTarget *source)
{
    registered = source;
}
