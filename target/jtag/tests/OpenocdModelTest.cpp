// The model checked by a debugger written by others: openocd drives it over the remote bit-bang
// protocol and what it reports must equal the model's own state.
#include "target/jtag/tests/model/JtagChainModel.h"
#include "target/jtag/tests/model/RemoteBitbangServer.h"

#include "foundation/Process.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Runs openocd against the server with the adapter lines, the given configuration and commands,
// then shutdown; returns everything it printed.
QString runOpenocd(const RemoteBitbangServer &server, const QString &commands, int *exitCode = nullptr)
{
    const QString script = QStringLiteral("adapter driver remote_bitbang; remote_bitbang host 127.0.0.1; "
                                          "remote_bitbang port %1; transport select jtag; ")
                               .arg(server.port())
                           + commands + QStringLiteral("; shutdown");
    QStringList out, err;
    RunOptions options;
    options.stdoutLines = &out;
    options.stderrLines = &err;
    const int code = runProcess({QStringLiteral("openocd"), QStringLiteral("-c"), script}, options);
    if (exitCode)
        *exitCode = code;
    return (out + err).join(QLatin1Char('\n'));
}

} // namespace

TEST(OpenocdOverBitbang, ScanChainListsTheThreeIdcodes)
{
    JtagChainModel chain;
    chain.addTap(4, 0x3F0F0F0F);
    chain.addTap(5, 0);
    chain.addTap(4, 0x3BA00477);
    RemoteBitbangServer server(chain);
    ASSERT_TRUE(server.start()) << server.error();
    int code = 0;
    const QString log = runOpenocd(server,
                                   QStringLiteral("jtag newtap arm7 cpu -irlen 4 -expected-id 0x3f0f0f0f; "
                                                  "jtag newtap pad tap -irlen 5; "
                                                  "jtag newtap cm3 dap -irlen 4 -expected-id 0x3ba00477; "
                                                  "init; echo [capture scan_chain]"),
                                   &code);
    EXPECT_EQ(code, 0) << log.toStdString();
    const QRegularExpression row(QStringLiteral("^\\s*(\\d)\\s+(\\S+)\\s+Y\\s+(0x[0-9a-f]{8})"),
                                 QRegularExpression::MultilineOption);
    QStringList seen;
    for (auto it = row.globalMatch(log); it.hasNext();) {
        const auto m = it.next();
        seen << m.captured(2) + QLatin1Char('=') + m.captured(3);
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("arm7.cpu=0x3f0f0f0f"), QStringLiteral("pad.tap=0x00000000"),
                                 QStringLiteral("cm3.dap=0x3ba00477")}))
        << log.toStdString();
    EXPECT_GE(server.connections(), 1u);
}
