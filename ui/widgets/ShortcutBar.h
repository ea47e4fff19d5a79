#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

class QBoxLayout;
class QShortcut;
class QToolButton;
class QTqShortcutPane;

// A vertical stack of titled panes of which one is open at a time.
class QTqShortcutBar : public QFrame
{
    Q_OBJECT

public:
    explicit QTqShortcutBar(QWidget *parent = nullptr, const char *name = nullptr);

    QTqShortcutPane *currentPane() const { return m_currentPane; }
    void setCurrentPane(QTqShortcutPane *pane);
    QBoxLayout *boxLayout() const { return m_layout; }

private:
    QTqShortcutPane *m_currentPane = nullptr;
    QBoxLayout *m_layout;
};

// The content area of a pane: items one below the other at their preferred heights, scrolled by
// whole items.
class QTqShortcutActionContainer : public QFrame
{
    Q_OBJECT

public:
    explicit QTqShortcutActionContainer(QWidget *parent);

    void addItem(QWidget *item);
    QList<QWidget *> items() const;
    int margin() const { return m_margin; }
    void setMargin(int margin);
    QToolButton *upButton() const { return m_upButton; }
    QToolButton *downButton() const { return m_downButton; }

public slots:
    void scrollDown();
    void scrollUp();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void layoutItems(int width);

    QList<QPointer<QWidget>> m_items;
    int m_spacing = 3;
    int m_margin = 2;
    QToolButton *m_upButton = nullptr;
    QToolButton *m_downButton = nullptr;
};

// The 20-pixel header of a pane; clicking it or typing its Alt shortcut opens the pane.
class QTqShortcutPane : public QFrame
{
    Q_OBJECT

public:
    explicit QTqShortcutPane(QTqShortcutBar *bar);

    QTqShortcutActionContainer *container() const { return m_container; }
    void setCaption(const QString &caption);
    QList<QShortcut *> shortcuts() const;

signals:
    void clicked();

public slots:
    void accelerator();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QTqShortcutBar *m_bar;
    QTqShortcutActionContainer *m_container;
};
