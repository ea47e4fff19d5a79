#include "ui/options/EditorOptionsHost.h"

namespace {

EditorOptionsHost *installedEditorHost = nullptr;

} // namespace

EditorOptionsHost::~EditorOptionsHost() = default;

EditorOptionsHost *editorOptionsHost()
{
    return installedEditorHost;
}

void setEditorOptionsHost(EditorOptionsHost *host)
{
    installedEditorHost = host;
}
