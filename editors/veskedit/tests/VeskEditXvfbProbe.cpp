// A source editor in a main window of its own for the tests under Xvfb, set up as start-up sets it
// up: settings (in the configuration folder the environment names), the languages, the action table.
// The first argument names the document. Each menu that shows writes "menu shown" to standard
// output, so the test waits for the menu instead of pausing.
#include "editors/veskedit/VeskCodeEdit.h"
#include "foundation/FileUtil.h"
#include "ide/actions/Actions.h"
#include "ide/app/MainWindowRegistrations.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>

#include <cstdio>

namespace {

class MenuShownReporter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QMenu *>(watched)) {
            std::fputs("menu shown\n", stdout);
            std::fflush(stdout);
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 1;
    initInstallDirs(argv[0], 1);
    ARMKestrunEnvironmentSettings settings;
    installEnvironmentSettings(settings);
    VeskCodeEdit::registerLanguages();
    registerEditorLanguages(VeskCodeEdit::languageRegistrar());

    MenuShownReporter reporter;
    app.installEventFilter(&reporter);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("veskcodeedit-xvfb-probe"));
    actionTable = new Actions(&window);
    auto *edit = new VeskCodeEdit(&window);
    QObject::connect(&settings, SIGNAL(settingChanged(QString)), edit, SLOT(settingChanged(QString)));
    edit->setFilePath(Path(QString::fromLocal8Bit(argv[1])), false);
    edit->setText(QStringLiteral("int count;\nint main(void)\n{\n    return count;\n}\n"));
    window.setCentralWidget(edit);
    window.resize(500, 300);
    window.show();
    window.activateWindow();
    edit->setFocus();
    const int status = app.exec();
    actionTable = nullptr;
    return status;
}
