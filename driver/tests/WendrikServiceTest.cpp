// The service's socket layer: connections that never send their first header are closed, so idle
// peers cannot hold every connection the service serves.
#include "driver/WendrikService.h"
#include "driver/tests/RecordingPorts.h"
#include "tools/testsupport/MissingTool.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

using namespace std::chrono_literals;

int connectTo(const std::string &path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

// Whether the service closes the connection within `wait` (end of file, nothing else sent).
bool closedWithin(int fd, std::chrono::milliseconds wait)
{
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, int(wait.count())) != 1)
        return false;
    std::uint8_t byte;
    return recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

// The version request's answer: status, information and the 34 bytes.
bool versionAnswered(int fd)
{
    const std::vector<std::uint8_t> header = words({IOCTL_JTAG_GET_VERSION, 0, WendrikVersionSize, 0});
    if (send(fd, header.data(), header.size(), MSG_NOSIGNAL) != ssize_t(header.size()))
        return false;
    std::uint8_t answer[8 + WendrikVersionSize];
    std::size_t got = 0;
    while (got < sizeof answer) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) != 1)
            return false;
        const ssize_t n = recv(fd, answer + got, sizeof answer - got, 0);
        if (n <= 0)
            return false;
        got += std::size_t(n);
    }
    return wendrikWord(answer) == WendrikSuccess && wendrikWord(answer + 4) == WendrikVersionSize;
}

struct Service
{
    QTemporaryDir dir;
    RecordingPorts ports;
    WendrikDriver driver{ports};
    WendrikService service{driver, dir.filePath(QStringLiteral("wendrik")).toStdString(), getgid()};
};

TEST(WendrikService, APeerThatSendsNoWholeFirstHeaderInTimeIsClosed)
{
    EXPECT_EQ(WendrikService::FirstHeaderTime, 5000ms);
    Service s;
    s.service.setFirstHeaderTime(1000ms);
    std::string error;
    ASSERT_TRUE(s.service.start(&error)) << error;
    // As many idle peers as the service serves one user, the first with half a header.
    std::vector<int> idle;
    for (std::size_t i = 0; i < WendrikService::MaximumConnectionsPerUser; ++i) {
        idle.push_back(connectTo(s.service.socketPath()));
        ASSERT_GE(idle.back(), 0);
        if (i == 0) {
            const std::vector<std::uint8_t> half = words({IOCTL_JTAG_GET_VERSION, 0});
            ASSERT_EQ(send(idle[0], half.data(), half.size(), MSG_NOSIGNAL), ssize_t(half.size()));
        }
    }
    // Each is closed once its time is up (the wait is wide for a loaded machine).
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    for (int fd : idle) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        EXPECT_TRUE(closedWithin(fd, std::max(left, 0ms)));
        close(fd);
    }
    // Then a peer that asks in time is served, before and after the time has passed.
    const int fd = connectTo(s.service.socketPath());
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(versionAnswered(fd));
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 1200), 0);
    EXPECT_TRUE(versionAnswered(fd));
    close(fd);
    s.service.stop();
}

// Connections of a user that each ask once, read the answer and stay silent: past the user's share
// that user is refused, while another user still gets in.
TEST(WendrikService, OneUsersIdleConnectionsLeaveRoomForOthers)
{
    EXPECT_LT(WendrikService::MaximumConnectionsPerUser, WendrikService::MaximumConnections);
    Service s;
    std::string error;
    ASSERT_TRUE(s.service.start(&error)) << error;
    std::vector<int> held;
    for (std::size_t i = 0; i < WendrikService::MaximumConnectionsPerUser; ++i) {
        held.push_back(connectTo(s.service.socketPath()));
        ASSERT_GE(held.back(), 0);
        ASSERT_TRUE(versionAnswered(held.back())) << i;
    }
    const int more = connectTo(s.service.socketPath());
    ASSERT_GE(more, 0);
    EXPECT_TRUE(closedWithin(more, 10000ms));
    close(more);
    EXPECT_EQ(s.service.refused(), 1u);

    if (geteuid() != 0) {
        for (int fd : held)
            close(fd);
        KESTRUN_MISSING_TOOL() << "connecting as a second user needs root";
    }
    // Another user of the group (here the service's group is the test's own): a child as nobody.
    const std::vector<std::uint8_t> request = words({IOCTL_JTAG_GET_VERSION, 0, WendrikVersionSize, 0});
    const std::string path = s.service.socketPath();
    chmod(s.dir.path().toLocal8Bit().constData(), 0755);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls here: the parent's other threads may hold any lock.
        if (setresuid(65534, 65534, 65534) != 0)
            _exit(2);
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
            _exit(3);
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()))
            _exit(4);
        std::uint8_t answer[8 + WendrikVersionSize];
        std::size_t got = 0;
        while (got < sizeof answer) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 10000) != 1)
                _exit(5);
            const ssize_t n = recv(fd, answer + got, sizeof answer - got, 0);
            if (n <= 0)
                _exit(6);
            got += std::size_t(n);
        }
        _exit(wendrikWord(answer) == WendrikSuccess ? 0 : 7);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int fd : held)
        close(fd);
    s.service.stop();
}

// The program serves on the socket the clients' variable names, and lists its options when asked.
TEST(WendrikService, TheProgramServesWhereTheClientsVariablePoints)
{
    QTemporaryDir dir;
    const QString socket = dir.filePath(QStringLiteral("Wendrik 1.16"));
    QProcess service;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KESTRUN_WENDRIK_SOCKET"), socket);
    service.setProcessEnvironment(environment);
    service.start(QStringLiteral(KESTRUN_STAGE_DIR "/bin/wendrikd"), {QStringLiteral("--ports"), dir.path()});
    ASSERT_TRUE(service.waitForStarted(10000));
    ASSERT_TRUE(service.waitForReadyRead(20000)) << service.readAllStandardError().constData();
    EXPECT_EQ(service.readAllStandardOutput(), "serving Wendrik 1.16 on " + socket.toLocal8Bit() + "\n");
    const int fd = connectTo(socket.toStdString());
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(versionAnswered(fd));
    close(fd);
    service.terminate();
    ASSERT_TRUE(service.waitForFinished(20000));
    EXPECT_EQ(service.exitCode(), 0);

    QProcess help;
    help.start(QStringLiteral(KESTRUN_STAGE_DIR "/bin/wendrikd"), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(20000));
    EXPECT_EQ(help.exitCode(), 0);
    const QByteArray usage = help.readAllStandardError();
    for (const char *option : {"--socket PATH", "--group NAME", "--ports FOLDER", "KESTRUN_WENDRIK_SOCKET"})
        EXPECT_TRUE(usage.contains(option)) << option << ": " << usage.constData();
}

// A second service on the same device refuses to start and leaves the first one reachable; a
// socket left behind by a service that is gone is taken over.
TEST(WendrikService, ADeviceThatIsServedAlreadyIsNotTakenOver)
{
    Service first;
    std::string error;
    ASSERT_TRUE(first.service.start(&error)) << error;
    {
        WendrikService second(first.driver, first.service.socketPath(), getgid());
        EXPECT_FALSE(second.start(&error));
        EXPECT_NE(error.find("served already"), std::string::npos) << error;
    }
    const int fd = connectTo(first.service.socketPath());
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(versionAnswered(fd));
    close(fd);

    Service stale;
    const std::string path = stale.service.socketPath();
    const int left = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(left, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    close(left);
    ASSERT_TRUE(stale.service.start(&error)) << error;
    const int again = connectTo(path);
    ASSERT_GE(again, 0);
    EXPECT_TRUE(versionAnswered(again));
    close(again);
}

} // namespace
