#pragma once

#include "editors/codeedit/CodeEditColorScheme.h"

#include <QList>
#include <QStringList>

class CodeEdit;
class PropertyValueList;
class QWidget;

// What the option pages need of the IDE's source editor: its per-language settings (the
// "Languages" page), the text form of colour schemes ("Text Editor/Color Scheme") and an editor
// with C colouring for template expansions. The IDE installs its editor's answers; without them
// the options dialog leaves out the pages that need the editor.
class EditorOptionsHost
{
public:
    virtual ~EditorOptionsHost();

    virtual PropertyValueList *languageSettings() = 0;
    virtual CodeEditColorScheme readColorScheme(const QStringList &stored) = 0;
    virtual QStringList writeColorScheme(const CodeEditColorScheme &scheme) = 0;
    // The built-in schemes, the default first.
    virtual QList<CodeEditColorScheme> builtinColorSchemes() { return builtInColorSchemes(); }
    virtual CodeEdit *createExpansionEditor(QWidget *parent) = 0;
};

// Null until the IDE installs one.
EditorOptionsHost *editorOptionsHost();
// Installs a host (not owned); null removes it.
void setEditorOptionsHost(EditorOptionsHost *host);
