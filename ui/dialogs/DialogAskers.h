#pragma once

// Makes the questions that non-widget code asks (overwriting a file, creating a folder) appear as
// message boxes over the active window. The IDE calls it at start-up; console programs keep the
// foundation's answers.
void installDialogConfirmAsker();

// Makes the find command of the text logs open the find dialog. The IDE calls it at start-up.
void installFindDialogRunner();
