#pragma once

#include "ide/windows/base/Pane.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QStackedWidget;
class QToolBar;
class QToolButton;

// The dock window "Output": one named page at a time (the build log, the target log, the pages of
// searches), chosen in the tool bar's combo box. Two buttons switch a build-log page between its
// tree and its flat text. Pages are only ever added. The main window reaches it as its output pane.
class OutputWindow : public QWidget, public OutputPane
{
    Q_OBJECT

public:
    explicit OutputWindow(QWidget *parent = nullptr);

    // Adds the page under the name; its display name is the name without "&".
    void addLog(const QString &name, QWidget *page) override;
    // Raises the page whose display name is that of the name; nothing when there is none.
    void showLog(const QString &name) override;
    // The names as added, "&" kept, each once.
    QStringList logNames() const override;
    bool isCurrentLog(const QString &name) const override;

    // The pane: next and previous are the locate slots, clearing empties the build log shown; on
    // any other page they do nothing.
    QWidget *widget() const override { return const_cast<OutputWindow *>(this); }
    QString displayName() const override { return windowTitle(); }
    void clear() override;
    bool canNext() const override;
    bool canPrevious() const override;
    void goToNext() override { locateNext(); }
    void goToPrevious() override { locatePrevious(); }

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
    // The current page, when it is a build log, as a tree or as flat text, the buttons following.
    void showBuildLogAs(bool tree);

    QToolBar *m_toolBar;
    QComboBox *m_pages;
    QToolButton *m_treeButton;
    QToolButton *m_flatButton;
    QStackedWidget *m_stack;
    QList<QPair<QString, QWidget *>> m_names;
};
