#pragma once

// Sends the toolkit's debug, warning and fatal output of a console tool, including what the
// shared libraries report, to the standard error stream with the program word and ": " first.
void prefixToolkitMessages(const char *programWord);
