// The shipped user-interface configuration against the action table: every action it places exists
// (or is one the main window makes itself), and the configuration tests' stand-in list of names and
// menu texts is the table's.
#include "ActionsTestSupport.h"

#include <QDomDocument>
#include <QFile>
#include <QSet>

namespace {

// Actions the main window enters into the registry itself: the drop-downs, the open-window entries
// of the Window menu and its place holder, and the ARM main window's register-window actions.
QSet<QString> mainWindowActions()
{
    QSet<QString> names{"FileNewFileDropdown", "FileOpenFileDropdown", "EditPasteDropdown",
                        "DebugDropdown",       "VeskWindowDropdown",   "WebBrowserTextSizeDropdown",
                        "WindowListDropdown",  "WindowNoOpenEditors",  "ShowEmbeddedICEWindow",
                        "ShowETMWindow",       "ShowETBWindow"};
    for (int i = 1; i <= 20; ++i)
        names.insert(QStringLiteral("ShowWindow%1").arg(i));
    return names;
}

QSet<QString> tableNames()
{
    QSet<QString> names;
    for (const ActionRow &row : allRows())
        names.insert(text(row.objectName));
    return names;
}

} // namespace

TEST(ConfigurationNames, EveryActionTheConfigurationPlacesExists)
{
    QFile file(QStringLiteral(KESTRUN_SOURCE_DIR "/ide/ui/vesk.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    ASSERT_TRUE(document.setContent(&file));
    const QSet<QString> table = tableNames(), own = mainWindowActions();
    const QDomNodeList actions = document.elementsByTagName(QStringLiteral("action"));
    ASSERT_GT(actions.count(), 0);
    QStringList unknown;
    for (int i = 0; i < actions.count(); ++i) {
        const QString name = actions.item(i).toElement().attribute(QStringLiteral("name"));
        if (!table.contains(name) && !own.contains(name))
            unknown.append(name);
    }
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(QLatin1Char(' ')).toStdString();
}

TEST(ConfigurationNames, StandInListIsTheTable)
{
    QFile file(QStringLiteral(KESTRUN_SOURCE_DIR "/ide/ui/tests/standin-actions.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QHash<QString, QString> menuTexts;
    for (const ActionRow &row : allRows())
        // A name used twice is the action created first, as the registry's lookup finds it.
        if (!menuTexts.contains(text(row.objectName)))
            menuTexts.insert(text(row.objectName), shown(row.menuText).replace(QLatin1String("\\t"), QLatin1String("\t")));
    int listed = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 2) << line.toStdString();
        ++listed;
        ASSERT_TRUE(menuTexts.contains(fields[0])) << fields[0].toStdString();
        EXPECT_EQ(menuTexts.value(fields[0]), QString(fields[1]).replace(QLatin1String("\\t"), QLatin1String("\t")))
            << fields[0].toStdString();
    }
    EXPECT_GT(listed, 0);
}
