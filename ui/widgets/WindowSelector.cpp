#include "ui/widgets/WindowSelector.h"

#include "ui/base/DisplayText.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/widgets/StyleColors.h"
#include "ui/widgets/WindowHost.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *makeButton(QWidget *parent, QWidget *window, const QPixmap &pixmap)
{
    auto *button = new QToolButton(parent);
    button->setText(window->windowTitle());
    if (!pixmap.isNull())
        button->setIcon(QIcon(pixmap));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setBackgroundRole(QPalette::Midlight);
    return button;
}

QPixmap windowPixmap(QWidget *window)
{
    if (!window->testAttribute(Qt::WA_SetWindowIcon))
        return QPixmap();
    return window->windowIcon().pixmap(16, 16);
}

} // namespace

WindowSelector::WindowSelector(QWidget *parent, const char *name, int step)
    : VeskFrame(parent, name, Qt::Popup | Qt::FramelessWindowHint)
{
    setWindowModality(Qt::ApplicationModal);
    setMinimumSize(400, 200);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setBackgroundRole(QPalette::Midlight);
    setAutoFillBackground(true);
    setFrameColor(StyleColors::highlightBorderColor());

    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(10, 10, 10, 10);
    top->setSpacing(0);
    top->addSpacing(3);
    auto *row = new QHBoxLayout;
    top->addLayout(row);
    top->addSpacing(10);

    auto column = [this, row](const QString &heading, QGridLayout *&grid, QFont &headingFont, bool first) {
        auto *col = new QVBoxLayout;
        col->setSpacing(0);
        auto *label = new QLabel(heading, this);
        label->setBackgroundRole(QPalette::Midlight);
        if (first) {
            headingFont = label->font();
            headingFont.setWeight(QFont::Bold);
        }
        label->setFont(headingFont);
        col->addWidget(label);
        col->addSpacing(8);
        grid = new QGridLayout;
        grid->setSpacing(0);
        col->addLayout(grid);
        col->addStretch(100);
        row->addLayout(col);
    };
    QFont headingFont;
    QGridLayout *toolGrid = nullptr;
    QGridLayout *documentGrid = nullptr;
    column(tr("Active Tool Windows"), toolGrid, headingFont, true);
    row->addSpacing(10);
    column(tr("Active Documents"), documentGrid, headingFont, false);

    auto *info = new VeskFrame(this);
    info->setFrameStyle(QFrame::Box | QFrame::Plain);
    info->setFrameColor(StyleColors::highlightBorderColor());
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->setContentsMargins(15, 15, 15, 15);
    infoLayout->setSpacing(8);
    m_titleLabel = new QLabel(info);
    QFont bold = m_titleLabel->font();
    bold.setWeight(QFont::Bold);
    m_titleLabel->setFont(bold);
    m_typeLabel = new QLabel(info);
    m_pathLabel = new QLabel(info);
    infoLayout->addWidget(m_titleLabel);
    infoLayout->addWidget(m_typeLabel);
    infoLayout->addWidget(m_pathLabel);
    top->addWidget(info);
    top->addStretch(100);

    WindowHost *host = windowHost();
    const QList<QWidget *> tools = host->visibleToolWindows();
    for (int i = 0; i < tools.size(); ++i) {
        QToolButton *button = makeButton(this, tools.at(i), windowPixmap(tools.at(i)));
        connect(button, &QToolButton::clicked, this, &WindowSelector::switchFocus);
        toolGrid->addWidget(button, i % 15, i / 15);
        m_buttonWindows.insert(button, tools.at(i));
    }
    m_currentIndex = -1;
    QWidget *active = host->activeEdit(1);
    const QList<QWidget *> documents = host->documentWindows();
    for (int i = 0; i < documents.size(); ++i) {
        QWidget *doc = documents.at(i);
        QPixmap pixmap = windowPixmap(doc);
        if (pixmap.isNull())
            pixmap = *iconDocument();
        QToolButton *button = makeButton(this, doc, pixmap);
        button->setCheckable(true);
        if (doc == active)
            m_currentIndex = i;
        connect(button, &QToolButton::clicked, this, &WindowSelector::switchFocus);
        documentGrid->addWidget(button, i % 15, i / 15);
        m_documentButtons.push_back(button);
        m_buttonWindows.insert(button, doc);
    }
    if (!m_documentButtons.empty()) {
        const unsigned n = unsigned(m_documentButtons.size());
        m_currentIndex = int((n + unsigned(m_currentIndex) + unsigned(step)) % n);
        m_documentButtons[m_currentIndex]->setChecked(true);
    }
    updateInfoFrame();
}

