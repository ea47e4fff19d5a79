#pragma once

#include "editors/codeedit/CodeEditColorScheme.h"
#include "ui/options/EditorOptionPages.h"

#include <QList>
#include <QStringList>

class CodeEdit;
class PropertyValueList;
class QWidget;

// What the option pages need of the IDE's source editor: its per-language settings (the
// "Languages" page), the text form of colour schemes ("Text Editor/Color Scheme") and an editor
// with C colouring for template expansions. The IDE installs its editor's answers, which also
// hands the options dialog the pages "Code Templates" and "Color Schemes"; without them the
// options dialog leaves out the pages that need the editor.
class EditorOptionsHost : public EditorOptionPages
{
public:
    ~EditorOptionsHost() override;

    PropertyValueList *languageSettings() override = 0;
    virtual CodeEditColorScheme readColorScheme(const QStringList &stored) = 0;
    virtual QStringList writeColorScheme(const CodeEditColorScheme &scheme) = 0;
    // The built-in schemes, the default first.
    virtual QList<CodeEditColorScheme> builtinColorSchemes() { return builtInColorSchemes(); }
    virtual CodeEdit *createExpansionEditor(QWidget *parent) = 0;

    // The pages, an EditorCodeTemplateOptions and an EditorColorSchemeOptions that ask this host.
    QWidget *createCodeTemplatePage(QWidget *parent) override;
    QWidget *createColorSchemePage(QWidget *parent) override;
};
