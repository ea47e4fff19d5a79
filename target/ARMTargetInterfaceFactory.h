#pragma once

#include "target/TargetInterfaceFactory.h"

class QObject;
class TargetInterface;

// The one registry of the ARM targets the user can create, in the order the targets window lists
// them. A class is made once its creator is known: the row of the table names it when the class is
// linked in, or registerCreator supplies it.
class ARMTargetInterfaceFactory : public TargetInterfaceFactory
{
public:
    using Creator = TargetInterface *(*)(QObject *parent);

    // Made on first use, never destroyed.
    static ARMTargetInterfaceFactory &instance();

    // Exact, case-sensitive class names of the table; null for any other name or a class not built.
    TargetInterface *create(const char *className, QObject *parent) override;

    // Supplies (or replaces) the creator of a class of the table; false for a name not in it.
    bool registerCreator(const char *className, Creator creator);

    // The creator of a class with a (parent) constructor.
    template <typename T>
    static TargetInterface *make(QObject *parent)
    {
        return new T(parent);
    }

private:
    ARMTargetInterfaceFactory();
    Creator m_creators[10] = {};
};
