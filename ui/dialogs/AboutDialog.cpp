#include "ui/dialogs/AboutDialog.h"

#include "foundation/ProductIdentity.h"
#include "ui/base/EmbeddedIcons.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The build time in the form "Dec 15 2026 23:10:54".
QString buildTime()
{
    return QString::fromLatin1(__DATE__).simplified() + QLatin1Char(' ') + QString::fromLatin1(__TIME__);
}

} // namespace

AboutLabel::AboutLabel(QWidget *parent) : VeskLabel(parent)
{
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(7);
    setFont(f);
    adjustSize();
}

QString AboutLabel::releaseLine()
{
    return QStringLiteral("Release ") + QString::fromLatin1(productVersion()) + QStringLiteral(" Build ") +
           QString::number(productBuildNumber()) + QStringLiteral(" (") + buildTime() + QLatin1Char(')');
}

QString AboutLabel::noticeLine()
{
    return QStringLiteral("Copyright (c) ") + QString::fromLatin1(companyName()) +
           QStringLiteral(". All rights reserved.");
}

void AboutLabel::paintEvent(QPaintEvent *event)
{
    VeskLabel::paintEvent(event);
    QPainter p(this);
    drawContents(&p);
}

void AboutLabel::drawContents(QPainter *painter)
{
    const QFontMetrics fm(font());
    painter->setFont(font());
    painter->setPen(Qt::white);
    painter->drawText(5, height() - 2 * fm.lineSpacing() + fm.ascent() - 5, releaseLine());
    painter->drawText(5, height() - fm.lineSpacing() + fm.ascent() - 5, noticeLine());
}

AboutDialog::AboutDialog(QWidget *parent, const char *name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags ? flags
                            : Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowContextHelpButtonHint)
{
    setObjectName(name ? QString::fromUtf8(name) : QStringLiteral("about-dialog"));
    setModal(modal);
    setWindowTitle(QStringLiteral("About ") + QString::fromLatin1(productName()));

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(5, 5, 5, 5);

    auto *tabs = new QTabWidget(this);
    tabs->setFocusPolicy(Qt::NoFocus);
    auto *page = new QFrame(tabs);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(4, 4, 4, 4);
    m_label = new AboutLabel(page);
    m_label->setFrameShape(QFrame::Box);
    m_label->setFrameShadow(QFrame::Plain);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setAutoFillBackground(true);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_label->setPalette(pal);
    m_label->setPixmap(*iconSplashPicture());
    pageLayout->addWidget(m_label);
    tabs->addTab(page, QStringLiteral("About"));
    layout->addWidget(tabs);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    auto *row = new QHBoxLayout;
    auto *notice = new QLabel(QString::fromLatin1(productName()) +
                                  QStringLiteral(" is a development suite for ARM microcontrollers. "
                                                 "Use of this program is subject to its licence."),
                              this);
    notice->setObjectName(QStringLiteral("about-notice"));
    QFont noticeFont(QStringLiteral("Tahoma"));
    noticeFont.setPointSize(7);
    notice->setFont(noticeFont);
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignCenter);
    row->addWidget(notice, 100);
    row->addSpacing(20);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("window-ok-button"));
    ok->setAutoDefault(true);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &AboutDialog::accept);
    row->addWidget(ok);
    layout->addLayout(row);
}
