#pragma once

#include "ui/dialogs/VeskMessageBox.h"

#include <QString>
#include <QStringList>

#include <deque>

// A project window whose questions are recorded as "caption|text" and answered from a queue (No
// when it is empty).
template <class Window>
class Answering : public Window
{
public:
    QStringList questions;
    std::deque<int> answers;

protected:
    int ask(const QString &caption, const QString &text, int, int, int) override
    {
        questions << caption + QLatin1Char('|') + text;
        if (answers.empty())
            return VeskMessageBox::No;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};
