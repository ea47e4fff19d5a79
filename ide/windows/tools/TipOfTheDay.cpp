/*
 * Keeps a list of tips in memory and shows one of them as HTML in a borderless text browser beside
 * a bulb picture. Each change of tip ends in showTip, which settles the index, stores it in the
 * environment settings and renders html() into the browser. A click on the link in that HTML comes
 * back through the browser's doSetSource to nextTip, the same slot the menu action uses. The
 * constructor fills the list but displays no tip, so the text stays empty until showTip is called.
 */
#include "ide/windows/tools/TipOfTheDay.h"

#include "foundation/ProductIdentity.h"
#include "ide/windows/toolcore/TipRotation.h"
#include "ide/windows/tools/ToolSettings.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/settings/widgets/PropertyAction.h"
#include "ui/widgets/VeskAction.h"
#include "ui/widgets/VeskPopupMenu.h"

#include <QContextMenuEvent>
#include <QDate>
#include <QHBoxLayout>

namespace {


// Tips 1 to 14, in the order the table keeps them.
const char *const tipTexts[] = {
    "Tips can be switched off with <b>Permanently Disable Tips</b> in the context menu of this window.",
    "A right click on the status bar chooses which panes it shows.",
    "<b>Ctrl+F2</b> sets a bookmark on the current line in the source and binary editors.",
    "<b>F2</b> and <b>Shift+F2</b> move to the next and the previous bookmark.",
    "You can have multiple projects in a solution.",
    "<b>Ctrl+Tab</b> and <b>Ctrl+Shift+Tab</b> cycle through the open editors.",
    "<b>F3</b> repeats the last find in the source and binary editors.",
    "<b>Home</b> and <b>End</b> move to the start and the end of a line.",
    "<b>Shift+F5</b> stops debugging.",
    "A right click on the target pane of the status bar connects, disconnects and resets the target.",
    "A docked window hides with the context menu of its tab or with <b>Shift+Esc</b>.",
    "<b>F4</b> and <b>Shift+F4</b> move to the next and the previous build error or find-in-files "
    "location.",
    "Templates expand as you type once automatic template expansion is on in the text editor options."
    "<p><b>Ctrl+J</b> expands a template at once.",
    "The IDE itself is written in C++, its windows drawn with a cross-platform toolkit and its code built "
    "with the GNU tool chain.",
};

} // namespace

PrivateTextBrowser::PrivateTextBrowser(QWidget *parent) : QTextBrowser(parent)
{
    // With the margins of the viewport, the document and the widget all at zero, the only space
    // around the text is what the window's own layout leaves.
    setViewportMargins(0, 0, 0, 0);
    document()->setDocumentMargin(0);
    setContentsMargins(0, 0, 0, 0);
    // Link clicks must stay enabled, because a clicked link reaches doSetSource only through the
    // browser's own navigation. External links are not passed on to the desktop's browser.
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

void PrivateTextBrowser::doSetSource(const QUrl &url, QTextDocument::ResourceType type)
{
    // The string is the href written by TipOfTheDay::html(), so the two must change together. It
    // names no document.
    if (url.toString() == QLatin1String("nextTip")) {
        if (auto *tip = qobject_cast<TipOfTheDay *>(parentWidget()))
            tip->nextTip();
        // Returning here keeps the toolkit from trying to load "nextTip" as a page, which would
        // replace the tip just shown.
        return;
    }
    QTextBrowser::doSetSource(url, type);
}

void PrivateTextBrowser::contextMenuEvent(QContextMenuEvent *event)
{
    // Left to the window, whose menu opens over the tip text as well.
    event->ignore();
}

// Builds the picture, the browser, the four menu actions and the tip list. The browser must be a
// direct child of this window, since its link handler finds the window through parentWidget().
TipOfTheDay::TipOfTheDay(QWidget *parent) : VeskLabel(parent), m_browser(nullptr)
{
    setFont(QFont(QStringLiteral("Verdana"), 8));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setMargin(0);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *picture = new QLabel(this);
    picture->setMargin(4);
    picture->setPixmap(*iconTipBulb());
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    picture->setBackgroundRole(QPalette::Base);
    layout->addWidget(picture);
    m_browser = new PrivateTextBrowser(this);
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_browser, 1);
    // Focus given to the window goes on to the browser, so the keyboard works on the tip text.
    setFocusProxy(m_browser);

    m_next = new VeskAction(QStringLiteral("Next Tip"), QIcon(*iconNextTip()), QStringLiteral("Ne&xt Tip"),
                            QKeySequence(), this, "TipOfTheDayNextTip");
    m_next->setStatusTip(QStringLiteral("Displays the next tip."));
    m_next->setWhatsThis(QStringLiteral("<b>Next&nbsp;Tip</b><p>Displays the next tip."));
    connect(m_next, &VeskAction::activated, this, &TipOfTheDay::nextTip);
    m_previous = new VeskAction(QStringLiteral("Previous Tip"), QIcon(*iconPreviousTip()),
                                QStringLiteral("Pre&vious Tip"), QKeySequence(), this, "TipOfTheDayPrevTip");
    m_previous->setStatusTip(QStringLiteral("Displays the previous tip."));
    m_previous->setWhatsThis(QStringLiteral("<b>Previous&nbsp;Tip</b><p>Displays the previous tip."));
    connect(m_previous, &VeskAction::activated, this, &TipOfTheDay::prevTip);
    // This is the same setting that permanentlyDisableTips switches off.
    EnvironmentPropertyValue *atStartup = toolSetting(EnvironmentSetting::TipOfTheDayShowAtStartup);
    m_showAtStartup = new PropertyAction(atStartup, QStringLiteral("Show Tips at Startup"), QIcon(),
                                         QStringLiteral("Show &Tips at Startup"), QKeySequence(), this,
                                         "TipOfTheDayShowAtStartup");
    m_showAtStartup->setToolTip(QStringLiteral("Show Tips at Startip"));
    m_showAtStartup->setWhatsThis(QStringLiteral("<b>Show&nbsp;Tips&nbsp;at&nbsp;Startup</b><p>")
                                  + QStringLiteral("Show a new tip each day when the program is run."));
    m_disable = new VeskAction(QStringLiteral("Permanently Disable Tips"), QStringLiteral("&Permanently Disable Tips"),
                               QKeySequence(), this, "TipOfTheDayPermanentDisable");
    m_disable->setStatusTip(QStringLiteral("Hides the Tip of the Day window and disables tips on startup."));
    m_disable->setWhatsThis(QStringLiteral("<b>Permanently&nbsp;Disable&nbsp;Tips</b><p>Hides the Tip of the Day "
                                           "window and disables tips on startup."));
    connect(m_disable, &VeskAction::activated, this, &TipOfTheDay::permanentlyDisableTips);

    // The greeting takes index 0, which moves each table entry up by one: tipTexts[0] becomes tip
    // 1 and tipTexts[13] becomes tip 14, giving 15 entries in all. A tip inserted in the middle of
    // the table shifts the meaning of stored indexes.
    m_tips << QStringLiteral("This is your first day using <b>") + QString::fromUtf8(productName())
                  + QStringLiteral("</b>.  We hope you enjoy it, and thanks for choosing us!");
    for (const char *tip : tipTexts)
        m_tips << QString::fromUtf8(tip);
}

