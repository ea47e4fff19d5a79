/*
 * Creates the two editor pages and passes this host along; each page keeps the pointer, so the
 * host must outlive it.
 */
#include "editors/options/EditorOptionsHost.h"

#include "editors/options/EditorCodeTemplateOptions.h"
#include "editors/options/EditorColorSchemeOptions.h"

EditorOptionsHost::~EditorOptionsHost() = default;

QWidget *EditorOptionsHost::createCodeTemplatePage(QWidget *parent)
{
    return new EditorCodeTemplateOptions(parent, this);
}

QWidget *EditorOptionsHost::createColorSchemePage(QWidget *parent)
{
    return new EditorColorSchemeOptions(parent, this);
}
