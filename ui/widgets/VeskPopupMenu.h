#pragma once

#include <QFrame>
#include <QMenu>
#include <QPointer>
#include <QSet>

// The IDE's popup menu: a lighter item background and a two-pixel frame that joins the menu-bar
// item it drops from. Its class name tells the style to leave its frame alone.
class VeskPopupMenu : public QMenu
{
    Q_OBJECT

public:
    explicit VeskPopupMenu(QWidget *parent = nullptr, const char *name = nullptr);
    ~VeskPopupMenu() override;

    // Appends a separator and returns it.
    QAction *insertSeparator();
    // The menu's present entries show no shortcut texts; entries added later show theirs until
    // this is called again. The entries' actions keep their keys: they are often the window's
    // shared actions, whose keys must go on working outside the menu.
    void clearAccelerators();
    // Whether every present entry shows no shortcut.
    bool acceleratorsCleared() const;

    // Frame style in QFrame terms; Box | Plain (the default) gives the joined two-pixel frame,
    // anything else the raised Windows shading.
    void setFrameStyle(int style);
    int frameStyle() const { return m_frameStyle; }
    int lineWidth() const { return 2; }

    // Draws the frame over the menu's rectangle; called at the end of every paint event.
    void drawFrame(QPainter *painter);

protected:
    void paintEvent(QPaintEvent *event) override;
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
    void actionEvent(QActionEvent *event) override;

private:
    // While the menu is shown its cleared entries leave no room for a shortcut column; the
    // entries' actions get their own setting back when it hides.
    void hideClearedShortcuts();
    void restoreShortcuts();

    QList<QPair<QPointer<QAction>, bool>> m_shortcutVisibility;
    int m_frameStyle = QFrame::Box | QFrame::Plain;
    QSet<const QAction *> m_withoutAccelerators;
};

// Shows a menu made for one showing at the global position, and deletes it once it has closed.
void execOnce(QMenu *menu, const QPoint &globalPos);

// Raised Windows shading of a rectangle (button, shadow, light, dark); nothing below 2 × 2.
void drawWindowsShading(QPainter *painter, const QRect &rect, const QPalette &palette);
