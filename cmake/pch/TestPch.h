// Test sources: the test framework beside the core headers.
#include "CorePch.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
