// Test sources with windows. (QTest stays out: its macros name each test program's own folder.)
#include "WidgetsPch.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
