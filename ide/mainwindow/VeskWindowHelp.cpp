// Help and web pages: the address dispatcher with its history, the help window and its text size,
// the external browser and the maker's redirect addresses, mail, PDF documents and context help.
#include "ide/mainwindow/VeskWindow.h"
#include "ide/mainwindow/VeskWindowPrivate.h"

#include "foundation/DesktopOpen.h"
#include "foundation/FileUtil.h"
#include "foundation/ProductIdentity.h"
#include "ide/actions/Actions.h"
#include "ide/app/HelpDisplay.h"
#include "ide/mainwindow/HelpUrl.h"
#include "ide/mainwindow/PackagePages.h"
#include "ide/mainwindow/VeskWindowActions.h"
#include "ide/mainwindow/VeskWindowTools.h"
#include "ide/ui/GUIBuilder.h"
#include "ide/ui/UiHost.h"
#include "project/ProjectSystem.h"
#include "ui/base/ContextHelp.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/VeskStatusBar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

// Turns addresses and help commands into pages, windows or external programs. The three-argument
// showURL is the centre: routeHelpUrl picks a route, help pages go through displayHelpPage, and
// updateBrowserHistory then brings the combo box and history links into line. The pieces share
// m_currentURL, the page that relative links and history start from, and m_lastShownURL, which
// tells whether the view needs loading again. The back list has its newest entry first and the
// forward list has it last, an order the navigation methods rely on.
QString s_redirectEndpoint;

// A name without an action is passed over, so callers need not know which actions exist.
void enableAction(const char *name, bool on)
{
    if (QAction *action = actionNamed(name))
        action->setEnabled(on);
}

// Gives an empty string both without settings and without this value, so callers see one "not set"
// case.
QString settingValue(EnvironmentSetting setting)
{
    if (environmentSettings)
        if (EnvironmentPropertyValue *value = environmentSettings->value(setting))
            return value->valueText();
    return QString();
}

// Null when nothing is registered under the name or when the registered object is not a widget.
QWidget *registeredWindow(const char *name)
{
    return qobject_cast<QWidget *>(GUIBuilder::namedObject(QString::fromLatin1(name)));
}

bool isDynamic(const QString &url)
{
    return helpUrlScheme(url) == QLatin1String("dynamic");
}

} // namespace

// ---- the dispatcher

void VeskWindow::showURL(const QString &url)
{
    // Asking for the current page does nothing at all, not even raise the window; callers that
    // want it in front call focusWindow themselves. Generated pages pass, since their content may
    // have changed.
    if (url == d->m_currentURL && !isDynamic(url))
        return;
    showURL(url, true, true);
}

// On page "/opt/html/a.htm#top" the link "b.htm" becomes "/opt/html/b.htm" and "#x" becomes
// "/opt/html/a.htm#x". A link with a scheme, an absolute path, or any link on a generated page
// goes on unchanged.
void VeskWindow::helpLinkClicked(const QString &link)
{
    // Relative links and anchors of the page on show name places beside it.
    QString url = link;
    const bool local = helpUrlScheme(link).isEmpty();
    QString page = d->m_currentURL;
    // The page's own anchor has to go first, or a link "#x" would be added behind it and give
    // "a.htm#top#x".
    if (const qsizetype hash = page.indexOf(QLatin1Char('#')); hash >= 0)
        page.truncate(hash);
    if (local && link.startsWith(QLatin1Char('#')) && !page.isEmpty() && !isDynamic(page))
        url = page + link;
    else if (local && !link.isEmpty() && QDir::isRelativePath(link) && !link.startsWith(QLatin1Char('#')) &&
             !page.isEmpty() && !isDynamic(page) && helpUrlScheme(page).isEmpty())
        url = QDir::cleanPath(QFileInfo(page).absolutePath() + QLatin1Char('/') + link);
    // Read by the Action and Project routes during the call below, and cleared right after it so
    // that commands given from menus do not count as page links.
    d->m_linkFromPage = true;
    showURL(url);
    d->m_linkFromPage = false;
}

