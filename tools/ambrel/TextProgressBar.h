#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <cstdio>

// One-line progress bar of the loader on the standard output stream: a task starts with a
// description, its steps redraw the bar, and the last step replaces it by a completion line.
class TextProgressBar : public QObject
{
    Q_OBJECT

public:
    // Writes to out (standard output by default); the caller keeps the stream.
    explicit TextProgressBar(int width, std::FILE *out = stdout);

    int barWidth() const { return m_barWidth; }
    // Off on a pipe or file: the bar is not drawn, completion lines and messages still are.
    void setDrawBar(bool draw) { m_drawBar = draw; }

public slots:
    // -1 and null texts leave a value unchanged.
    void progress(int step, int steps, const char *description, const char *units);
    void message(const QString &text);

private:
    void draw();
    void clearLine();

    int m_width;
    int m_total = 0;
    int m_current = 0;
    QString m_description;
    QString m_units;
    int m_barWidth = 0;
    QElapsedTimer m_timer;
    std::FILE *m_out;
    bool m_drawBar = true;
};

// Rich message text as plain console text: "<p>" becomes a newline, every other tag goes.
void richTextToConsole(QString &text);
