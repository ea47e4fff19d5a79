#pragma once

#include "TestHost.h"

#include <gtest/gtest.h>

#include <string>

// A context with the test host registered, made for each test.
class ScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context = ESContext::create();
        host.registerIn(context);
    }
    void TearDown() override { delete context; }

    ESCompletion run(const char *source) { return context->evaluate(QString::fromUtf8(source)); }
    // The completion value's text, or the shown text of a thrown value.
    std::string eval(const char *source) { return completionText(context, run(source)).toStdString(); }

    ESContext *context = nullptr;
    TestHost host;
};
