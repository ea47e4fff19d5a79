#pragma once

#include "ui/widgets/VeskFrame.h"

#include <QMap>
#include <vector>

class QEventLoop;
class QLabel;
class QToolButton;

// The Ctrl+Tab switcher: the shown tool windows and the open documents side by side, the next
// (or previous) document preselected; Tab and Shift+Tab move through the documents while Ctrl is
// held, releasing Ctrl or clicking a button focuses that window.
class WindowSelector : public VeskFrame
{
    Q_OBJECT

public:
    WindowSelector(QWidget *parent, const char *name, int step);
    ~WindowSelector() override;

    // Shows the switcher as a modal popup and returns when it hides.
    void exec();
    void hide();
    // Every hide ends exec(), also the toolkit's own (a popup closing on a click outside it).
    void setVisible(bool visible) override;

    int currentIndex() const { return m_currentIndex; }
    const std::vector<QToolButton *> &documentButtons() const { return m_documentButtons; }
    QList<QToolButton *> toolWindowButtons() const;
    QWidget *windowOf(QToolButton *button) const { return m_buttonWindows.value(button); }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *typeLabel() const { return m_typeLabel; }
    QLabel *pathLabel() const { return m_pathLabel; }

    // The kind text of a file: the kind with the fewest extensions that lists its extension.
    static QString fileKindText(const QString &fileName, const QStringList &kinds);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void updateInfoFrame();
    void switchFocus();

private:
    void centreOnParent();

    bool m_inLoop = false;
    QEventLoop *m_loop = nullptr;
    std::vector<QToolButton *> m_documentButtons;
    QMap<QToolButton *, QWidget *> m_buttonWindows;
    int m_currentIndex = -1;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_typeLabel = nullptr;
    QLabel *m_pathLabel = nullptr;
};
