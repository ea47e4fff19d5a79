#include "ide/app/HelpDisplay.h"

namespace {

HelpWindowMakers &installedMakers()
{
    static HelpWindowMakers makers;
    return makers;
}

} // namespace

void setHelpWindowMakers(HelpWindowMakers makers) { installedMakers() = std::move(makers); }

const HelpWindowMakers &helpWindowMakers() { return installedMakers(); }

