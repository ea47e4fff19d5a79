#pragma once

#include "ide/windows/base/DebugWindowsInterface.h"
#include "ide/windows/base/VariableListBuilder.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class Frame;
class QAction;
class QMenu;
class QToolButton;
class QTreeWidgetItem;
class VeskListView;

// The parameters the debugger reports for a frame, as one line of text: types, names and values
// as asked; structures show as "{...}" and arrays as "[...]", without their members.
class CallStackVariableView : public VariableListBuilder
{
public:
    CallStackVariableView(bool names, bool types, bool values);

    int pointerExpansion(const QString &expression, const QString &typeText, std::uint32_t pointer,
                         int &count) override;
    int arrayExpansion(const QString &expression, const QString &typeText, int &count) override;
    int structExpansion(const QString &expression, const QString &typeText) override;
    void addValue(const QString &name, const QString &expression, const ExpressionType &value,
                  const QString &typeText, std::unique_ptr<VarInfo> variable) override;
    int beginStruct(const QString &name, const QString &expression, const ExpressionType &value,
                    const QString &typeText, std::unique_ptr<VarInfo> variable, std::uint32_t byteSize) override;
    void endStruct(int handle) override;
    int beginArray(const QString &name, const QString &expression, const ExpressionType &value,
                   const QString &typeText, std::unique_ptr<VarInfo> variable, std::uint32_t byteSize) override;
    void endArray(int handle) override;

    QString text() const { return m_text; }

private:
    // A structure or array parameter, shown as the text given.
    int beginAggregate(const QString &name, const QString &type, const QString &shown);
    void append(const QString &name, const QString &type, const QString &value);

    bool m_names, m_types, m_values;
    QString m_text;
    int m_depth = 0;
};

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
