#pragma once

#include <cstddef>
#include <string>

// UTF-8 checks for bytes read from files and for text about to be written.

bool isValidUtf8(const char *data, size_t size);
// The bytes with every byte that does not start a valid UTF-8 sequence taken as its Latin-1
// character; valid sequences stay as they are, so the result is always valid UTF-8.
std::string utf8WithLatin1Fallback(const char *data, size_t size);