// Back and forward pass false for addToHistory because they have already moved the entries between
// the lists. With raise false the page is loaded without bringing the help window forward.
void VeskWindow::showURL(const QString &url, bool addToHistory, bool raise)
{
    const HelpUrlRoute route = routeHelpUrl(url);
    switch (route.kind) {
    case HelpUrlRoute::NewProject:
        newProject();
        break;
    case HelpUrlRoute::OpenSolutionDialog:
        fileOpenSolutionClicked();
        break;
    case HelpUrlRoute::SwFile:
        openFile(Path(route.argument), true, Edit::Writable);
        break;
    case HelpUrlRoute::Action:
        // A page may trigger only harmless actions, and only a page of the installation's own.
        if (isPageAction(route.argument) && (!d->m_linkFromPage || isTrustedHelpPage(d->m_currentURL))) {
            if (actionTable)
                actionTable->activate(route.argument);
        } else {
            showWarning(QStringLiteral("The link ") + url + QStringLiteral(" may not run that command"));
        }
        break;
    // The two kinds share the opening steps; Project adds the check of the page the link stood on,
    // and Solution adds the note. m_currentURL still names that page here, because among the
    // routes only Display replaces it.
    case HelpUrlRoute::Project:
    case HelpUrlRoute::Solution: {
        // A project: link opens a solution only from a page of the installation's own.
        if (route.kind == HelpUrlRoute::Project && d->m_linkFromPage && !isTrustedHelpPage(d->m_currentURL)) {
            showWarning(QStringLiteral("The link ") + url + QStringLiteral(" may not open a project"));
            break;
        }
        openSolution(route.argument);
        showWindow(registeredWindow("ProjectWindow"), true);
        showWindow(registeredWindow("PropertiesWindow"), true);
        // The result of openSolution is not used, so the project system is asked whether there is
        // a solution before success is reported.
        if (route.kind == HelpUrlRoute::Solution && theProjectSystem && theProjectSystem->hasSolution())
            showNote(QStringLiteral("Solution \"") + QFileInfo(route.argument).fileName() + QStringLiteral("\" opened"));
        break;
    }
    case HelpUrlRoute::Redirect:
        externalBrowserShowRedirect(route.argument);
        break;
    case HelpUrlRoute::External:
        externalBrowserShowURL(url);
        break;
    // The whole address goes on, anchor included; displayHelpPage splits it itself.
    case HelpUrlRoute::Display:
        d->displayHelpPage(url, addToHistory, raise);
        break;
    case HelpUrlRoute::File:
        if (openFile(Path(route.argument), true, Edit::Writable))
            showNote(QStringLiteral("File \"") + QFileInfo(route.argument).fileName() + QStringLiteral("\" opened"));
        break;
    // An empty address that lands here is dropped without a warning.
    case HelpUrlRoute::Nothing:
        if (!url.isEmpty())
            showWarning(QStringLiteral("Cannot show ") + url);
        break;
    }
    // Reached after every route. Where no help page was shown, m_currentURL is unchanged and the
    // lists are merely brought up to date again.
    d->updateBrowserHistory(addToHistory);
}

