#pragma once

#include "target/CurrentTarget.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class PropertyValue;

// Splitter sizes as text: decimal numbers joined by "," without blanks.
QString joinIntList(const QList<int> &list);
// Empty parts are dropped; a part that is no number reads as 0.
QList<int> splitIntList(const QString &text);

// A modal question of the main window. A message box shows up to three buttons, each a
// VeskMessageBox button code with its Default or Escape flag; a confirmation is a yes/no
// ConfirmDialog. The answer is the code of the button chosen (Yes or No for a confirmation).
struct WindowQuestion
{
    enum Kind { Information, Warning, Critical, Confirm };
    Kind kind = Warning;
    QString title;
    QString text;
    int buttons[3] = {0, 0, 0};
    // A warning's "&Don't show this dialog again" box is bound to this Boolean setting: once it is
    // on, the question is not asked and answers as the user did when ticking the box.
    PropertyValue *setting = nullptr;
};

// Every modal question the main window asks goes through one asker, so tests answer them. Without
// one installed the boxes are shown.
using WindowAsker = std::function<int(QWidget *parent, const WindowQuestion &question)>;
void setWindowAsker(WindowAsker asker);
int askWindowQuestion(QWidget *parent, const WindowQuestion &question);
// The box itself, whatever asker is installed (an asker that presses the box's buttons hands the
// question on to it).
int showWindowQuestion(QWidget *parent, const WindowQuestion &question);
// The shorthands the main window uses.
int askWindowQuestion(QWidget *parent, WindowQuestion::Kind kind, const QString &title, const QString &text,
                      int button0, int button1 = 0, int button2 = 0);

// What the targets and tools need of the main window, answered by the window: errors in a
// critical box, questions in a confirmation dialog.
class VeskWindowServices : public CurrentTarget
{
public:
    explicit VeskWindowServices(QWidget *window) : m_window(window) {}

    void showError(const QString &title, const QString &text) override;
    bool confirm(const QString &title, const QString &text) override;
    bool hasMainWindow() const override { return !m_window.isNull(); }

private:
    QPointer<QWidget> m_window;
};
