#pragma once

#include <cstring>

// The words users type to see a program's usage: "-help", and "--help" and "-?" as other programs
// take them.
inline bool isHelpWord(const char *word)
{
    return word && (!std::strcmp(word, "-help") || !std::strcmp(word, "--help") || !std::strcmp(word, "-?"));
}
