#pragma once

#include <QString>

class Frame;

// Where a debug expression is evaluated: the frame whose registers and program it uses, or a source
// position that gives the scope instead of the frame's PC.
struct EvaluationContext
{
    Frame *frame = nullptr;
    QString sourceFile; // null: the frame's PC gives the scope
    int line = 0;
};
