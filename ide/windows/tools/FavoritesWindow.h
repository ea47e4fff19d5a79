#pragma once

#include "ide/windows/base/Pane.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class PixmapLabel;
class QTqShortcutBar;
class QTqShortcutPane;
class VeskPopupMenu;

// The dock window "Favorites": the user's links, help and web pages (names ending in ".htm" or
// ".html") in the pane "Web Links", any other file in "Other Files". A press on a link opens it;
// the favorites menu lists them too. The links are kept in the internal setting
// "Environment/Favorites" as title and link pairs, written on every change.
class FavoritesWindow : public QWidget, public FavoritesPane
{
    Q_OBJECT

public:
    explicit FavoritesWindow(QWidget *parent = nullptr);

    // ( title, link ) of each pane, in display order.
    QList<QPair<QString, QString>> links(int pane) const;
    QTqShortcutBar *shortcutBar() const { return m_bar; }
    QTqShortcutPane *pane(int index) const { return index == 0 ? m_webLinks : m_otherFiles; }
    VeskPopupMenu *favoritesMenu() const { return m_menu; }
    QList<PixmapLabel *> labels(int pane) const;
    // The link menu of a label as its context menu shows it; the caller owns it.
    VeskPopupMenu *linkMenu(PixmapLabel *label);

    void saveFavorites();
    void fillFavoritesMenu(int pane, bool separatorFirst);

public slots:
    void addFavorite(const QString &title, const QString &link) override;
    virtual void favoritesMenuAboutToShow();

protected slots:
    void linkClicked(const QString &link);
    void linkHighlighted(const QString &link);
    void linkContextMenuRequested(const QPoint &globalPos);
    void openLink();
    void removeLink();

private:
    QTqShortcutBar *m_bar;
    QTqShortcutPane *m_webLinks;
    QTqShortcutPane *m_otherFiles;
    QList<QPointer<PixmapLabel>> m_labels[2];
    QPointer<PixmapLabel> m_menuLabel;
    VeskPopupMenu *m_menu = nullptr;
};
