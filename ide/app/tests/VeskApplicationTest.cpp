// The application object: identity, plug-in folders, F1, deferred actions and the hand-over from a
// second start (a second process of this test program).

#include "foundation/FileUtil.h"
#include "foundation/tests/QtPrinters.h"
#include "ide/app/VeskApplication.h"
#include "tools/testsupport/AnotherUserListener.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QtEndian>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

VeskApplication *application() { return static_cast<VeskApplication *>(QCoreApplication::instance()); }

class CountingHelp : public ContextHelpProvider
{
public:
    void helpHelpClicked() override { ++requests; }
    int requests = 0;
};

// Records the function-key presses that reach it and whether they came already accepted.
class KeyRecorder : public QWidget
{
public:
    int presses = 0;
    bool arrivedAccepted = false;
    int customEvents = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() >= Qt::Key_F1
            && static_cast<QKeyEvent *>(event)->key() <= Qt::Key_F35) {
            ++presses;
            arrivedAccepted = event->isAccepted();
        }
        if (event->type() == DeferredAction::EventType)
            ++customEvents;
        return QWidget::event(event);
    }
};

TEST(VeskApplicationTest, IdentityNamesCompanyProductAndRelease)
{
    EXPECT_EQ(VeskApplication::identity(), "Tellwyn Associates Limited Kestrun for ARM 1.7");
    EXPECT_EQ(application()->id(), VeskApplication::identity());
    // Another release meets at another socket.
    EXPECT_NE(SingleApplication::socketPathFor("Tellwyn Associates Limited Kestrun for ARM 1.8"),
              application()->socketPath());
}

TEST(VeskApplicationTest, PluginsComeFromTheBinFolderFirstAndNeverFromTheEnvironment)
{
    const QStringList paths = QCoreApplication::libraryPaths();
    ASSERT_FALSE(paths.isEmpty());
    EXPECT_EQ(paths.first(), installDir() + "/bin");
    EXPECT_LE(paths.size(), 2);
    EXPECT_FALSE(paths.join(' ').contains("kestrun-foreign-plugins"));
}

TEST(VeskApplicationTest, PlainF1AsksForHelpAndIsStillDelivered)
{
    CountingHelp help;
    VeskApplication::setContextHelpProvider(&help);
    KeyRecorder widget;
    struct Case
    {
        const char *name;
        Qt::KeyboardModifiers modifiers;
        bool release;
        int key;
        int requests;
    };
    const Case cases[] = {
        {"F1", Qt::NoModifier, false, Qt::Key_F1, 1},
        {"Shift+F1", Qt::ShiftModifier, false, Qt::Key_F1, 0},
        {"Ctrl+F1", Qt::ControlModifier, false, Qt::Key_F1, 0},
        {"Alt+F1", Qt::AltModifier, false, Qt::Key_F1, 0},
        {"F1 release", Qt::NoModifier, true, Qt::Key_F1, 0},
        {"F2", Qt::NoModifier, false, Qt::Key_F2, 0},
    };
    for (const Case &test : cases) {
        help.requests = 0;
        widget.presses = 0;
        if (test.release)
            QTest::keyRelease(&widget, Qt::Key(test.key), test.modifiers);
        else
            QTest::keyPress(&widget, Qt::Key(test.key), test.modifiers);
        EXPECT_EQ(help.requests, test.requests) << test.name;
        EXPECT_EQ(widget.presses, test.release ? 0 : 1) << test.name;
    }
    QTest::keyPress(&widget, Qt::Key_F1);
    EXPECT_TRUE(widget.arrivedAccepted);

    // Before the main window exists F1 is only delivered.
    VeskApplication::setContextHelpProvider(nullptr);
    widget.presses = 0;
    QTest::keyPress(&widget, Qt::Key_F1);
    EXPECT_EQ(widget.presses, 1);
}

TEST(VeskApplicationTest, DeferredActionActivatesItsSignalAndReachesNoReceiver)
{
    KeyRecorder receiver;
    int activations = 0;
    auto *action = new DeferredAction;
    QObject::connect(action->signal(), &DeferredSignal::activated, [&] { ++activations; });
    QCoreApplication::postEvent(&receiver, action);
    // Another event of that type carries nothing and is consumed as well.
    QCoreApplication::postEvent(&receiver, new QEvent(DeferredAction::EventType));
    EXPECT_EQ(activations, 0);
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(receiver.customEvents, 0);
}

// A second start of the same release, in its own process; its exit code says how the hand-over went.
int secondStart(const QString &argument, const QString &folder = QString(), const QString &runtime = QString())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KESTRUN_TEST_SEND", argument);
    if (!runtime.isEmpty())
        environment.insert("XDG_RUNTIME_DIR", runtime);
    process.setProcessEnvironment(environment);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(QCoreApplication::applicationFilePath(), {});
    if (!process.waitForStarted(10000))
        return -1;
    // The running instance answers from its event loop.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000))
        return -2;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
}

