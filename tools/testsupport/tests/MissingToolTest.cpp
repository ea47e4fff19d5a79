#include "tools/testsupport/MissingTool.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

void needsAbsentTool()
{
    KESTRUN_MISSING_TOOL() << "frobnicate is not installed";
}

using Reports = std::vector<std::pair<::testing::TestPartResult::Type, std::string>>;

// What one call of the helper reported, with CI set to the value given (null: unset).
Reports reportWith(const char *ci)
{
    const char *saved = std::getenv("CI");
    const std::string previous = saved ? saved : "";
    if (ci)
        setenv("CI", ci, 1);
    else
        unsetenv("CI");
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        needsAbsentTool();
    }
    if (saved)
        setenv("CI", previous.c_str(), 1);
    else
        unsetenv("CI");
    Reports reports;
    for (int i = 0; i < results.size(); ++i)
        reports.emplace_back(results.GetTestPartResult(i).type(), results.GetTestPartResult(i).message());
    return reports;
}

} // namespace

TEST(MissingTool, SkipsOutsideCiAndFailsUnderIt)
{
    struct Case
    {
        const char *ci;
        ::testing::TestPartResult::Type result;
    };
    const Case cases[] = {
        {nullptr, ::testing::TestPartResult::kSkip},
        {"false", ::testing::TestPartResult::kSkip},
        {"", ::testing::TestPartResult::kSkip},
        {"true", ::testing::TestPartResult::kFatalFailure},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ci ? c.ci : "(unset)");
        const Reports reports = reportWith(c.ci);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].first, c.result);
        EXPECT_NE(reports[0].second.find("frobnicate is not installed"), std::string::npos) << reports[0].second;
    }
}
