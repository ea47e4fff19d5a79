#pragma once

// The builder interface is shared with the project system, which reports changed options through
// it; the build system's code includes it from here.
#include "project/Builder.h"
