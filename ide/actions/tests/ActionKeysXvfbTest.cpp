#include "ActionsTestSupport.h"

#include "editors/codeedit/tests/XvfbServer.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <iostream>
#include "tools/testsupport/MissingTool.h"

namespace {

// The X key name of one key of the toolkit, or empty when there is none here.
QString xKeyName(Qt::Key key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(char16_t('a' + (key - Qt::Key_A))));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QString(QChar(char16_t('0' + (key - Qt::Key_0))));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    static const QHash<int, const char *> names = {
        {Qt::Key_Delete, "Delete"},       {Qt::Key_Insert, "Insert"},         {Qt::Key_Backspace, "BackSpace"},
        {Qt::Key_Return, "Return"},       {Qt::Key_Tab, "Tab"},               {Qt::Key_Up, "Up"},
        {Qt::Key_Down, "Down"},           {Qt::Key_Left, "Left"},             {Qt::Key_Right, "Right"},
        {Qt::Key_Home, "Home"},           {Qt::Key_End, "End"},               {Qt::Key_PageUp, "Prior"},
        {Qt::Key_PageDown, "Next"},       {Qt::Key_Escape, "Escape"},         {Qt::Key_Space, "space"},
        {Qt::Key_Slash, "slash"},         {Qt::Key_Minus, "minus"},           {Qt::Key_Plus, "plus"},
        {Qt::Key_Apostrophe, "apostrophe"}, {Qt::Key_BracketRight, "bracketright"},
        {Qt::Key_BracketLeft, "bracketleft"}, {Qt::Key_Asterisk, "asterisk"}, {Qt::Key_Equal, "equal"},
        {Qt::Key_Question, "question"},   {Qt::Key_Pause, "Pause"},   {Qt::Key_Period, "period"},         {Qt::Key_Comma, "comma"},
        {Qt::Key_Favorites, "XF86Favorites"}, {Qt::Key_Search, "XF86Search"}, {Qt::Key_Refresh, "XF86Refresh"},
        {Qt::Key_Back, "XF86Back"},       {Qt::Key_Forward, "XF86Forward"},   {Qt::Key_HomePage, "XF86HomePage"},
    };
    const char *name = names.value(key);
    return name ? QString::fromLatin1(name) : QString();
}

// Ctrl+Alt+F1 to F12 switch the X server's console (xkb makes them XF86Switch_VT_1 ...), so no X
// program ever receives them.
bool takenByTheServer(QKeyCombination combination)
{
    return combination.keyboardModifiers() == (Qt::ControlModifier | Qt::AltModifier)
        && combination.key() >= Qt::Key_F1 && combination.key() <= Qt::Key_F12;
}

// The xdotool key arguments that press the sequence, one per key of a chord; none for a sequence
// with a key the server keeps.
QStringList xdotoolKeys(const QKeySequence &keys, QStringList *unknown, QStringList *taken)
{
    QStringList out;
    for (int i = 0; i < keys.count(); ++i) {
        const QKeyCombination combination = keys[i];
        if (takenByTheServer(combination)) {
            taken->append(keys.toString());
            return {};
        }
        const QString name = xKeyName(combination.key());
        if (name.isEmpty()) {
            unknown->append(keys.toString());
            return {};
        }
        QString text;
        const Qt::KeyboardModifiers mods = combination.keyboardModifiers();
        if (mods & Qt::ControlModifier)
            text += QStringLiteral("ctrl+");
        if (mods & Qt::AltModifier)
            text += QStringLiteral("alt+");
        if (mods & Qt::ShiftModifier)
            text += QStringLiteral("shift+");
        out.append(text + name);
    }
    return out;
}

