#pragma once

#include <QByteArray>
#include <QString>

class XMLNode;

// The text of the new-file template registered under reference (a group, "/" and a name) in the
// installation's "bin/templates.xml"; null when there is none. The file is read on first use and,
// once read, kept for the life of the program.
QString fileTemplateText(const QString &reference);

// Searches node, its children and its following siblings in document order; the last matching
// template that starts with a CDATA section sets result.
void findFileTemplate(const XMLNode *node, const QByteArray &reference, QString &result);
