#pragma once

#include <QStringList>
#include <QWidget>

class QComboBox;
class QStackedWidget;

// Tool output in named pages, one shown at a time, chosen in a combo box.
class OutputWindow : public QWidget
{
    Q_OBJECT

public:
    explicit OutputWindow(QWidget *parent = nullptr);

    // Adds the widget as the page of that caption; the window takes it over. Invokable, so the main
    // window reaches both by name.
    Q_INVOKABLE void addLog(const QString &caption, QWidget *log);
    // Raises the page of that caption; nothing when there is none.
    Q_INVOKABLE void showLog(const QString &caption);
    QStringList logNames() const;
    bool isCurrentLog(const QString &caption) const;
    QWidget *currentLog() const;

public slots:
    void locateNext();
    void locatePrevious();

private:
    QComboBox *m_names;
    QStackedWidget *m_pages;
};
