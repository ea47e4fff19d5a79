#pragma once

#include <QString>

#include <cstdio>

class Loader;
class QMetaObject;
class QMetaProperty;
class TargetInterface;

// The loader's listing options and the command-line setting of target properties.
namespace LoaderListings {

void listTargets(std::FILE *out);
void listFileTypes(std::FILE *out);
// The format name of the load-file factory that matches name in any letter case; fails otherwise.
QString findFileType(const QString &name);
// "-listprops": the properties of the loader's target, headed by the name it was chosen by.
void listProperties(std::FILE *out, const Loader &loader, const QString &targetName);
void listTargetProperties(std::FILE *out, TargetInterface *target, const QMetaObject *meta);
QString propertyValueText(TargetInterface *target, const QMetaProperty &property);
// The title and description under which a property is listed; empty when it has none.
void propertyTitle(TargetInterface *target, const QMetaProperty &property, QString &title, QString &description);
// First property, superclasses first, whose title is title; false when none.
bool findTargetProperty(TargetInterface *target, const QMetaObject *meta, const QString &title,
                        QMetaProperty &found);
void setTargetProperty(TargetInterface *target, const QString &title, const QString &value);
// "-setprop NAME=VALUE" on the loader's target.
void setProperty(const Loader &loader, const QString &argument);

} // namespace LoaderListings
