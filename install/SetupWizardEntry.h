#pragma once

// The installer's wizard as a library of its own beside setup, loaded only with a display: its one entry
// runs the whole installer with its pages and returns the exit status.
#define SETUP_WIZARD_LIBRARY "setupwizard.so"
#define SETUP_WIZARD_ENTRY "kestrunSetupWizardMain"

extern "C" {
using SetupWizardMain = int (*)(int argc, char **argv);
}
