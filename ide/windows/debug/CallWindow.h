#pragma once

#include "ide/windows/base/DebugWindowsInterface.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class Frame;
class QAction;
class QMenu;
class QToolButton;
class QTreeWidgetItem;
class VeskListView;

// The call stack of the stopped program, outermost frame first: each frame's function with its
// parameters, source file, line and code address, by the call-stack settings. The texts are made
// when the list is rebuilt, so painting never asks the debugger.
class CallWindow : public QWidget, public CallStackWindowInterface
{
    Q_OBJECT

public:
    enum Column { CallColumn = 0, FileColumn = 1, LineColumn = 2, AddressColumn = 3 };

    explicit CallWindow(QWidget *parent = nullptr);
    ~CallWindow() override;

    // The popup menu of displayed fields.
    QMenu *fieldsMenu() const { return m_fieldsMenu; }
    QTreeWidget *list() const;
    QAction *goToSourceAction() const { return m_goToSource; }
    QAction *switchToFrameAction() const { return m_switchToFrame; }

    void updateCallStack() override;
    void clearCallStack() override;
    void markCurrentFrame(int frame) override;
    QStringList frameTexts() const override;
    void invalidateAutos() override;
    // The list's viewport again (breakpoints changed).
    void repaintIcons() override;

    // The parameters of the frame as one line: types, names and values as asked, members of
    // structures and elements of arrays left out.
    static QString parameterText(Frame *frame, bool names, bool types, bool values);

public slots:
    // Rebuilds the columns from the call-stack settings.
    void setUpColumns();
    void settingChanged(const QString &key);

private slots:
    void switchToFrame();
    void goToSource();
    // Sets a breakpoint on the current row's source line, or removes the one there.
    void toggleBreakpoint();
    void callContextMenuRequested(const QPoint &position);
    void popUpFieldsMenu();

private:
    QAction *m_goToSource;
    QAction *m_switchToFrame;
    QToolButton *m_fields = nullptr;
    QMenu *m_fieldsMenu;
    VeskListView *m_list;
};
