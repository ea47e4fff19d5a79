#pragma once

#include <QByteArray>

// The page sennet makes of a C or C++ source: the text in a pre block with the code editor's
// colours: each line of the source, without its line end, followed by a line feed. The text comes
// back in the source's own encoding (UTF-8, or Latin-1 for a file that is not valid UTF-8).
QByteArray sourceToHtml(const QByteArray &source);

int sennetMain(int argc, char **argv);
