// Tests whose code runs processes, timers or signals under the event loop get a core application and
// a settings folder of their own. Listed among a test program's sources.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class CoreEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        static int argc = 1;
        static char name[] = "tests";
        static char *argv[] = {name, nullptr};
        m_app = new QCoreApplication(argc, argv);
    }
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    QTemporaryDir m_config;
    QCoreApplication *m_app = nullptr;
};

const auto *const registered = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

} // namespace
