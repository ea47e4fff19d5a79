// A source editor in a main window of its own for the tests under Xvfb, set up as start-up sets it
// up: settings (in the configuration folder the environment names), the languages, the action table.
// The first argument names the document. Each menu that shows writes "menu shown" to standard
// output once its window is on the screen, so the test waits for the menu instead of pausing.
#include "editors/veskedit/VeskCodeEdit.h"
#include "foundation/FileUtil.h"
#include "ide/actions/Actions.h"
#include "ide/app/MainWindowRegistrations.h"
#include "ide/windows/toolcore/SourceBrowserSymbols.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QSet>
#include <QWindow>

#include <cstdio>

namespace {

// A menu counts as shown once the X server shows its window, not when the toolkit makes it visible:
// a key typed in between goes to the window that had the keyboard before it.
class MenuShownReporter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *menu = qobject_cast<QMenu *>(watched)) {
                if (QWindow *window = menu->windowHandle()) {
                    m_waiting.insert(window);
                    window->installEventFilter(this);
                }
            }
        } else if (event->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed() && m_waiting.remove(window)) {
                std::fputs("menu shown\n", stdout);
                std::fflush(stdout);
            }
        }
        return false;
    }

private:
    QSet<QWindow *> m_waiting;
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
    setSourceSymbols(&sourceBrowserSymbols());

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
