#include "editors/codeedit/ClipboardRingWindow.h"

#include "ui/base/DisplayPixmap.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/widgets/VeskPopupMenu.h"
#include "ui/widgets/WindowHost.h"
#include "ui/widgets/VeskToolBar.h"

#include <QAction>
#include <QButtonGroup>
#include <QLayout>
#include <QPainter>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

ClipboardRingWindow *clipboardRingWindow = nullptr;

namespace {

QFont clipFont()
{
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

EnvironmentPropertyValue *settingValue(EnvironmentSetting setting)
{
    return environmentSettings ? environmentSettings->value(setting) : nullptr;
}

} // namespace

// ---- ClipboardToolButton

ClipboardToolButton::ClipboardToolButton(const QString &text, int id, QWidget *parent)
    : QToolButton(parent), m_text(text), m_id(id)
{
    setObjectName(QStringLiteral("clipboard-ring"));
    setAutoRaise(true);
    setCheckable(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setBackgroundRole(QPalette::Light);
    setFont(clipFont());
    setToolTip(text);
    const int lines = int(qMin<qsizetype>(shownLines().size(), 3));
    setFixedHeight(QFontMetrics(font()).lineSpacing() * lines + 4);
}

QStringList ClipboardToolButton::shownLines() const
{
    QStringList lines;
    for (const QString &line : m_text.split(QLatin1Char('\n'))) {
        if (line.isEmpty())
            continue;
        lines << line;
        if (lines.size() == 3)
            break;
    }
    return lines;
}

void ClipboardToolButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    QPainter p(this);
    p.drawPixmap(3, 2, *iconTextEditor());
    const QFontMetrics metrics(font());
    QWidget *viewport = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    const int width = (viewport ? viewport->width() : this->width()) - 45;
    const QStringList lines = shownLines();
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(24, i * metrics.lineSpacing() + metrics.ascent() + 1,
                   elideText(lines.at(i).simplified(), metrics, width));
}

// ---- ClipboardScrollView

ClipboardScrollView::ClipboardScrollView(QWidget *parent) : QScrollArea(parent)
{
    setBackgroundRole(QPalette::Light);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWidgetResizable(true);
    viewport()->setBackgroundRole(QPalette::Light);
}

void ClipboardScrollView::paintEvent(QPaintEvent *)
{
    // The plain box in the mid colour, over the whole frame.
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::Mid), lineWidth()));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- ClipboardRingWindow

