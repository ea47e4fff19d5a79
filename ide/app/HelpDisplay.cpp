#include "ide/app/HelpDisplay.h"

namespace {

HelpWindowMakers &installedMakers()
{
    static HelpWindowMakers makers;
    return makers;
}

HelpContents *s_contents = nullptr;

} // namespace

void setHelpWindowMakers(HelpWindowMakers makers) { installedMakers() = std::move(makers); }

const HelpWindowMakers &helpWindowMakers() { return installedMakers(); }

void setHelpContents(HelpContents *contents) { s_contents = contents; }

HelpContents *helpContents() { return s_contents; }
