#pragma once

#include <QByteArray>

// The page sennet makes of a C or C++ source: the text in a pre block with the code editor's
// colours. The text comes back in the source's own encoding (UTF-8, or Latin-1 for a file that is
// not valid UTF-8), so that the page's text is the source byte for byte.
QByteArray sourceToHtml(const QByteArray &source);

int sennetMain(int argc, char **argv);
