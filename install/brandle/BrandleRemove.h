#pragma once

// The remover's work, in plain C and POSIX calls: it runs after the installation's libraries are gone.

// The identification block the remover carries in its data: the name, zero-padded to 32 bytes, then the
// 32-bit little-endian values 1 and 3.
constexpr int RemoverIdentificationSize = 40;
extern const unsigned char removerIdentification[RemoverIdentificationSize];

// Deletes each of argv[1] .. argv[count - 1] (a file, or an empty folder), trying again for a while when
// it cannot yet, then the folders above it that became empty, never one named in keep (":"-separated,
// may be null). A path that is not there is skipped at once. Answers 1.
int removePaths(int count, char **argv, const char *keep, int tries, int pauseMs);

// The program deletes itself and its folder only as the private copy the installer hands over to: started
// with the installer's list of kept folders, from a folder of the form ".../brandle-XXXXXX/". Started by
// hand, from the installation or anywhere else, it leaves itself alone.
bool isHandedOverCopy(const char *program, const char *keep);