TEST(VeskApplicationTest, SecondStartHandsOverOneExistingFileAndEnds)
{
    VeskApplication *app = application();
    EXPECT_EQ(secondStart("x"), 3); // nobody listens yet
    ASSERT_TRUE(app->initialize());
    EXPECT_TRUE(app->isListening());
    EXPECT_FALSE(app->isRunning()); // this instance is the running one
    // Only this user reaches the socket.
    const QFileInfo socket(app->socketPath());
    EXPECT_EQ(socket.ownerId(), ::getuid());
    EXPECT_FALSE(QFileInfo(socket.absolutePath()).permissions()
                 & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther | QFile::WriteGroup));

    QTemporaryDir folder;
    const QString solution = folder.filePath("sample.vzp");
    {
        QFile file(solution);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QSignalSpy received(app, &SingleApplication::messageReceived);
    // A relative argument is handed over as the absolute path.
    EXPECT_EQ(secondStart("sample.vzp", folder.path()), 0);
    EXPECT_EQ(secondStart(""), 0);
    // Held until the receiver exists.
    QTest::qWait(20);
    EXPECT_EQ(received.size(), 0);
    app->releaseMessages();
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received.at(0).at(0).toString(), solution);
    EXPECT_EQ(received.at(1).at(0).toString(), QString());

    // Refused: a file that is not there, a folder, a file the IDE does not open from its command
    // line. The second start then says so.
    const QString source = folder.filePath("main.c");
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(secondStart(folder.filePath("missing.vzp")), 2);
    EXPECT_EQ(secondStart(folder.path()), 2);
    EXPECT_EQ(secondStart(source), 2);
    QTest::qWait(20);
    EXPECT_EQ(received.size(), 2);
}

// The socket where a second start of this test program meets the instance, in that runtime folder.
QString socketPathIn(const QString &runtime)
{
    const QByteArray ours = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const QString path = SingleApplication::socketPathFor(application()->id());
    qputenv("XDG_RUNTIME_DIR", ours);
    return path;
}

TEST(VeskApplicationTest, AListenerThatNeverAnswersIsNoRunningInstance)
{
    // A socket where something listens and never replies, in a runtime folder of its own.
    QTemporaryDir runtime;
    const QString path = socketPathIn(runtime.path());
    ASSERT_TRUE(path.startsWith(runtime.path()));
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(path));
    EXPECT_EQ(secondStart("", QString(), runtime.path()), 3);
}

TEST(VeskApplicationTest, AListenerOfAnotherUserIsNoRunningInstanceWhateverItAnswers)
{
    if (!AnotherUserListener::canRun())
        GTEST_SKIP() << "becoming another user needs root";
    QTemporaryDir runtime;
    const QString path = socketPathIn(runtime.path());
    // It takes every message.
    AnotherUserListener other(path, "1");
    ASSERT_TRUE(other.isListening());
    EXPECT_EQ(secondStart("", QString(), runtime.path()), 3);
}

TEST(VeskApplicationTest, AStartOfAnotherUserIsNotServed)
{
    if (!AnotherUserListener::canRun())
        GTEST_SKIP() << "becoming another user needs root";
    VeskApplication *app = application();
    ASSERT_TRUE(app->initialize());
    app->releaseMessages();
    QSignalSpy received(app, &SingleApplication::messageReceived);
    // Folder and socket opened to everybody, so that only the instance's own check stands.
    const QByteArray socket = QFile::encodeName(app->socketPath());
    const QByteArray folder = QFile::encodeName(QFileInfo(app->socketPath()).absolutePath());
    ASSERT_EQ(::chmod(folder.constData(), 0711), 0);
    ASSERT_EQ(::chmod(socket.constData(), 0777), 0);
    // The other user's start sends the empty message and its word; 0 when it was answered.
    const pid_t child = AnotherUserListener::runAsOtherUser([&] {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socket.constData(), size_t(socket.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            return 3;
        (void)!::write(fd, "\0\0\0\0", 4);
        pollfd entry{fd, POLLIN, 0};
        char answer = 0;
        if (::poll(&entry, 1, 5000) != 1 || ::read(fd, &answer, 1) != 1)
            return 1;
        (void)!::write(fd, "1", 1);
        return answer == '1' ? 0 : 1;
    });
    ASSERT_GT(child, 0);
    int status = -1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 20000));
    ::chmod(folder.constData(), 0700);
    ::chmod(socket.constData(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    QTest::qWait(50);
    EXPECT_EQ(received.size(), 0);
}

TEST(VeskApplicationTest, AMessageWhoseSenderGaveUpWaitingIsNotOpened)
{
    // A busy instance reads a message only after its sender stopped waiting for the answer; that
    // sender then starts on its own and opens the file itself, so the instance must not open it too.
    VeskApplication *app = application();
    ASSERT_TRUE(app->initialize());
    app->releaseMessages();
    QSignalSpy received(app, &SingleApplication::messageReceived);
    QTemporaryDir folder;
    const QString solution = folder.filePath("late.vzp");
    {
        QFile file(solution);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    {
        // No event of this instance runs meanwhile: it is busy.
        QLocalSocket socket;
        socket.connectToServer(app->socketPath());
        ASSERT_TRUE(socket.waitForConnected(5000));
        const QByteArray payload = solution.toUtf8();
        char header[4];
        qToBigEndian<quint32>(quint32(payload.size()), header);
        socket.write(header, 4);
        socket.write(payload);
        ASSERT_TRUE(socket.waitForBytesWritten(5000));
        socket.abort();
    }
    // A sender that waits is served after it; by then the first one's fate is settled.
    EXPECT_EQ(secondStart(""), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 10000));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).at(0).toString(), QString());
}

