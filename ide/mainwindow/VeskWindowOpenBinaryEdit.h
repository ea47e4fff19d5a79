#pragma once

// The main window opens binary documents in the binary editor.
#include "editors/binaryedit/BinaryEdit.h"
