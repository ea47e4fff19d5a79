/*
 * Asks the X server for the three lock indicators by name; without X11 support or an X11 display,
 * the all-off defaults are returned.
 */
#include "ide/mainwindow/LockKeys.h"

#ifdef KESTRUN_HAVE_X11
#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

LockKeys lockKeyStates()
{
    LockKeys keys;
#ifdef KESTRUN_HAVE_X11
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return keys;
    auto indicator = [display](const char *name) {
        Bool on = False;
        // True looks up existing atoms only: an indicator name unknown to the server gives None
        // and reads as off.
        const Atom atom = XInternAtom(display, name, True);
        return atom != None && XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr) && on == True;
    };
    keys.caps = indicator("Caps Lock");
    keys.num = indicator("Num Lock");
    keys.scroll = indicator("Scroll Lock");
#endif
    return keys;
}
