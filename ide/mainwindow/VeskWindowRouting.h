#pragma once

#include <QList>
#include <QString>

#include <functional>

class NewProjectTemplate;
class ProjectElement;
class QWidget;

// What the new-project dialog is given: the solution it adds to (null for a new one), the built-in
// entries in order, and the entry to select on its page.
struct NewProjectDialogRequest
{
    ProjectElement *solution = nullptr;
    QList<NewProjectTemplate *> templates;
    QString page;
    QString entry;
};

// Runs the new-project dialog in place of the main window's own (tests answer it); without one the
// main window runs the dialog modally and it creates what the user chooses.
using NewProjectDialogRunner = std::function<void(QWidget *parent, const NewProjectDialogRequest &request)>;
void setNewProjectDialogRunner(NewProjectDialogRunner runner);

// The file a second instance names, when it is one: an absolute path of bounded length to an
// existing plain file, without control characters. Empty otherwise.
QString instanceMessageFile(const QString &message);
