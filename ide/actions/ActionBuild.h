#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QString>

class PropertyValue;
class QPixmap;

// What the generated definition steps need besides the action classes.
namespace ActionBuild {

// A key sequence written as the rows write it ("Ctrl+K, Ctrl+R", "Shift+Search", "Home page").
QKeySequence keys(const char *text);
// The icon set of an embedded picture.
QIcon icon(const QPixmap *picture);
// An embedded picture not yet asked for: its accessor.
struct Picture
{
    QPixmap *(*accessor)();
};
// The same icon set, with the picture decoded when the icon is first drawn or measured: most
// actions stand only in menus that start-up never opens.
QIcon icon(Picture picture);
// The Boolean environment setting of a property row, or null before the settings exist.
PropertyValue *setting(const char *key);
// The long description of the setting, which ends a property row's what's-this text.
QString description(const PropertyValue *value);

} // namespace ActionBuild

// How a row's action is constructed; the table's census of kinds counts these.
enum class ActionForm { WithIcon, WithoutIcon, WithGlobal, DeferredWithIcon, DeferredWithoutIcon, Property };

// One row of actions.rows as the build read it, in the order of creation.
struct ActionRow
{
    const char *step;        // the definition step's function
    const char *objectName;
    const char *member;
    ActionForm form;
    bool toggle;             // created with the toggle flag (property rows are toggles of their own)
    const char *group;       // the group's member, "-" for a group kept in none, "" outside groups
    bool inGroup;
    const char *menuText;
    const char *text;
    const char *shortcut;    // "-" none
    const char *globalAccel; // "-" none
    const char *icon;        // "-" none, "empty" an empty picture
    const char *statusTip;   // "-" none
    const char *whatsThis;   // "-" none; for a property row the title before the setting's description
    const char *setting;     // "-" none
    const char *activation;  // what the connection step connects
    const char *propertyTip; // "-" the text
};

const ActionRow *actionRows(int *count);
int actionDefinitionStepCount();
int actionGroupCount();
