#pragma once

// Where tessick keeps the record of a no-op build and what it holds (tools/common/RunRecord.h):
// one record for each command line and working folder, in the user's cache folder. Plain C++
// without the toolkit: tessick's front end reads it, tessick-full writes it.

#include <string>
#include <vector>

extern const char *const noOpRecordMagic;

// The record's path for this command line in the working folder (workingFolder()); empty when
// there is no cache folder ($XDG_CACHE_HOME, else $HOME/.cache) or no working folder.
std::string noOpRecordPath(int count, const char *const *words, const std::string &folder);

// Every variable of the environment, sorted: the build's commands, macros and tools read them.
std::vector<std::string> noOpEnvironment();