void TipOfTheDay::showTip(int index)
{
    // The index is settled before anything else, because both the stored value and html() use
    // m_current rather than the argument.
    m_current = TipRotation::shown(index, int(m_tips.size()));
    // Without the setting the tip is still shown, but its index is not remembered.
    if (EnvironmentPropertyValue *value = toolSetting(EnvironmentSetting::TipOfTheDayIndex))
        value->setValue(m_current);
    m_browser->setHtml(html());
}

// The tip goes into the table cell as markup, without escaping, so its bold and paragraph tags
// work and a literal angle bracket in a tip must be written as an entity. An index outside the
// list gives an empty tip text, since value() does not fail.
QString TipOfTheDay::html() const
{
    return QStringLiteral("<table border=\"0\" cellspacing=\"0\"><tr><td width=\"80%\"><B>Did you know...</B>"
                          "&nbsp;&nbsp;&nbsp;")
        + m_tips.value(m_current)
        + QStringLiteral("</td><td width=\"20%\"><p align=\"right\"><a href=\"nextTip\">Next tip</a></td></tr>"
                         "</table>");
}

// Static and fed only by its arguments, so a caller can work out the tip before any window exists.
int TipOfTheDay::indexForStart(const QString &storedDate, int storedIndex, const QDate &today)
{
    return TipRotation::forStart(storedDate, storedIndex, today);
}

// Steps from the tip now on display and passes the full list size, greeting included. Going
// through showTip means the new position is stored at each step.
void TipOfTheDay::nextTip()
{
    showTip(TipRotation::next(m_current, int(m_tips.size())));
}

void TipOfTheDay::prevTip()
{
    showTip(TipRotation::previous(m_current, int(m_tips.size())));
}

// Turns off the start-up setting first, so this happens even when there are no environment
// settings to hold the dock visibilities. The window is not hidden directly; only values change
// here. A workspace with no entry for this window is skipped.
void TipOfTheDay::permanentlyDisableTips()
{
    if (EnvironmentPropertyValue *atStartup = toolSetting(EnvironmentSetting::TipOfTheDayShowAtStartup))
        atStartup->setValue(false);
    if (!environmentSettings)
        return;
    // Editing, Debug and Full Screen; the main window hides the window on the change.
    for (int workspace : {1, 2, 4})
        if (PropertyValue *visible = environmentSettings->dockVisibilities(workspace).value(this, nullptr))
            visible->setValue(QStringLiteral("Hide"));
}

// Builds a new menu on each call around the window's own long-lived actions. The accelerators are
// cleared once all entries are in.
VeskPopupMenu *TipOfTheDay::contextMenu()
{
    auto *menu = new VeskPopupMenu(this);
    menu->addAction(m_next);
    menu->addAction(m_previous);
    menu->insertSeparator();
    menu->addAction(m_showAtStartup);
    menu->addAction(m_disable);
    menu->clearAccelerators();
    return menu;
}

void TipOfTheDay::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepting the event keeps it from travelling on to the parent widget, which could open a
    // second menu.
    event->accept();
    execOnce(contextMenu(), event->globalPos());
}
