#pragma once

#include <QList>
#include <QWidget>

// A bar of cells with a text to its right; nested operations push and pop their state.
class ProgressLabel : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressLabel(QWidget *parent = nullptr, const char *name = nullptr);

    int progress() const { return m_progress; }
    int totalSteps() const { return m_totalSteps; }
    QString text() const { return m_text; }

    void pushState();
    bool popState();
    // Cells painted for the current values at a given width.
    int filledCells(int width) const;

public slots:
    void setTotalSteps(int steps);
    void setProgress(int progress);
    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct State
    {
        int progress;
        int totalSteps;
        QString text;
    };

    int m_progress = 0;
    int m_totalSteps = 1;
    QString m_text;
    QList<State> m_savedStates;
};
