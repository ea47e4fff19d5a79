/*
 * Checks that saving refuses a read-only solution file, keeping both its text and the unsaved
 * edit, and that it succeeds once the error handler has changed the mode and asked for a retry.
 */
#include "ProjectTestSupport.h"

#include <sys/stat.h>

namespace {

class SolutionOnDisk : public ProjectTest
{
public:
    // Public because the handler struct inside the test calls it from outside the class. A failed
    // assertion here leaves only this helper, not the test.
    void chmodFile(const QString &name, mode_t mode)
    {
        ASSERT_EQ(::chmod(QFile::encodeName(file(name)).constData(), mode), 0);
    }
};

TEST_F(SolutionOnDisk, AReadOnlyFileIsNotReplacedUntilTheHandlerMakesItWritable)
{
    const QByteArray before = solutionText("<solution Name=\"R\" version=\"1\"/>\n");
    writeFile(QStringLiteral("ro.vzp"), before);
    system.openSolution(file(QStringLiteral("ro.vzp")));
    // Made read-only after the open, so only saving is affected.
    chmodFile(QStringLiteral("ro.vzp"), 0444);
    system.setPropertyValue(system.root(), QStringLiteral("macros"), QStringLiteral("Common"),
                            QStringLiteral("Z=1"));

    // The same refusal shows as a false result here and as an exception from saveSolution.
    EXPECT_FALSE(system.writeSolution(system.root()));
    EXPECT_THROW(system.saveSolution(), SolutionSaveError);
    EXPECT_EQ(readFile(QStringLiteral("ro.vzp")), before);
    EXPECT_TRUE(system.isSolutionModified());

    struct MakeWritable : ProjectFileSaveErrorHandler
    {
        explicit MakeWritable(SolutionOnDisk *test) : test(test) {}
        bool saveFailed(ProjectElement *) override
        {
            ++calls;
            test->chmodFile(QStringLiteral("ro.vzp"), 0644);
            return true;
        }
        SolutionOnDisk *test;
        int calls = 0;
    } handler(this);
    system.saveSolution(&handler);
    EXPECT_EQ(handler.calls, 1);
    EXPECT_EQ(readFile(QStringLiteral("ro.vzp")),
              solutionText("<solution Name=\"R\" version=\"1\">\n"
                           "  <configuration Name=\"Common\" macros=\"Z=1\"/>\n"
                           "</solution>\n"));
    EXPECT_FALSE(system.isSolutionModified());
}

} // namespace