ClipboardRingWindow::ClipboardRingWindow(QWidget *parent)
    : QWidget(parent), m_toolBar(new QToolBar(QStringLiteral("Clipboard Ring Toolbar"), this)),
      m_scroll(new ClipboardScrollView(this)), m_group(new QWidget), m_groupLayout(new QVBoxLayout(m_group)),
      m_exclusive(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("$ide_clipboard_ring"));
    setWindowTitle(QStringLiteral("Clipboard Ring"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_group->setBackgroundRole(QPalette::Light);
    m_group->setAutoFillBackground(true);
    m_groupLayout->setContentsMargins(2, 2, 2, 2);
    m_groupLayout->setSpacing(4);
    m_groupLayout->addStretch(1);
    m_exclusive->setExclusive(true);
    m_scroll->setWidget(m_group);

    setUpWindowToolBar(m_toolBar, QStringLiteral("clipboard-ring-tool-bar"));
    // The edit actions of the IDE are children of the main window.
    const QWidget *main = parent ? parent->window() : windowHost()->mainWidget();
    for (const char *name : {"EditPasteAll", "EditClearClipboardRing"})
        if (QAction *action = main ? main->findChild<QAction *>(QString::fromLatin1(name)) : nullptr)
            m_toolBar->addAction(action);
    layout->addWidget(m_toolBar, 0);
    layout->addWidget(m_scroll, 100);
    m_group->show();

    // What an earlier run stored is taken and wiped; it comes back only while saving is on.
    EnvironmentPropertyValue *contents = settingValue(EnvironmentSetting::ClipboardRingContents);
    const QStringList stored = contents ? contents->stringListValue() : QStringList();
    if (contents)
        contents->setValue(QStringList());
    EnvironmentPropertyValue *save = settingValue(EnvironmentSetting::ClipboardRingSave);
    if (save && save->boolValue())
        for (const QString &text : stored)
            addClipboardItem(text);
    if (save)
        connect(save, &EnvironmentPropertyValue::changed, this, &ClipboardRingWindow::store);

    setFocusProxy(m_group);
    if (!clipboardRingWindow)
        clipboardRingWindow = this;
}

ClipboardRingWindow::~ClipboardRingWindow()
{
    // The items go before the members their signals reach.
    const QList<ClipboardToolButton *> buttons = m_buttons.values();
    m_buttons.clear();
    for (ClipboardToolButton *button : buttons) {
        disconnect(button, nullptr, this, nullptr);
        delete button;
    }
    if (clipboardRingWindow == this)
        clipboardRingWindow = nullptr;
}

void ClipboardRingWindow::store()
{
    EnvironmentPropertyValue *contents = settingValue(EnvironmentSetting::ClipboardRingContents);
    EnvironmentPropertyValue *save = settingValue(EnvironmentSetting::ClipboardRingSave);
    if (!contents)
        return;
    const QStringList texts = save && save->boolValue() ? m_ring.contents() : QStringList();
    if (contents->stringListValue(true) != texts)
        contents->setValue(texts);
}

void ClipboardRingWindow::addClipboardItem(const QString &text)
{
    if (!m_ring.accepts(text))
        return;
    EnvironmentPropertyValue *maximum = settingValue(EnvironmentSetting::ClipboardRingMaxEntries);
    const int maxEntries = maximum ? maximum->intValue() : 12;
    for (int id : m_ring.add(text, maxEntries))
        delete m_buttons.take(id);
    store();

    const int id = m_ring.lastId();
    auto *button = new ClipboardToolButton(text, id, m_group);
    auto *menu = new VeskPopupMenu(button);
    auto *paste = new QAction(QIcon(*iconPaste()), QStringLiteral("&Paste"), button);
    paste->setStatusTip(QStringLiteral("Pastes the item into the active document."));
    paste->setWhatsThis(QStringLiteral("<b>Paste&nbsp</b><p>Copies the contents of the clipboard ring item to the "
                                       "insertion point and removes any selection."));
    auto *remove = new QAction(QIcon(*iconDelete()), QStringLiteral("&Delete"), button);
    remove->setStatusTip(QStringLiteral("Removes the item from the clipboard ring."));
    remove->setWhatsThis(QStringLiteral("<b>Delete</b><p>Removes the item from the clipboard ring."));
    menu->addAction(paste);
    menu->addAction(remove);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    m_exclusive->addButton(button);
    m_buttons.insert(id, button);
    m_groupLayout->insertWidget(0, button);
    button->setChecked(true);
    button->show();
    connect(remove, &QAction::triggered, this, &ClipboardRingWindow::fragmentDelete);
    connect(paste, &QAction::triggered, this, &ClipboardRingWindow::fragmentPaste);
    connect(button, &QToolButton::toggled, this, [this, id](bool on) {
        if (on)
            m_ring.select(id);
    });
    connect(button, &QObject::destroyed, this, [this, id] { m_buttons.remove(id); });
}

void ClipboardRingWindow::clearRing()
{
    // (each button takes itself out of the map as it goes: the map is emptied first)
    const QList<ClipboardToolButton *> buttons = m_buttons.values();
    m_buttons.clear();
    qDeleteAll(buttons);
    m_ring.clear();
    store();
}

void ClipboardRingWindow::fragmentPaste()
{
    if (auto *button = qobject_cast<ClipboardToolButton *>(sender() ? sender()->parent() : nullptr))
        emit pasteText(button->clipText());
}

void ClipboardRingWindow::fragmentDelete()
{
    auto *button = qobject_cast<ClipboardToolButton *>(sender() ? sender()->parent() : nullptr);
    if (!button)
        return;
    m_ring.remove(button->id());
    m_exclusive->removeButton(button);
    m_buttons.remove(button->id());
    button->deleteLater();
}

void ClipboardRingWindow::selectButton(int id)
{
    if (ClipboardToolButton *button = m_buttons.value(id))
        button->setChecked(true);
}

QString ClipboardRingWindow::allItemsText() const
{
    return m_ring.allItemsText();
}

QString ClipboardRingWindow::currentItemText() const
{
    return m_ring.currentItemText();
}

void ClipboardRingWindow::selectPreviousItem()
{
    m_ring.selectPreviousItem();
    selectButton(m_ring.selectedId());
}

QStringList ClipboardRingWindow::clips() const
{
    QStringList texts;
    for (const ClipboardRing::Entry &entry : m_ring.entries())
        if (!entry.deleted)
            texts << entry.text;
    return texts;
}

QList<ClipboardToolButton *> ClipboardRingWindow::items() const
{
    QList<ClipboardToolButton *> list;
    for (int i = 0; i < m_groupLayout->count(); ++i)
        if (auto *button = qobject_cast<ClipboardToolButton *>(m_groupLayout->itemAt(i)->widget()))
            list << button;
    return list;
}
