#include "ide/windows/tools/TipOfTheDay.h"

#include "foundation/ProductIdentity.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"

#include <QDate>
#include <QHBoxLayout>
#include <QTextBrowser>

TipOfTheDay::TipOfTheDay(QWidget *parent) : VeskLabel(parent), m_browser(new QTextBrowser(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(2, 2, 2, 2);
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browser->setOpenLinks(false);
    layout->addWidget(m_browser);
    setFocusProxy(m_browser);
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        if (url.toString() == QLatin1String("nextTip"))
            nextTip();
    });
    m_tips = {
        QStringLiteral("This is your first day using <b>") + QString::fromUtf8(productName())
            + QStringLiteral("</b>.  We hope you enjoy it, and thanks for choosing us!"),
        QStringLiteral("Tips can be switched off with <b>Permanently Disable Tips</b> in the context menu of "
                       "this window."),
        QStringLiteral("A right click on the status bar chooses the items it shows."),
        QStringLiteral("<b>Ctrl+F2</b> sets a bookmark in the source and binary editors."),
        QStringLiteral("<b>F2</b> and <b>Shift+F2</b> move to the next and previous bookmark."),
        QStringLiteral("You can have multiple projects in a solution."),
        QStringLiteral("<b>Ctrl+Tab</b> and <b>Ctrl+Shift+Tab</b> cycle through the open editors."),
        QStringLiteral("<b>F3</b> repeats the last find in the source and binary editors."),
        QStringLiteral("<b>Home</b> and <b>End</b> move to the start and the end of a line."),
        QStringLiteral("<b>Shift+F5</b> stops debugging."),
        QStringLiteral("A right click on the target pane of the status bar manages the target connection."),
        QStringLiteral("A docked window is hidden with its tab's context menu or <b>Shift+Esc</b>."),
        QStringLiteral("<b>F4</b> and <b>Shift+F4</b> move to the next and previous build error or "
                       "find-in-files location."),
        QStringLiteral("Templates expand as you type once automatic expansion is on in the text editor "
                       "options.<p><b>Ctrl+J</b> expands a template at once."),
        QStringLiteral("The IDE itself is written in C++ and built with the GNU tool chain."),
    };
}

void TipOfTheDay::setTip(int index)
{
    m_current = index >= 0 && index < m_tips.size() ? index : 1;
    if (environmentSettings) {
        if (auto *value = environmentSettings->value(EnvironmentSetting::TipOfTheDayIndex))
            value->setValue(m_current);
    }
    m_browser->setHtml(html());
}

QString TipOfTheDay::html() const
{
    const QString tip = m_current < m_tips.size() ? m_tips.at(m_current)
                                                  : QStringLiteral("A rolling stone gathers no moss.");
    return QStringLiteral("<table border=\"0\" cellspacing=\"0\"><tr><td width=\"80%\"><B>Did you know...</B>"
                          "&nbsp;&nbsp;&nbsp;")
        + tip
        + QStringLiteral("</td><td width=\"20%\"><p align=\"right\"><a href=\"nextTip\">Next tip</a></td></tr>"
                         "</table>");
}

int TipOfTheDay::indexForStart(const QString &storedDate, int storedIndex, const QDate &today)
{
    if (storedDate.isEmpty())
        return 0;
    const QDate date = QDate::fromString(storedDate, Qt::ISODate);
    return date == today ? storedIndex : storedIndex + 1;
}

void TipOfTheDay::nextTip()
{
    setTip(m_current + 1);
}

void TipOfTheDay::prevTip()
{
    setTip(m_current == 1 ? int(m_tips.size()) - 1 : m_current - 1);
}
