#include "ide/windows/debug/QuickWatchDialog.h"

#include "debugger/core/SymbolicDebuggerInterface.h"
#include "ide/windows/debug/DebugWindowSupport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QuickWatchVariableView::QuickWatchVariableView(QWidget *parent, const QString &file, int line)
    : WatchVariableView(parent), m_file(file), m_line(line)
{
}

void QuickWatchVariableView::evaluateExpression(const QString &expression)
{
    m_expression = expression;
    clear();
    try {
        Frame *frame = currentFrame();
        if (!frame || !theDebugger)
            throw ParserException("(no context to evaluate expression)");
        const EvaluationContext context{frame, m_file, m_line};
        setContext(context);
        setCurrentParent(nullptr);
        theDebugger->evaluate(context, expression, expression, this);
    } catch (const ParserException &e) {
        auto *row = new VariableViewItem(this, nullptr, VariableViewItem::NotEvaluated, m_file, m_line, expression,
                                         expression, e.message(), 10);
        registerItem(row);
    }
    if (QTreeWidgetItem *first = topLevelItem(0))
        first->setExpanded(true);
}

void QuickWatchVariableView::writeValue(VariableViewItem *item, const ExpressionType &value)
{
    if (!theDebugger)
        return;
    try {
        theDebugger->assignValue(EvaluationContext{currentFrame(), m_file, m_line}, item->expression(), value);
    } catch (const ParserException &) {
    }
}

void QuickWatchVariableView::itemValueChanged(VariableViewItem *)
{
    evaluateExpression(m_expression);
}

QuickWatchDialog::QuickWatchDialog(QWidget *parent, const QString &file, int line)
    : VeskDialog(parent, "quick-watch", true, "Quick Watch Dialog", QSize(400, 300),
                 Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::Dialog)
{
    setWindowTitle(QStringLiteral("Quick Watch"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    auto *expressionLabel = new QLabel(QStringLiteral("&Expression:"), this);
    m_edit = new QLineEdit(this);
    expressionLabel->setBuddy(m_edit);
    layout->addWidget(expressionLabel);
    layout->addWidget(m_edit);
    layout->addSpacing(5);
    auto *valueLabel = new QLabel(QStringLiteral("Current &value:"), this);
    m_view = new QuickWatchVariableView(this, file, line);
    valueLabel->setBuddy(m_view);
    layout->addWidget(valueLabel);
    layout->addWidget(m_view);
    layout->addSpacing(5);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(100);
    auto *close = new QPushButton(QStringLiteral("C&lose"), this);
    // Return in the edit evaluates; it does not close.
    close->setAutoDefault(false);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_edit, &QLineEdit::returnPressed, this, &QuickWatchDialog::updateExpression);
}

void QuickWatchDialog::setExpression(const QString &text)
{
    if (text.isEmpty())
        return;
    m_edit->setText(text);
    m_edit->selectAll();
    m_view->evaluateExpression(text);
}

QString QuickWatchDialog::expression() const
{
    return m_edit->text();
}

QString QuickWatchDialog::valueText() const
{
    QTreeWidgetItem *row = m_view->topLevelItem(0);
    return row ? row->text(VariableViewItem::ValueColumn) : QString();
}

void QuickWatchDialog::updateExpression()
{
    const QString text = m_edit->text().trimmed();
    if (text.isEmpty())
        return;
    m_edit->setText(text);
    m_edit->selectAll();
    m_view->evaluateExpression(text);
}
