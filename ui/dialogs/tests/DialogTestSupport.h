#pragma once

#include "foundation/PropertyClass.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/settings/tests/SettingsFixture.h"

#include "WidgetTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <functional>
#include <memory>

// Runs action on the next modal dialog of type T once it is shown (checked every 10 ms). One that has
// not shown within a minute fails the test, and the watch goes on only to close the next modal
// widget, so that the test cannot hang in it.
template <class T> void whenModal(std::function<void(T *)> action)
{
    auto *timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    auto failed = std::make_shared<bool>(false);
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, failed, action] {
        QWidget *w = QApplication::activeModalWidget();
        T *dialog = qobject_cast<T *>(w);
        if (!*failed && dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
            return;
        }
        if (!*failed && clock->elapsed() > 60000) {
            *failed = true;
            ADD_FAILURE() << "no modal dialog appeared";
        }
        if (*failed && w) {
            timer->stop();
            timer->deleteLater();
            w->close();
        }
    });
    timer->start(10);
}

// Types the names into the file dialog's name box, as a user does: selectFile leaves the box alone
// while it has the focus, which it may have got by the time the dialog is answered.
inline void typeFileNames(QFileDialog *dialog, const QString &names)
{
    if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        edit->setText(names);
    else
        dialog->selectFile(names);
}

// Shows the window and makes it the active one, so that focus and shortcuts work offscreen.
inline void showActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

// The settings of the IDE in a private configuration folder.
class DialogFixture : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        makeSettings<ARMKestrunEnvironmentSettings>();
    }
};
