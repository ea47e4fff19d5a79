/*
 * Keeps titled links as clickable labels in two panes and mirrors them into the environment
 * settings. The labels themselves are the data: links() reads titles and targets back from them,
 * and saveFavorites writes the result out after an add or a remove. Opening a link, from a label
 * or from either menu, ends in linkClicked, which hands the path to the editors. The link menu
 * acts on m_menuLabel, which linkMenu sets before the menu runs, while the favorites menu is
 * rebuilt from the labels whenever it is about to show.
 */
#include "ide/windows/tools/FavoritesWindow.h"

#include "ide/mainwindow/VeskWindow.h"
#include "ide/windows/base/EditorsInterface.h"
#include "ide/windows/tools/ToolSettings.h"
#include "project/FileType.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/controls/PixmapLabel.h"
#include "ui/widgets/ShortcutBar.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/WindowHost.h"

#include <QVBoxLayout>

namespace {

EnvironmentPropertyValue *favoritesSetting()
{
    return environmentSettings ? environmentSettings->value(EnvironmentSetting::Favorites) : nullptr;
}

// Only a lower-case ending decides: "a.html" goes to pane 0, "a.HTML" and "a.txt" to pane 1.
bool isWebLink(const QString &link)
{
    return link.endsWith(QLatin1String(".htm")) || link.endsWith(QLatin1String(".html"));
}

} // namespace

FavoritesWindow::FavoritesWindow(QWidget *parent)
    : QWidget(parent), m_bar(new QTqShortcutBar(this)), m_webLinks(new QTqShortcutPane(m_bar)),
      m_otherFiles(new QTqShortcutPane(m_bar))
{
    setObjectName(QStringLiteral("$ide_favorites_window"));
    setWindowTitle(QStringLiteral("Favorites"));
    m_webLinks->setCaption(QStringLiteral("Web Links"));
    m_otherFiles->setCaption(QStringLiteral("Other Files"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    setFocusProxy(m_bar);

    EnvironmentPropertyValue *stored = favoritesSetting();
    // The list is read out whole before the loop because addFavorite saves on every call: after
    // the first pair the setting holds just that pair, until the last call has written them all
    // back. A title without a link at the end is dropped.
    const QStringList list = stored ? stored->stringListValue(true) : QStringList();
    for (int i = 0; i + 1 < list.size(); i += 2)
        addFavorite(list.at(i), list.at(i + 1));
    // addFavorite raises the pane it adds to, so the starting pane is chosen after loading.
    m_bar->setCurrentPane(m_webLinks);

    m_menu = new VeskPopupMenu(this, "FavoritesMenu");
    windowHost()->registerObject(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &FavoritesWindow::favoritesMenuAboutToShow);
}

void FavoritesWindow::addFavorite(const QString &title, const QString &link)
{
    const int pane = isWebLink(link) ? 0 : 1;
    QTqShortcutActionContainer *container = this->pane(pane)->container();
    auto *label = new PixmapLabel(container);
    label->setText(title);
    label->setLink(link);
    if (pane == 0)
        label->setPixmap(*iconDownloadPackages());
    else if (veskWindow)
        label->setPixmap(FileType::iconForFileName(veskWindow->fileTypes(), Path(link)));
    else
        label->setPixmap(*iconDocument());
    label->setBackgroundRole(container->backgroundRole());
    label->setCursor(Qt::PointingHandCursor);
    connect(label, &PixmapLabel::linkClicked, this, &FavoritesWindow::linkClicked);
    connect(label, &PixmapLabel::linkHighlighted, this, &FavoritesWindow::linkHighlighted);
    connect(label, &PixmapLabel::contextMenuRequested, this, &FavoritesWindow::linkContextMenuRequested);
    container->addItem(label);
    m_labels[pane].append(label);
    saveFavorites();
    m_bar->setCurrentPane(this->pane(pane));
}

// The labels are held by guarded pointers; one destroyed elsewhere reads as null and is left out
// here, and so also from what is saved.
QList<PixmapLabel *> FavoritesWindow::labels(int pane) const
{
    QList<PixmapLabel *> list;
    for (const QPointer<PixmapLabel> &label : m_labels[pane])
        if (label)
            list << label;
    return list;
}

QList<QPair<QString, QString>> FavoritesWindow::links(int pane) const
{
    QList<QPair<QString, QString>> list;
    for (PixmapLabel *label : labels(pane))
        list.append({label->text(), label->link()});
    return list;
}

// Pane 0 is written before pane 1, as a flat list: one web link and one other file give four
// strings. Nothing records the pane, since addFavorite works it out again from the link.
void FavoritesWindow::saveFavorites()
{
    QStringList list;
    for (int pane : {0, 1})
        for (const auto &[title, link] : links(pane))
            list << title << link;
    if (EnvironmentPropertyValue *stored = favoritesSetting())
        stored->setValue(list);
}

void FavoritesWindow::linkClicked(const QString &link)
{
    if (EditorsInterface *editors = editorsInterface())
        editors->openFile(Path(link));
}

void FavoritesWindow::linkHighlighted(const QString &link)
{
    if (veskWindow)
        veskWindow->showMessage(link);
}

VeskPopupMenu *FavoritesWindow::linkMenu(PixmapLabel *label)
{
    // openLink and removeLink have no argument and act on this label, so only the menu made last
    // works on its own label.
    m_menuLabel = label;
    auto *menu = new VeskPopupMenu(this);
    menu->addAction(QIcon(*iconOpenDocument()), QStringLiteral("&Open"), this, &FavoritesWindow::openLink);
    menu->insertSeparator();
    menu->addAction(QIcon(*iconDelete()), QStringLiteral("&Remove"), this, &FavoritesWindow::removeLink);
    return menu;
}

void FavoritesWindow::linkContextMenuRequested(const QPoint &globalPos)
{
    VeskPopupMenu *menu = linkMenu(qobject_cast<PixmapLabel *>(sender()));
    menu->exec(globalPos);
    delete menu;
    m_menuLabel = nullptr;
}

void FavoritesWindow::openLink()
{
    if (m_menuLabel)
        linkClicked(m_menuLabel->link());
}

void FavoritesWindow::removeLink()
{
    PixmapLabel *label = m_menuLabel;
    if (!label)
        return;
    // The label must leave the lists before saveFavorites reads them, or the removed link would be
    // written back.
    for (auto &list : m_labels)
        list.removeAll(QPointer<PixmapLabel>(label));
    label->hide();
    label->setParent(nullptr);
    saveFavorites();
    // The menu that asked is still running: the label goes once control is back in the event loop.
    label->deleteLater();
    m_menuLabel = nullptr;
}

// The separator comes with the first entry, so an empty pane adds none.
void FavoritesWindow::fillFavoritesMenu(int pane, bool separatorFirst)
{
    bool first = true;
    for (PixmapLabel *label : labels(pane)) {
        if (first && separatorFirst)
            m_menu->insertSeparator();
        first = false;
        const QString link = label->link();
        // The link is captured by value, so the entry doesn't depend on its label staying alive.
        m_menu->addAction(QIcon(label->pixmap()), label->text(), this, [this, link] { linkClicked(link); });
    }
}

void FavoritesWindow::favoritesMenuAboutToShow()
{
    m_menu->clear();
    fillFavoritesMenu(0, false);
    fillFavoritesMenu(1, true);
    if (m_menu->actions().isEmpty())
        m_menu->addAction(QStringLiteral("(No Links)"))->setEnabled(false);
}
