#pragma once

// Makes the questions that non-widget code asks (overwriting a file, creating a folder) appear as
// message boxes over the active window. The IDE calls it at start-up; console programs keep the
// foundation's answers.
void installDialogConfirmAsker();
