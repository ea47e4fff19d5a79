#pragma once

class QWidget;
class SessionObject;

// Dock positions; 7 is floating.
enum DockPosition { TopLeft = 0, MiddleLeft = 1, BottomLeft = 2, Bottom = 3, TopRight = 4, MiddleRight = 5,
                    BottomRight = 6, Floating = 7 };

// One dock window of the IDE as start-up makes it, in creation order.
struct DockWindowRow
{
    const char *splashText;   // shown before the row; null: none
    // Makes the window under the parent; null for the project window, which the main window makes.
    QWidget *(*make)(QWidget *parent);
    const char *caption;      // null: the text of the view action
    const char *viewAction;   // whose icon the window gets and whose activation focuses it
    DockPosition position;
    bool showInEditing;
    bool showInDebug;
    bool showInFullScreen;
    const char *name;         // the registry name the window layouts use
    const char *sessionKey;   // null: the window keeps nothing in the session
    bool splashIcon;
};

// Windows 1 to 34: everything but the targets window, which is made after the help and script systems.
extern const DockWindowRow dockWindowRows[34];
extern const DockWindowRow targetWindowRow;

// The session part of a window of the table, null when it keeps none.
SessionObject *sessionPart(QWidget *window);
