#include "ide/windows/debug/QuickWatchDialog.h"

#include "ide/windows/base/DebugSessionInterface.h"
#include "ide/windows/debug/DebugWindowSupport.h"
#include "ide/windows/debug/WatchWindow.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

QuickWatchDialog::QuickWatchDialog(QWidget *parent, const QString &file, int line)
    : QDialog(parent), m_file(file), m_line(line), m_expression(new QLineEdit(this)), m_value(new QTreeWidget(this))
{
    setWindowTitle(QStringLiteral("Quick Watch"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(m_expression, 1);
    auto *recalculate = new QPushButton(QStringLiteral("&Recalculate"), this);
    auto *add = new QPushButton(QStringLiteral("&Add Watch"), this);
    row->addWidget(recalculate);
    row->addWidget(add);
    layout->addLayout(row);
    m_value->setColumnCount(2);
    m_value->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    m_value->setRootIsDecorated(false);
    layout->addWidget(m_value);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(recalculate, &QPushButton::clicked, this, &QuickWatchDialog::evaluate);
    connect(add, &QPushButton::clicked, this, &QuickWatchDialog::addWatch);
    connect(m_expression, &QLineEdit::returnPressed, this, &QuickWatchDialog::evaluate);
    resize(420, 240);
}

void QuickWatchDialog::setExpression(const QString &text)
{
    if (text.isEmpty())
        return;
    m_expression->setText(text);
    evaluate();
}

QString QuickWatchDialog::expression() const
{
    return m_expression->text();
}

QString QuickWatchDialog::valueText() const
{
    QTreeWidgetItem *item = m_value->topLevelItem(0);
    return item ? item->text(1) : QString();
}

void QuickWatchDialog::evaluate()
{
    m_value->clear();
    const QString text = expression().trimmed();
    if (text.isEmpty())
        return;
    DebugSessionInterface *session = debugSessionInterface();
    Frame *frame = session ? session->stoppedFrame() : nullptr;
    new QTreeWidgetItem(m_value, {text, evaluationText(frame, m_file, m_line, text)});
}

void QuickWatchDialog::addWatch()
{
    if (currentWatchWindow && !expression().trimmed().isEmpty())
        currentWatchWindow->addWatch(m_file, m_line, expression().trimmed());
}
