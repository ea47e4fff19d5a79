#pragma once

#include <QString>

// Where the programs of one user meet their other instances (the IDE's and the installer's
// single-instance sockets), and who is at the other end of such a meeting.

// $XDG_RUNTIME_DIR when it is a folder of this user's own that nobody else may enter; else the
// folder "kestrun-runtime-UID" below the temporary folder, made for this user alone (mode 0700).
// Empty when neither is fit (another user holds that name, or it is a link): the program then runs
// on its own.
QString privateRuntimeFolder();

// Whether the process at the other end of a connected local socket runs as this user; false when
// the system does not say.
bool localPeerIsThisUser(qintptr descriptor);