// The key names of the server's keymap.
QSet<QString> boundKeyNames(const XvfbServer &x, QList<int> *spare = nullptr)
{
    QSet<QString> bound;
    for (const QByteArray &line : x.run(QStringLiteral("xmodmap"), {QStringLiteral("-pke")}).split('\n')) {
        const int equals = line.indexOf('=');
        if (!line.startsWith("keycode") || equals < 0)
            continue;
        const QStringList names = QString::fromLatin1(line.mid(equals + 1)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (names.isEmpty() && spare)
            spare->append(line.mid(7, equals - 7).trimmed().toInt());
        for (const QString &name : names)
            bound.insert(name);
    }
    return bound;
}

// Binds every key name that the server's keymap lacks (XF86Refresh, say) to a spare key code,
// before any program connects; the names still unbound after. Left to xdotool, such a key is bound
// only while it is typed, and a program slow to read the changed map sees the code unbound and
// loses the key (or reads the key twice).
QStringList bindMissingKeys(const XvfbServer &x, const QList<QStringList> &keys)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xmodmap")).isEmpty())
        return {};
    QList<int> spare;
    QSet<QString> bound = boundKeyNames(x, &spare);
    QSet<QString> wanted;
    for (const QStringList &sequence : keys)
        for (const QString &chord : sequence) {
            const QString name = chord.section(QLatin1Char('+'), -1);
            wanted.insert(name);
            if (bound.contains(name) || spare.isEmpty())
                continue;
            x.run(QStringLiteral("xmodmap"), {QStringLiteral("-e"),
                                              QStringLiteral("keycode %1 = %2").arg(spare.takeLast()).arg(name)});
            bound.insert(name);
        }
    QStringList missing = (wanted - boundKeyNames(x)).values();
    missing.sort();
    return missing;
}

class ActionKeysXvfbTest : public ActionsFixture
{
};

} // namespace

// The same keys as the offscreen test, typed on an X server: each reaches its action once.
TEST_F(ActionKeysXvfbTest, EveryKeyTypedReachesExactlyOneAction)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        KESTRUN_MISSING_TOOL() << "Xvfb and xdotool are needed";
    // The keys in table order, and what the probe's table (made from the same settings) fires.
    QList<QStringList> keys;  // the keys of one sequence each
    QStringList expected;
    QStringList unknown;
    QStringList taken;
    QHash<QAction *, bool> on = checkStates(all);
    auto add = [&](QAction *action, const QKeySequence &sequence) {
        const QStringList args = xdotoolKeys(sequence, &unknown, &taken);
        if (args.isEmpty())
            return;
        keys.append(args);
        expected += firedEntries(action, &on);
    };
    // A disabled action answers no key.
    for (QAction *action : std::as_const(all))
        if (!action->shortcut().isEmpty() && action->isEnabled())
            add(action, action->shortcut());
    for (QAction *action : std::as_const(all)) {
        auto *vesk = qobject_cast<VeskAction *>(action);
        if (vesk->globalShortcut() && !vesk->isCheckable() && vesk->isEnabled())
            add(vesk, vesk->globalAccel());
    }
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(", ").toStdString();
    ASSERT_FALSE(expected.isEmpty());
    if (!taken.isEmpty())
        std::cout << "not typed, the X server keeps them: " << taken.join(", ").toStdString() << std::endl;

    XvfbServer x;
    ASSERT_FALSE(x.display.isEmpty()) << "no X server";
    // The server keeps a bound key only while it never resets (-noreset).
    const QStringList unbound = bindMissingKeys(x, keys);
    EXPECT_TRUE(unbound.isEmpty()) << "not in the keymap after binding: " << unbound.join(", ").toStdString();
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("fired.txt"));
    QProcess probe;
    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configDir());
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(KESTRUN_ACTIONS_PROBE), {output});
    ASSERT_TRUE(probe.waitForStarted(10000));
    const QByteArray id = x.findWindow(QStringLiteral("actions-key-probe"));
    ASSERT_FALSE(id.isEmpty());
    x.run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(id)});
    // The keys go in once the probe's window is the focus window, where the shortcuts are live.
    QByteArray said;
    ASSERT_TRUE(waitUntil([&] {
        probe.waitForReadyRead(100);
        said += probe.readAllStandardOutput();
        return said.contains("focused\n");
    })) << said.constData();
    // In batches, each well within the run's time limit.
    for (int i = 0; i < keys.size(); i += 40) {
        QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("15")};
        for (const QStringList &sequence : keys.mid(i, 40))
            args += sequence;
        x.run(QStringLiteral("xdotool"), args);
    }

    const QByteArray want = expected.join(QLatin1Char('\n')).toUtf8() + '\n';
    const QByteArray got = waitForBytes(want, [&] {
        QFile f(output);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    });
    probe.terminate();
    probe.waitForFinished(5000);
    const QStringList lines = QString::fromUtf8(got).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first entries that differ, to name the key that went astray.
    QStringList diff;
    for (int i = 0; i < std::max(lines.size(), expected.size()) && diff.size() < 8; ++i)
        if (lines.value(i) != expected.value(i))
            diff << QStringLiteral("%1: %2 instead of %3").arg(i).arg(lines.value(i), expected.value(i));
    EXPECT_EQ(lines, expected) << diff.join("\n").toStdString();
}
