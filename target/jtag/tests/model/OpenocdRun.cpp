#include "target/jtag/tests/model/OpenocdRun.h"

#include "foundation/Process.h"

#include <QRegularExpression>
#include <QStringList>

const char openocdThreeTaps[] = "jtag newtap arm7 cpu -irlen 4 -expected-id 0x3f0f0f0f; "
                                "jtag newtap pad tap -irlen 5; "
                                "jtag newtap cm3 dap -irlen 4 -expected-id 0x3ba00477; ";
const char openocdArm7Target[] = "target create arm7.core arm7tdmi -chain-position arm7.cpu; ";
const char openocdCortexM3Target[] = "dap create cm3.dapx -chain-position cm3.dap; "
                                     "target create cm3.cpu cortex_m -dap cm3.dapx; ";

QString runOpenocdOverBitbang(std::uint16_t port, const QString &commands, int *exitCode)
{
    const QString script = QStringLiteral("adapter driver remote_bitbang; remote_bitbang host 127.0.0.1; "
                                          "remote_bitbang port %1; transport select jtag; "
                                          "gdb_port disabled; telnet_port disabled; tcl_port disabled; ")
                               .arg(port)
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

QStringList openocdRegisterValues(const QString &log, const QString &name)
{
    const QRegularExpression re(QStringLiteral("\\b%1 \\(/32\\): (0x[0-9a-fA-F]+)").arg(QRegularExpression::escape(name)));
    QStringList values;
    for (auto it = re.globalMatch(log); it.hasNext();)
        values << it.next().captured(1);
    return values;
}
