// The main window on a real X display for the keyboard desktop test: made as start-up makes it,
// with one text document that has the focus. After every edit and every key it writes the state
// file named by its argument: the Caps Lock pane's state ("caps on" or "caps off") on the first
// line, the document's text after it. It prints its window id and runs until it is ended.

#include "editors/codeedit/CodeEdit.h"
#include "foundation/FileUtil.h"
#include "ide/mainwindow/VeskWindow.h"
#include "ide/ui/GUIBuilder.h"
#include "ui/settings/ARMKestrunEnvironmentSettings.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSaveFile>

#include <iostream>

namespace {

// Writes the state after the window's own filter has seen each key.
class StateWriter : public QObject
{
public:
    StateWriter(VeskWindow *window, CodeEdit *edit, QString file) : m_window(window), m_edit(edit), m_file(std::move(file)) {}

    void write()
    {
        auto *caps = m_window->veskStatusBar()->findChild<QLabel *>(QStringLiteral("caps-lock-pane"));
        const bool on = caps && caps->palette().color(QPalette::WindowText) == m_window->palette().color(QPalette::WindowText);
        QSaveFile out(m_file);
        if (!out.open(QIODevice::WriteOnly))
            return;
        out.write(on ? "caps on\n" : "caps off\n");
        out.write(m_edit->text().toUtf8());
        out.commit();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease)
            QMetaObject::invokeMethod(this, [this] { write(); }, Qt::QueuedConnection);
        return false;
    }

private:
    VeskWindow *m_window;
    CodeEdit *m_edit;
    QString m_file;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    initInstallDirs(KESTRUN_STAGE_DIR "/bin/kestrun", 1);
    QApplication app(argc, argv);
    ARMKestrunEnvironmentSettings settings;
    installEnvironmentSettings(settings);
    settings.value(EnvironmentSetting::StatusBarShowCapsLock)->setValue(true);
    GUIBuilder builder;
    if (!builder.load(QStringLiteral(KESTRUN_STAGE_DIR "/bin/vesk.xml")))
        return 1;
    setGUIBuilder(&builder);
    int status = 0;
    {
        VeskWindow window;
        window.setWindowTitle(QStringLiteral("Keys Probe"));
        window.loadGUIConfiguration();
        window.createActions();
        settings.value(EnvironmentSetting::MainWindowState)->setValue(QStringLiteral("Normal"));
        window.restoreLayout();
        CodeEdit *edit = window.newUntitledTextFile(QStringLiteral("Text%1.txt"));
        // As start-up does: the window sees every key of the application.
        app.installEventFilter(&window);
        StateWriter writer(&window, edit, QString::fromLocal8Bit(argv[1]));
        app.installEventFilter(&writer);
        QObject::connect(edit, &CodeEdit::finished, &writer, [&writer] { writer.write(); });
        window.show();
        window.activateWindow();
        edit->setFocus();
        app.processEvents();
        writer.write();
        std::cout << window.winId() << std::endl;
        status = app.exec();
    }
    setGUIBuilder(nullptr);
    return status;
}