void VeskWindow::Private::displayHelpPage(const QString &url, bool addToHistory, bool raise)
{
    // The anchor keeps its "#", so it can be put back behind a path: "a.htm#x" splits into "a.htm"
    // and "#x".
    const qsizetype hash = url.indexOf(QLatin1Char('#'));
    const QString page = hash < 0 ? url : url.left(hash);
    const QString anchor = hash < 0 ? QString() : url.mid(hash);
    // Generated pages are made afresh on every request.
    if (m_lastShownURL != url || !anchor.isEmpty() || isDynamic(url)) {
        emit q->message(QStringLiteral("Opening document, please wait..."));
        HelpPageView *view = q->helpWindow();
        // Without a view the waiting message is taken back and neither address nor history
        // changes, so a later request for the same page tries again.
        if (!view) {
            emit q->message(QString());
            return;
        }
        view->setWindowTitle(QStringLiteral("Help"));
        HelpContents *contents = uiHost()->helpContents();
        if (isDynamic(url)) {
            QString title, text;
            // For an unknown generated address title and text come back empty, and the view shows
            // an empty page under that address.
            q->dynamicPage(url, title, text);
            enableAction("HelpSyncContents", true);
            enableAction("HelpNextTopic", contents && contents->hasNextTopic());
            enableAction("HelpPrevTopic", contents && contents->hasPreviousTopic());
            view->setText(text, title, url);
        } else {
            QString title;
            QString absolute = page;
            // The contents are searched by plain local path, so a file: address is converted for
            // the lookup. If the search fails, the view gets the address as it was.
            if (absolute.startsWith(QLatin1String("file:")))
                absolute = QUrl(absolute).toLocalFile();
            // A page found without a title is treated like one that is not in the contents: it is
            // still shown, but the contents and topic commands are off, having no place to start
            // from.
            if (contents && contents->findPage(QDir::cleanPath(absolute), title) && !title.isEmpty()) {
                enableAction("HelpSyncContents", true);
                enableAction("HelpNextTopic", contents->hasNextTopic());
                enableAction("HelpPrevTopic", contents->hasPreviousTopic());
                view->showPage(QDir::cleanPath(absolute) + anchor, title);
            } else {
                enableAction("HelpSyncContents", false);
                enableAction("HelpNextTopic", false);
                enableAction("HelpPrevTopic", false);
                view->showPage(url, QString());
            }
        }
        // Showing the current page again must not add it to its own history. With A behind B,
        // visiting C makes the back list B, A and empties the forward list, since a new path
        // starts here.
        if (addToHistory && m_currentURL != url) {
            // The address is null after the help window was closed or a preview was shown; there
            // is then no page to go back to.
            if (!m_currentURL.isNull())
                m_browserBack.prepend(m_currentURL);
            m_browserForward.clear();
            enableAction("WebBrowserForward", !m_browserForward.isEmpty());
            enableAction("WebBrowserBack", !m_browserBack.isEmpty());
        }
        m_currentURL = url;
        // Kept apart from m_currentURL because back and forward change that one before they call
        // showURL. Comparing with it above would find the page already current and skip the
        // loading.
        m_lastShownURL = url;
    }
    // Done even when nothing was loaded, so asking for the page again still brings the window
    // forward.
    if (raise)
        q->focusWindow(q->helpWindow());
    emit q->message(QString());
}

void VeskWindow::Private::updateBrowserHistory(bool addToHistory)
{
    QComboBox *combo = m_browserHistoryCombo;
    // An entry matches when it begins with the current address, whatever the case, so "A.htm#x" is
    // found for "a.htm". The answer is -1 without a combo box or a page.
    auto findEntry = [combo, this]() {
        if (!combo || m_currentURL.isEmpty())
            return -1;
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemText(i).startsWith(m_currentURL, Qt::CaseInsensitive))
                return i;
        return -1;
    };
    if (combo && addToHistory && !m_currentURL.isEmpty()) {
        const int found = findEntry();
        // Taking the old entry out first moves a revisited page to the top instead of listing it
        // twice.
        if (found >= 0)
            combo->removeItem(found);
        combo->insertItem(0, m_currentURL);
    }
    // The links mirror the start of the back list, newest first. With 3 entries, links 0 to 2 show
    // and the other 17 are hidden; entries beyond the twentieth stay reachable by going back step
    // by step.
    for (int i = 0; i < 20; ++i) {
        VeskAction *link = historyLinkActions[i];
        if (!link)
            continue;
        if (i < m_browserBack.size()) {
            link->setText(m_browserBack.at(i));
            link->setVisible(true);
        } else {
            link->setVisible(false);
        }
    }
    if (historyPlaceholderAction)
        historyPlaceholderAction->setVisible(m_browserBack.isEmpty());
    if (combo) {
        // Selecting the entry only reflects the page on show. Without the blocker the change would
        // be signalled as if the user had picked it. An index of -1 leaves nothing selected.
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(findEntry());
    }
}

// With B, A behind C, one step back makes C the last forward entry, B the current page and leaves
// A behind it. With nothing to go back to, the current address is shown again, which can still
// raise the window.
void VeskWindow::webBrowserBack()
{
    if (!d->m_browserBack.isEmpty()) {
        d->m_browserForward.append(d->m_currentURL);
        d->m_currentURL = d->m_browserBack.takeFirst();
    }
    // The one-argument showURL would return at once here, because m_currentURL already holds the
    // address asked for.
    showURL(d->m_currentURL, false, true);
    // Set here because displayHelpPage updates these two actions only when it adds to the history.
    enableAction("WebBrowserForward", !d->m_browserForward.isEmpty());
    enableAction("WebBrowserBack", !d->m_browserBack.isEmpty());
}

