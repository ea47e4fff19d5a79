#include "editors/options/EditorOptionsHost.h"

#include "editors/options/EditorCodeTemplateOptions.h"
#include "editors/options/EditorColorSchemeOptions.h"

namespace {

EditorOptionsHost *installedEditorHost = nullptr;

} // namespace

EditorOptionsHost::~EditorOptionsHost() = default;

QWidget *EditorOptionsHost::createCodeTemplatePage(QWidget *parent)
{
    return new EditorCodeTemplateOptions(parent);
}

QWidget *EditorOptionsHost::createColorSchemePage(QWidget *parent)
{
    return new EditorColorSchemeOptions(parent);
}

EditorOptionsHost *editorOptionsHost()
{
    return installedEditorHost;
}

void setEditorOptionsHost(EditorOptionsHost *host)
{
    installedEditorHost = host;
    setEditorOptionPages(host);
}
