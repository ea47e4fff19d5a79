#pragma once

#include "ide/windows/base/Pane.h"

#include <QObject>

class DeferredWindow;
class QDomElement;
class QWidget;
class SessionObject;

// Dock positions; 7 is floating.
enum DockPosition { TopLeft = 0, MiddleLeft = 1, BottomLeft = 2, Bottom = 3, TopRight = 4, MiddleRight = 5,
                    BottomRight = 6, Floating = 7 };

// One dock window of the IDE as start-up makes it, in creation order.
struct DockWindowRow
{
    const char *splashText;   // shown before the row; null: none
    // Makes the window under the parent and hands it over as a pane; null for the project window,
    // which the main window makes.
    Pane *(*make)(QWidget *parent);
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

// The class of a row's window when start-up builds it on its first showing (or when it is asked
// for) and puts a stand-in in its place until then; null for a window built at once.
const QMetaObject *deferredWindowClass(const DockWindowRow &row);
// Whether the session state a row's stand-in is given must go to the window at once (which is then
// built) rather than wait for its first showing. current: the stand-in is the current window's.
bool sessionStateNeedsWindow(const DockWindowRow &row, const QDomElement &element, bool current = false);

// Makes a stand-in for a display window remember what the debug session tells the windows: a
// start, an end, an invalidate.
void followDebugSession(DeferredWindow *standIn);
// Hands the window built in a stand-in's place what the stand-in heard, so that it shows what it
// would have shown had it been there all along.
void handOverWhatItHeard(DeferredWindow *standIn, QWidget *window);

// A dock window that lists nothing, as a pane: its widget under its caption. A child of the window,
// so it goes with it.
class DockPane : public QObject, public Pane
{
public:
    explicit DockPane(QWidget *window);

    QWidget *widget() const override { return m_window; }
    QString displayName() const override;

private:
    QWidget *m_window;
};

// The window itself when it is a pane, else a new DockPane of it; null for null.
Pane *dockPane(QWidget *window);

// The session part of a window of the table, null when it keeps none.
SessionObject *sessionPart(QWidget *window);