WindowSelector::~WindowSelector() = default;

QList<QToolButton *> WindowSelector::toolWindowButtons() const
{
    QList<QToolButton *> result;
    for (auto it = m_buttonWindows.cbegin(); it != m_buttonWindows.cend(); ++it)
        if (std::find(m_documentButtons.begin(), m_documentButtons.end(), it.key()) == m_documentButtons.end())
            result.append(it.key());
    return result;
}

void WindowSelector::exec()
{
    const bool deleteOnClose = testAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_DeleteOnClose, false);
    show();
    QEventLoop loop;
    m_loop = &loop;
    m_inLoop = true;
    loop.exec();
    m_loop = nullptr;
    if (deleteOnClose)
        deleteLater();
}

void WindowSelector::hide()
{
    setVisible(false);
}

void WindowSelector::setVisible(bool visible)
{
    if (!visible && m_inLoop) {
        m_inLoop = false;
        if (m_loop)
            m_loop->quit();
    }
    VeskFrame::setVisible(visible);
}

void WindowSelector::centreOnParent()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const QRect g = parent->geometry();
    move((g.left() + g.right()) / 2 - width() / 2, (g.top() + g.bottom()) / 2 - height() / 2);
}

void WindowSelector::showEvent(QShowEvent *event)
{
    adjustSize();
    centreOnParent();
    VeskFrame::showEvent(event);
}

void WindowSelector::keyPressEvent(QKeyEvent *event)
{
    if (m_currentIndex < 0)
        return;
    const int n = int(m_documentButtons.size());
    if (event->key() == Qt::Key_Tab) {
        m_documentButtons[m_currentIndex]->setChecked(false);
        m_currentIndex = (m_currentIndex + 1) % n;
        m_documentButtons[m_currentIndex]->setChecked(true);
    } else if (event->key() == Qt::Key_Backtab) {
        m_documentButtons[m_currentIndex]->setChecked(false);
        m_currentIndex = (n + m_currentIndex - 1) % n;
        m_documentButtons[m_currentIndex]->setChecked(true);
    }
    updateInfoFrame();
}

void WindowSelector::keyReleaseEvent(QKeyEvent *event)
{
    // modifiers() is the state after the event, also for the release of a modifier key itself.
    if (event->modifiers() & Qt::ControlModifier)
        return;
    hide();
    if (m_currentIndex >= 0)
        if (QWidget *w = m_buttonWindows.value(m_documentButtons[m_currentIndex]))
            windowHost()->focusWindow(w);
}

void WindowSelector::switchFocus()
{
    auto *button = qobject_cast<QToolButton *>(sender());
    QWidget *w = button ? m_buttonWindows.value(button) : nullptr;
    if (!w)
        return;
    hide();
    windowHost()->focusWindow(w);
}

QString WindowSelector::fileKindText(const QString &fileName, const QStringList &kinds)
{
    const QString extension = QFileInfo(fileName).suffix();
    QString kind;
    int best = 999;
    for (const QString &entry : kinds) {
        const int bar = entry.indexOf(QLatin1Char('|'));
        if (bar < 0)
            continue;
        const QStringList extensions = entry.mid(bar + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (extensions.contains(extension) && extensions.size() < best) {
            kind = entry.left(bar).replace(QLatin1String(" Files"), QLatin1String(" File"));
            best = int(extensions.size());
        }
    }
    if (kind.isEmpty())
        kind = QStringLiteral(".%1 File").arg(extension);
    return kind;
}

void WindowSelector::updateInfoFrame()
{
    if (m_currentIndex < 0)
        return;
    QWidget *w = m_buttonWindows.value(m_documentButtons[m_currentIndex]);
    if (!w)
        return;
    m_titleLabel->setText(w->windowTitle());
    const QString path = windowHost()->editorFilePath(w);
    if (path.isEmpty()) {
        m_pathLabel->setText(QString());
        m_typeLabel->setText(QString());
        return;
    }
    m_pathLabel->setText(shortenPath(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), 40));
    m_typeLabel->setText(fileKindText(path, windowHost()->fileKinds()));
}
