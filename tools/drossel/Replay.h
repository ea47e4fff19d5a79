#pragma once

// drossel's replay record (tools/common/RunRecord.h): kept in the output folder, with the
// variables that change what a run prints or writes.

#include "tools/common/RunRecord.h"

#include <string>
#include <string_view>
#include <vector>

// The record's name in the output folder.
extern const char *const replayFileName;

// The variables of this process that a run depends on (locale, time zone, the toolkit's own), sorted.
std::vector<std::string> runEnvironment();

std::string encodeReplay(const ReplayRecord &record);

// The output folder that drossel's command line names (positional argument 2, "html" without one);
// false when the line is one the front end does not read (an indirect file, an unknown option, an
// option without its argument): then the full run decides.
bool outputFolderOf(int count, const char *const *words, std::string &folder);

// True when the record (encodeReplay's text) was made with these arguments, in this folder and
// environment, and every file it names answers as it did; transcript then views its printed text.
bool replayHolds(std::string_view text, int count, const char *const *words, std::string_view &transcript);
