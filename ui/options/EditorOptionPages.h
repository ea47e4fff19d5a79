#pragma once

class PropertyValueList;
class QWidget;

// What the options dialog needs of the IDE's source editor: its per-language settings (the page
// "Languages") and its pages "Code Templates" and "Color Schemes", made on the dialog's page stack.
// The main window hands its editor's to each dialog it makes; without them the dialog leaves those
// three pages out.
class EditorOptionPages
{
public:
    virtual ~EditorOptionPages();

    virtual PropertyValueList *languageSettings() = 0;
    virtual QWidget *createCodeTemplatePage(QWidget *parent) = 0;
    virtual QWidget *createColorSchemePage(QWidget *parent) = 0;
};