// The mirror of going back: the last forward entry is the one most recently left. Unlike back, it
// shows nothing when the list is empty.
void VeskWindow::webBrowserForward()
{
    if (!d->m_browserForward.isEmpty()) {
        d->m_browserBack.prepend(d->m_currentURL);
        d->m_currentURL = d->m_browserForward.takeLast();
        showURL(d->m_currentURL, false, true);
    }
    enableAction("WebBrowserForward", !d->m_browserForward.isEmpty());
    enableAction("WebBrowserBack", !d->m_browserBack.isEmpty());
}

void VeskWindow::dynamicPage(const QString &url, QString &title, QString &text)
{
    QString normal = url;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without the two slashes QUrl would read "packages" as part of the path, and the host test
    // below would fail.
    if (normal.startsWith(QLatin1String("dynamic:")) && !normal.startsWith(QLatin1String("dynamic://")))
        normal.replace(0, 8, QStringLiteral("dynamic://"));
    const QUrl parsed(normal);
    title.clear();
    text.clear();
    if (parsed.host() != QLatin1String("packages"))
        return;
    title = parsed.path(QUrl::FullyDecoded);
    if (title.startsWith(QLatin1Char('/')))
        title.remove(0, 1);
    if (title.isEmpty())
        title = QStringLiteral("Installed Packages");
    // The title doubles as the key of the page, so the list of packages is asked for by its title,
    // not by an empty name.
    text = PackagePages::instance().page(title);
}

// ---- the help window

HelpPageView *VeskWindow::Private::existingHelpWindow() const
{
    // Only looks and never creates, for callers that must not open a help window as a side effect,
    // such as the text size setter.
    return qobject_cast<HelpPageView *>(m_webBrowser.data());
}

// Returns the one help window, making and connecting it on first use. It is null when no maker is
// registered or the maker gives none, so callers have to test it.
HelpPageView *VeskWindow::helpWindow()
{
    if (HelpPageView *view = d->existingHelpWindow())
        return view;
    const HelpWindowMakers &makers = helpWindowMakers();
    HelpPageView *view = makers.helpView ? makers.helpView(this) : nullptr;
    if (!view)
        return nullptr;
    // Closing deletes the view, and its destroyed signal, connected below, then resets the
    // addresses.
    view->setAttribute(Qt::WA_DeleteOnClose);
    d->m_webBrowser = view;
    if (QAction *show = actionNamed("ShowWebBrowser"))
        view->setWindowIcon(QIcon(show->icon().pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off)));
    view->setWindowTitle(QStringLiteral("Help"));
    view->setWindowIconText(QStringLiteral("Help"));
    // The chosen text size outlives the window.
    view->setHelpTextSize(d->m_webBrowserTextSize);
    connect(view, &HelpPageView::highlighted, this, &VeskWindow::linkHighlighted);
    connect(view, &HelpPageView::linkClicked, this, &VeskWindow::helpLinkClicked);
    connect(view, &HelpPageView::contextMenuRequested, this, &VeskWindow::webBrowserContextMenuRequested);
    connect(view, &HelpPageView::message, this, &VeskWindow::showMessage);
    // Through the documents' guard, which goes before the window's children do.
    connect(view, &QObject::destroyed, d->docsGuard(), [this] { helpWindowDestroyed(); });
    addWindow(view);
    return view;
}

// Both addresses must be forgotten with the window. Otherwise asking for the same page again would
// count as already shown, and a new window would stay empty.
void VeskWindow::helpWindowDestroyed()
{
    d->m_currentURL = QString();
    d->m_lastShownURL = QString();
}

// The link is kept for webBrowserOpenExternal; an empty one makes that command fall back to the
// page itself.
void VeskWindow::linkHighlighted(const QString &link)
{
    showMessage(link);
    d->m_highlightedLink = link;
}

// A preview has no address. Clearing both keeps it out of the back list and makes the next request
// load its page, even the one shown before.
void VeskWindow::previewText(const QString &html)
{
    d->m_currentURL = QString();
    d->m_lastShownURL = QString();
    if (HelpPageView *view = helpWindow()) {
        view->setWindowTitle(QStringLiteral("Preview"));
        view->setText(html, QString(), QString());
        focusWindow(view);
    }
}

