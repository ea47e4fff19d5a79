#pragma once

#include <QString>
#include <QStringList>

class Frame;
class QTreeWidget;
class QWidget;

// Puts the list into the window as its only child, edge to edge, with these column headings; the
// last column takes the width left over.
void placeList(QWidget *window, QTreeWidget *list, const QStringList &headings, bool rootDecorated);

// The value text of an expression evaluated in the frame at a source position, as the watch
// windows show it: the value, "<not available>", or the evaluator's error. Empty without a frame
// or a debugger.
QString evaluationText(Frame *frame, const QString &file, int line, const QString &expression);

// Shows the text as an error in the status bar of the widget's main window; nothing without one.
void showStatusError(QWidget *widget, const QString &text);

// The session's frame while the program is stopped; null otherwise or without a session.
Frame *stoppedSessionFrame();
