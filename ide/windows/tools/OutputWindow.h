#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QStackedWidget;
class QToolBar;
class QToolButton;

// The dock window "Output": one named page at a time (the build log, the target log, the pages of
// searches), chosen in the tool bar's combo box. Two buttons switch a build-log page between its
// tree and its flat text. Pages are only ever added.
class OutputWindow : public QWidget
{
    Q_OBJECT

public:
    explicit OutputWindow(QWidget *parent = nullptr);

    // Adds the page under the name; its display name is the name without "&". Invokable, so the
    // main window reaches both by name.
    Q_INVOKABLE void addLog(const QString &name, QWidget *page);
    // Raises the page whose display name is that of the name; nothing when there is none.
    Q_INVOKABLE void showLog(const QString &name);
    // The names as added, "&" kept, each once.
    Q_INVOKABLE QStringList logNames() const;
    Q_INVOKABLE bool isCurrentLog(const QString &name) const;
    QWidget *currentLog() const;
    QWidget *page(const QString &name) const;

    QComboBox *pageBox() const { return m_pages; }
    QToolButton *treeButton() const { return m_treeButton; }
    QToolButton *flatButton() const { return m_flatButton; }

    static QString displayName(const QString &name);

public slots:
    void locateNext();
    void locatePrevious();
    void showHierarchical();
    void showFlat();

private slots:
    void raiseWidget(int id);

private:
    QToolBar *m_toolBar;
    QComboBox *m_pages;
    QToolButton *m_treeButton;
    QToolButton *m_flatButton;
    QStackedWidget *m_stack;
    QList<QPair<QString, QWidget *>> m_names;
};
