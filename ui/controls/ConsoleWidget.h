#pragma once

#include "ui/controls/TextLogWidget.h"

#include <QStringList>

class QMenu;

// A line-input console on the text log: the last line shows the prompt and the line being typed,
// with a history of entered lines. Return hands the line on through inputReady; the owner
// evaluates it, appends its output and starts the next input.
class ConsoleWidget : public TextLogWidget
{
    Q_OBJECT

public:
    explicit ConsoleWidget(QWidget *parent = nullptr, const QString &name = QString());

    bool isInputActive() const { return m_inputActive; }
    int inputCursor() const { return m_cursor; }
    int historyIndex() const { return m_historyIndex; }
    QString prompt() const { return m_prompt; }
    const QStringList &history() const { return m_history; }
    bool historyIsEmpty() const { return m_history.isEmpty(); }
    bool overwrite() const { return m_overwrite; }

    void setInputString(const QString &text, int cursor);

public slots:
    void startInput();
    void startInput(const QString &prompt);
    void lineStart();
    void lineEnd();
    void del();
    void deleteBack();
    void overwriteToggle();
    void addHistoryMenu(QMenu *menu);
    void clear() override;

signals:
    void inputReady(const QString &text);

protected slots:
    void setInputString(const QString &text);
    QString inputString() const { return m_input; }
    void historySelected(int index);

protected:
    void userInput(const QString &text) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void typeCharacter(char c);
    void clearInput();
    void cursorLeft();
    void cursorRight();
    void historyUp();
    void historyDown();
    void moveCursor(int cursor);
    void showHistoryEntry(int index);
    void enterLine();

    bool m_inputActive = false;
    int m_cursor = 0;
    int m_historyIndex = -1;
    QString m_prompt;
    QString m_input;
    QStringList m_history;
    bool m_overwrite = false;
};