TEST(VeskApplicationTest, GarbageOnTheSocketIsIgnored)
{
    VeskApplication *app = application();
    ASSERT_TRUE(app->initialize());
    app->releaseMessages();
    QSignalSpy received(app, &SingleApplication::messageReceived);
    const QByteArray messages[] = {
        QByteArray("\xff\xff\xff\xff", 4) + QByteArray(64, 'x'), // longer than any message
        QByteArray("\x00\x00\x00\x05", 4) + "/etc", // shorter than it says, then gone
        QByteArray("\x00\x00\x00\x03", 4) + "\xff\xfe/", // not UTF-8
        QByteArray("\x00\x00\x00\x04", 4) + "a.c\n", // not one absolute path
        QByteArray("\x00\x00", 2), // no header
    };
    for (const QByteArray &bytes : messages) {
        QLocalSocket socket;
        socket.connectToServer(app->socketPath());
        ASSERT_TRUE(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::ConnectedState; }, 5000));
        socket.write(bytes);
        socket.flush();
        QTest::qWait(50);
        socket.abort();
    }
    QTest::qWait(50);
    EXPECT_EQ(received.size(), 0);
    // The instance still takes a sound message afterwards.
    EXPECT_EQ(secondStart(""), 0);
    EXPECT_EQ(received.size(), 1);
}

// A sender that does not wait for the answer: the byte after the message is its word, whether it
// comes in the message's read or in a read of its own.
TEST(VeskApplicationTest, AByteSentWithTheMessageIsTheSendersWordHoweverItArrives)
{
    VeskApplication *app = application();
    ASSERT_TRUE(app->initialize());
    app->releaseMessages();
    QSignalSpy received(app, &SingleApplication::messageReceived);
    const QByteArray empty("\x00\x00\x00\x00", 4);
    for (bool split : {false, true}) {
        for (char word : {'x', '1'}) {
            SCOPED_TRACE(std::string(split ? "split, word " : "one write, word ") + word);
            received.clear();
            QLocalSocket socket;
            socket.connectToServer(app->socketPath());
            ASSERT_TRUE(QTest::qWaitFor([&] { return socket.state() == QLocalSocket::ConnectedState; }, 5000));
            if (split) {
                socket.write(empty);
                socket.flush();
                ASSERT_TRUE(QTest::qWaitFor([&] { return socket.bytesAvailable() > 0; }, 5000));
            }
            socket.write(split ? QByteArray(1, word) : empty + word);
            socket.flush();
            ASSERT_TRUE(QTest::qWaitFor([&] { return socket.state() != QLocalSocket::ConnectedState; }, 5000));
            EXPECT_EQ(socket.read(1), QByteArray("1"));
            // A later word changes nothing.
            QTest::qWait(20);
            EXPECT_EQ(received.size(), word == '1' ? 1 : 0);
        }
    }
}

TEST(VeskApplicationTest, AcceptableMessagesAreEmptyOrOneExistingAbsoluteFile)
{
    const QString self = QCoreApplication::applicationFilePath();
    struct Case
    {
        QString message;
        bool accepted;
    };
    const Case cases[] = {
        {QString(), true},
        {self, true},
        {QFileInfo(self).fileName(), false},
        {QFileInfo(self).absolutePath(), false},
        {self + "\n" + self, false},
        {"/nonexistent/file.vzp", false},
    };
    for (const Case &test : cases)
        EXPECT_EQ(SingleApplication::isAcceptableMessage(test.message), test.accepted) << test.message.toStdString();

    // The IDE takes solutions and packages only: the files its command line opens.
    QTemporaryDir folder;
    const Case files[] = {
        {QString(), true},          {folder.filePath("a.vzp"), true},   {folder.filePath("a.vzq"), true},
        {folder.filePath("main.c"), false}, {folder.filePath("main.h"), false}, {folder.filePath("a.b.vzp"), false},
    };
    for (const Case &test : files) {
        if (!test.message.isEmpty()) {
            QFile file(test.message);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(application()->acceptsMessage(test.message), test.accepted) << test.message.toStdString();
    }
}

} // namespace
