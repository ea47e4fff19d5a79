#pragma once

#include "ui/controls/VeskLabel.h"

#include <QStringList>

class QTextBrowser;

// A small dock window with one tip at a time and a "Next tip" link. The index of the tip shown
// last is kept in the settings.
class TipOfTheDay : public VeskLabel
{
    Q_OBJECT

public:
    explicit TipOfTheDay(QWidget *parent = nullptr);

    // Shows the tip; an index outside the table shows tip 1 (tip 0 greets the first start only).
    // The index shown is stored in "Environment/General/Tip of the Day/Index".
    void setTip(int index);
    void showTip(int index) { setTip(index); }

    int currentTip() const { return m_current; }
    const QStringList &tips() const { return m_tips; }
    QString html() const;

    // The tip a start on the given day shows, from the stored date text and index: 0 without a
    // stored date, the stored index on the same day, the next one on another day.
    static int indexForStart(const QString &storedDate, int storedIndex, const QDate &today);

public slots:
    void nextTip();
    void prevTip();

private:
    QTextBrowser *m_browser;
    int m_current = 0;
    QStringList m_tips;
};
