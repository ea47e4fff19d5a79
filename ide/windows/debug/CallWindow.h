#pragma once

#include <QWidget>

class QMenu;

// The call stack of the program under debug, outermost frame first. Which fields a frame shows
// follows the call-stack settings.
class CallWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CallWindow(QWidget *parent = nullptr);

    // The popup menu of displayed fields.
    QMenu *fieldsMenu() const { return m_fieldsMenu; }

public slots:
    // Rebuilds the columns from the call-stack settings.
    void setUpColumns();
    void settingChanged(const QString &key);

private:
    QMenu *m_fieldsMenu;
};
