#pragma once

#include "ide/app/SessionFile.h"
#include "ide/windows/debug/DisplayWindow.h"
#include "ide/windows/debug/VariableView.h"

#include <QString>
#include <QStringList>

class Path;
class QToolBar;

// The variable view of a watch window: its top-level rows are the watched expressions.
class WatchVariableView : public VariableView
{
    Q_OBJECT

public:
    explicit WatchVariableView(QWidget *parent);

    QAction *refreshAction() const { return m_refresh; }
    void reevaluate(Frame *frame) override;

public slots:
    // Removes the watch that holds the selected row.
    void del();
    void onRefresh();

private:
    QAction *m_refresh;
};

// A list of watched expressions, evaluated in the current frame whenever the program stops; those
// added from a code editor are evaluated in the scope of their line and follow it as lines come and
// go. The session keeps the watches under a "Watches" element.
class WatchWindow : public DisplayWindow, public SessionObject
{
    Q_OBJECT

public:
    static constexpr const char *DefaultHelpName = "$ide_watch_window";

    explicit WatchWindow(QWidget *parent = nullptr, const QString &name = QString(), bool editable = true);
    ~WatchWindow() override;

    WatchVariableView *view() const { return m_view; }
    // The view as a list: one top-level row per watch and the entry row.
    QTreeWidget *list() const;
    QToolBar *toolBar() const { return m_toolBar; }
    // The value text of the top-level row; empty when there is none.
    QString valueText(int row) const;
    // The expressions watched, in the view's order.
    QStringList watchExpressions() const;
    bool isEditable() const { return m_editable; }

    void addWatch(const QString &expression);
    void addWatch(const QString &name, const QString &expression);
    // Evaluated in the scope of the source line (from 1).
    void addWatch(const QString &file, int line, const QString &expression);
    // Removes the first watch named so (file and line are not compared).
    void removeWatch(const QString &file, int line, const QString &name);

    void save(QDomDocument &document, QDomElement &element) override;
    void load(QDomDocument &document, QDomElement &element) override;

public slots:
    void removeFromWatch();
    void clearAllWatches();
    // Lines inserted (delta > 0) or deleted (delta < 0) at the line of the file.
    void editorLinesChanged(const Path &path, int line, int delta);
    void reset() override;

protected:
    void updateDisplay() override;
    void evaluateWatch(const QString &file, int line, const QString &name, const QString &expression);
    void ensureEntryRow();
    // New watches go before the entry row.
    void keepEntryRowLast();

private slots:
    void renamedItem(VariableViewItem *item, int column, const QString &text);
    void clickedItem(QTreeWidgetItem *item, int column);

private:
    QToolBar *m_toolBar = nullptr;
    WatchVariableView *m_view;
    VariableViewItem *m_inPlace = nullptr;
    QString m_lastClicked;
    bool m_editable;
};