void VeskWindow::webBrowserContextMenuRequested(const QPoint &pos)
{
    auto *menu = new VeskPopupMenu(this);
    if (GUIBuilder *builder = guiBuilder())
        builder->populate(menu, QStringLiteral("WebBrowserContextMenu"));
    menu->clearAccelerators();
    // Returns only once the menu has closed, so the menu can be deleted right after.
    menu->exec(pos);
    delete menu;
}

void VeskWindow::webBrowserOpenExternal()
{
    if (d->m_highlightedLink.isEmpty()) {
        externalBrowserShowURL(d->m_currentURL);
        return;
    }
    // A relative link means nothing to another program, so it is put behind the folder of the
    // current page: "b.htm" on "/opt/html/a.htm" becomes "/opt/html/b.htm". If the page has a
    // scheme, the link goes out as written.
    QString link = d->m_highlightedLink;
    if (helpUrlScheme(link).isEmpty() && QDir::isRelativePath(link) && helpUrlScheme(d->m_currentURL).isEmpty() &&
        !d->m_currentURL.isEmpty())
        link = QFileInfo(d->m_currentURL).absolutePath() + QLatin1Char('/') + link;
    externalBrowserShowURL(link);
}

void VeskWindow::helpSyncContents()
{
    if (HelpContents *contents = uiHost()->helpContents())
        contents->syncContents(d->m_currentURL);
}

void VeskWindow::helpReload()
{
    if (HelpContents *contents = uiHost()->helpContents()) {
        contents->reload();
        contents->syncContents(d->m_currentURL);
    }
}

// Shows the window first and then loads with raise false, so the keyboard focus is not moved by
// the loading. The words are searched last because they have to be found in the new page. If the
// page is already current, nothing happens, the search included.
void VeskWindow::showHelpURL(const QString &url, const QStringList &words)
{
    if (url == d->m_currentURL && !isDynamic(url))
        return;
    showWindow(helpWindow(), true);
    showURL(url, true, false);
    if (!words.isEmpty())
        if (HelpPageView *view = d->existingHelpWindow())
            view->findWords(words, false);
}

void VeskWindow::webBrowserHome()
{
    HelpContents *contents = uiHost()->helpContents();
    const QString home = contents ? contents->homeURL() : QString();
    // Without help contents there is no home page and no window to bring forward.
    if (home.isEmpty())
        return;
    showURL(home);
    // Needed besides showURL, which returns without raising anything when the home page is already
    // current.
    focusWindow(helpWindow());
}

void VeskWindow::viewPackages()
{
    d->m_lastShownURL = QString();
    showURL(QStringLiteral("dynamic://packages"));
    focusWindow(helpWindow());
}

namespace helpRules {

const char noHelpText[] = "No help is installed.";

// Tests the same condition as webBrowserHome, so viewWebBrowser calls that only when it has a page
// to show.
bool helpInstalled()
{
    const HelpContents *contents = uiHost()->helpContents();
    return contents && !contents->homeURL().isEmpty();
}

} // namespace helpRules

void VeskWindow::viewWebBrowser()
{
    // An open window is only brought forward and keeps the page it shows.
    if (d->existingHelpWindow()) {
        focusWindow(d->m_webBrowser);
        return;
    }
    if (helpRules::helpInstalled()) {
        webBrowserHome();
        return;
    }
    // No home page to show: the browser comes up saying why it is empty.
    if (HelpPageView *view = helpWindow()) {
        view->setText(QStringLiteral("<p>") + QLatin1String(helpRules::noHelpText) + QStringLiteral("</p>"),
                      QStringLiteral("Help"), QString());
        focusWindow(view);
    }
    showMessage(QString::fromLatin1(helpRules::noHelpText));
}

