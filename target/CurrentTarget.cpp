#include "target/CurrentTarget.h"

#include "target/TargetInterface.h"

#include <QPointer>

#include <cstdio>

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

void CurrentTarget::showError(const QString &title, const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}

bool CurrentTarget::confirm(const QString &, const QString &)
{
    return true;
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
