#pragma once

#include "foundation/PropertyClass.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/settings/tests/SettingsFixture.h"

#include "WidgetTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <functional>

// Runs action on the next modal dialog of type T once it is shown (checked every 10 ms, given up
// after 5 s, when the dialog that appeared is closed so that the test cannot hang).
template <class T> void whenModal(std::function<void(T *)> action)
{
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action] {
        QWidget *w = QApplication::activeModalWidget();
        T *dialog = qobject_cast<T *>(w);
        if (dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            action(dialog);
            return;
        }
        if (clock->elapsed() > 5000) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            ADD_FAILURE() << "no modal dialog appeared";
            if (w)
                w->close();
        }
    });
    timer->start(10);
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