void VeskWindow::helpContentsClicked()
{
    // The help contents window answers the command where help is installed.
    if (GUIBuilder::namedObject(QStringLiteral("HelpContentsWindow")) && helpRules::helpInstalled())
        return;
    askWindowQuestion(this, WindowQuestion::Information, QStringLiteral("Help"),
                      QString::fromLatin1(helpRules::noHelpText),
                      VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
}

// Two passes from the focus widget outwards: the nearest ContextHelp answers first, and only
// without one do object names count. With the home page in "/opt/html", a widget "#find" inside
// "$dialogs" leads to "/opt/html/dialogs.htm#find". If no name starts with "$", nothing happens.
void VeskWindow::helpHelpClicked()
{
    QWidget *focus = QApplication::focusWidget();
    for (QWidget *w = focus; w; w = w->parentWidget()) {
        if (auto *own = dynamic_cast<ContextHelp *>(w)) {
            // A widget that names a keyword leaves the display to the help contents; one that
            // returns none shows its help itself. Either way the search ends here.
            if (const std::optional<QString> keyword = own->helpKeyword()) {
                if (HelpContents *contents = uiHost()->helpContents())
                    contents->showHelpOnKeyword(*keyword);
            } else {
                own->help();
            }
            return;
        }
    }
    HelpContents *contents = uiHost()->helpContents();
    const QString home = contents ? contents->homeURL() : QString();
    const QString folder = home.isEmpty() ? installDir() + QStringLiteral("/html") : QFileInfo(home).absolutePath();
    QString anchor;
    for (QWidget *w = focus; w; w = w->parentWidget()) {
        const QString name = w->objectName();
        // The innermost "#" name wins, and only those met up to the first "$" name count, because
        // that one ends the walk.
        if (name.startsWith(QLatin1Char('#')) && anchor.isEmpty())
            anchor = name;
        if (name.startsWith(QLatin1Char('$'))) {
            showHelpURL(folder + QLatin1Char('/') + name.mid(1) + QStringLiteral(".htm") + anchor, QStringList());
            return;
        }
    }
}

// ---- text size

void VeskWindow::setWebBrowserTextSize(int size)
{
    // Stored even without a window, since helpWindow applies it to the next one made.
    d->m_webBrowserTextSize = size;
    if (HelpPageView *view = d->existingHelpWindow())
        view->setHelpTextSize(size);
    static const struct
    {
        int size;
        const char *action;
    } sizes[] = {{6, "WebBrowserSmallestTextSize"}, {7, "WebBrowserSmallerTextSize"}, {8, "WebBrowserMediumTextSize"},
                 {10, "WebBrowserLargerTextSize"}, {12, "WebBrowserLargestTextSize"}};
    // Marks the menu entry of the new size. A size outside the five, such as 9, leaves the marks
    // as they were.
    for (const auto &entry : sizes)
        if (entry.size == size)
            if (QAction *action = actionNamed(entry.action); action && action->isCheckable())
                action->setChecked(true);
}

// The menu sizes form a ring: increasing from 8 gives 10, 12 and then 6, and decreasing from 6
// gives 12. Sizes 9 and 11 step to a neighbouring or smaller menu size.
int nextTextSize(int size, int step)
{
    // (size, increase, decrease); any other size steps to 10 or 7.
    static const int steps[][3] = {{6, 7, 12}, {7, 8, 6}, {8, 10, 7}, {9, 10, 7}, {10, 12, 8}, {11, 12, 7}, {12, 6, 10}};
    for (const auto &row : steps)
        if (row[0] == size)
            return step > 0 ? row[1] : row[2];
    return step > 0 ? 10 : 7;
}

void VeskWindow::webBrowserIncreaseTextSize() { setWebBrowserTextSize(nextTextSize(d->m_webBrowserTextSize, 1)); }
void VeskWindow::webBrowserDecreaseTextSize() { setWebBrowserTextSize(nextTextSize(d->m_webBrowserTextSize, -1)); }
void VeskWindow::webBrowserSmallestTextSize() { setWebBrowserTextSize(6); }
void VeskWindow::webBrowserSmallerTextSize() { setWebBrowserTextSize(7); }
void VeskWindow::webBrowserMediumTextSize() { setWebBrowserTextSize(8); }
void VeskWindow::webBrowserLargerTextSize() { setWebBrowserTextSize(10); }
void VeskWindow::webBrowserLargestTextSize() { setWebBrowserTextSize(12); }

// ---- external browser, redirects, mail

void VeskWindow::externalBrowserShowURL(const QString &url)
{
    if (url.isEmpty())
        return;
    const QString address = externalBrowserAddress(url);
    // Trimmed so that a setting of blanks counts as not set and the desktop opens the address.
    const QString command = settingValue(EnvironmentSetting::ExternalWebBrowser).trimmed();
    if (command.isEmpty()) {
        openUrl(address);
        return;
    }
    // The user's own command line; the address is one argument of its own and meets no shell.
    QStringList arguments = QProcess::splitCommand(command);
    // Taking the program off the front leaves its options in the list, and the address goes behind
    // them. Quotes are honoured by the split, so a program path with spaces stays whole.
    const QString program = arguments.isEmpty() ? command : arguments.takeFirst();
    arguments << address;
    // Reports only a failure to start; what the program does afterwards is not followed.
    if (!QProcess::startDetached(program, arguments))
        askWindowQuestion(
            this, WindowQuestion::Warning, QStringLiteral("Warning"),
            QStringLiteral("<p>Cannot start external web browser.</p><p>You can select the external web browser command "
                           "line by clicking <b>Tools > Options</b> and setting the <b>Environment > Web Browser "
                           "Options > External Web Browser</b> environment option.</p>"),
            VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
}

// Takes precedence over the environment variable and the built-in address; setting an empty string
// brings those back.
void setRedirectEndpoint(const QString &endpoint)
{
    s_redirectEndpoint = endpoint;
}

// Key "faq" on platform "Linux" with version "1.2.3" ends in "/redirect.php?faq_linux_1_2_3". The
// endpoint is joined as it is, so it should not end in a slash.
QString redirectAddress(const QString &key)
{
    QString endpoint = s_redirectEndpoint;
    if (endpoint.isEmpty())
        endpoint = qEnvironmentVariable("KESTRUN_REDIRECT_ENDPOINT", QStringLiteral("https://www.kestrun.example"));
    QString version = QString::fromLatin1(productVersion());
    version.replace(QLatin1Char('.'), QLatin1Char('_'));
    return endpoint + QStringLiteral("/redirect.php?") + key + QLatin1Char('_') +
           QString::fromLatin1(platformName()).toLower() + QLatin1Char('_') + version;
}

void VeskWindow::externalBrowserShowRedirect(const QString &key)
{
    externalBrowserShowURL(redirectAddress(key));
}

void VeskWindow::helpFAQClicked() { externalBrowserShowRedirect(QStringLiteral("faq")); }
void VeskWindow::helpSupportClicked() { externalBrowserShowRedirect(QStringLiteral("support")); }
void VeskWindow::downloadPackages() { externalBrowserShowRedirect(QStringLiteral("packages")); }

// The leading "::" in the body is needed: without it the name would mean this method, which would
// call itself without end.
void VeskWindow::sendMail(const QString &address, const QString &subject, const QString &body)
{
    ::sendMail(address, subject, body);
}

// ---- PDF documents

PdfDocumentView *VeskWindow::pdfViewer(const QString &fileName)
{
    PdfDocumentView *found = nullptr;
    // An open viewer is reused when its file name is the same text; if several match, the last one
    // found is taken.
    for (PdfDocumentView *viewer : findChildren<PdfDocumentView *>())
        if (viewer->fileName() == fileName)
            found = viewer;
    if (found)
        return found;
    const HelpWindowMakers &makers = helpWindowMakers();
    PdfDocumentView *viewer = makers.pdfViewer ? makers.pdfViewer(this) : nullptr;
    if (!viewer)
        return nullptr;
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    // The file is opened before the viewer joins the window, and callers set the page or
    // destination on the returned viewer after that.
    viewer->openFile(fileName);
    addWindow(viewer);
    return viewer;
}

// The page is chosen before the viewer is brought forward. Without a PDF viewer the call does
// nothing.
void VeskWindow::showPDFPage(const QString &file, int page)
{
    if (PdfDocumentView *viewer = pdfViewer(file)) {
        viewer->setCurrentPage(page);
        focusWindow(viewer);
    }
}

void VeskWindow::showPDFDest(const QString &file, const QString &destination)
{
    if (PdfDocumentView *viewer = pdfViewer(file)) {
        viewer->setNamedDest(destination);
        focusWindow(viewer);
    }
}

// Without help contents the list is empty, so callers can loop over it without a test.
QList<QPair<QString, QString>> VeskWindow::helpQuickLinks() const
{
    HelpContents *contents = uiHost()->helpContents();
    return contents ? contents->quickLinks() : QList<QPair<QString, QString>>();
}
