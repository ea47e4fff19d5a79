#pragma once

#include "ide/windows/base/DebugWindowsInterface.h"

#include <QWidget>

class QMenu;
class QTreeWidget;

// The call stack of the program under debug, outermost frame first: each frame's function and,
// by the call-stack settings, its source location and address. The current frame is marked.
class CallWindow : public QWidget, public CallStackWindowInterface
{
    Q_OBJECT

public:
    explicit CallWindow(QWidget *parent = nullptr);
    ~CallWindow() override;

    // The popup menu of displayed fields.
    QMenu *fieldsMenu() const { return m_fieldsMenu; }
    QTreeWidget *list() const { return m_list; }

    void updateCallStack() override;
    void clearCallStack() override;
    void markCurrentFrame(int frame) override;
    QStringList frameTexts() const override;
    void invalidateAutos() override;

public slots:
    // Rebuilds the columns from the call-stack settings.
    void setUpColumns();
    void settingChanged(const QString &key);

private:
    QMenu *m_fieldsMenu;
    QTreeWidget *m_list;
};
