/*
 * Shows one of several pages at a time, chosen by a column of buttons on the left. addPage ties a
 * name to a button and the button to a page; a click reads the name back from the button's text
 * and goes through showPage, the same way as a call from code. Pages that implement
 * WidgetInitializer are set up only when first shown, which keeps opening the dialog cheap.
 */
#include "ui/dialogs/PageDialog.h"

#include "ui/settings/widgets/WidgetInitializer.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

PageDialog::PageDialog(QWidget *parent, const char *name, bool modal, const char *geometryName,
                       const QSize &defaultSize, Qt::WindowFlags flags)
    : VeskDialog(parent, name, modal, geometryName, defaultSize, flags)
{
    setMinimumSize(600, 430);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(7, 7, 7, 7);
    outer->setSpacing(6);

    auto *top = new QHBoxLayout;
    top->setSpacing(15);
    top->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(top);

    m_buttonFrame = new QFrame(this);
    m_buttonFrame->setFrameShape(QFrame::Panel);
    m_buttonFrame->setFrameShadow(QFrame::Sunken);
    // A plain child widget does not paint its own background, so without this the lighter Window
    // colour set below would not show.
    m_buttonFrame->setAutoFillBackground(true);
    QPalette framePalette = m_buttonFrame->palette();
    framePalette.setColor(QPalette::Window, framePalette.color(QPalette::Midlight));
    m_buttonFrame->setPalette(framePalette);
    m_buttonLayout = new QVBoxLayout(m_buttonFrame);
    m_buttonLayout->setContentsMargins(2, 2, 2, 2);
    m_buttonLayout->setAlignment(Qt::AlignTop);

    m_stack = new QStackedWidget(this);
    m_stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    top->addWidget(m_buttonFrame, 0);
    top->addWidget(m_stack, 0);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    bottom->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(bottom);
    bottom->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    connect(m_ok, &QPushButton::clicked, this, &PageDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &PageDialog::reject);
}

PageDialog::~PageDialog() = default;

// A name that is already taken is ignored, and the page passed with it is not added. The name must
// have no outer or doubled spaces, because showPage looks it up in simplified form. A null page is
// accepted and gives a button without a page.
void PageDialog::addPage(const QString &name, QWidget *page)
{
    if (m_buttons.contains(name))
        return;
    auto *button = new QToolButton(m_buttonFrame);
    button->setText(QStringLiteral("  ") + name + QStringLiteral("  "));
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    button->setPalette(m_buttonFrame->palette());
    m_buttonLayout->addWidget(button, 0);
    m_buttons.insert(name, button);
    m_pages.insert(button, page);
    // The same page may be registered under several names but enters the stack only once.
    if (page && m_stack->indexOf(page) < 0)
        m_stack->addWidget(page);
    connect(button, &QToolButton::clicked, this, &PageDialog::buttonClicked);
}

void PageDialog::showPage(const QString &name)
{
    // A click has already toggled the checkable button. Unchecking the old one and checking the
    // new one below keeps the current button pressed even when it is clicked again.
    if (m_currentButton)
        m_currentButton->setChecked(false);
    const QString simplified = name.simplified();
    QToolButton *button = m_buttons.value(simplified);
    if (!button)
        return;
    button->setChecked(true);
    QWidget *page = m_pages.value(button);
    // The cast gives null for a null page and for pages that need no delayed setup.
    if (auto *initializer = dynamic_cast<WidgetInitializer *>(page)) {
        if (!initializer->isInitialised()) {
            // Marked before initialize() runs, so a showPage call made from inside it does not
            // start the setup a second time.
            initializer->setInitialised(true);
            initializer->initialize();
        }
    }
    if (page)
        m_stack->setCurrentWidget(page);
    m_currentButton = button;
    m_currentName = simplified;
}

// The stack makes the first added page current by itself, so this can return a page that showPage
// has not yet initialized. It is null while there are no pages.
QWidget *PageDialog::currentPage() const
{
    return m_stack->currentWidget();
}

void PageDialog::buttonClicked()
{
    // The button text is the name padded with two spaces on each side, "  Fonts  " for "Fonts";
    // showPage removes the padding. A direct call has no sender and does nothing.
    if (auto *button = qobject_cast<QToolButton *>(sender()))
        showPage(button->text());
}
