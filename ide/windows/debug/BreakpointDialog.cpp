#include "ide/windows/debug/BreakpointDialog.h"

#include "ui/controls/VeskLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The help text of each type: Source Code, Expression, Valued, and the ranged kinds.
const char sourceHelp[] = "<b>Source&nbsp;Code</b> breakpoints are set on line numbers of source files.The \"use "
                          "hardware breakpoint\" option can be set on systems that have a software breakpoint.";
const char expressionHelp[] =
    "<b>Expression</b> breakpoints are set on the address (and size) of an expression.You can use symbolic names "
    "(\"main\"), addresses (\"0x80\") and register expressions (\"@r2\").If the expression denotes a function then an "
    "execution breakpoint will be set.If the expression denotes a variable then a data write breakpoint will be "
    "set.If the expression denotes a register then a register write breakpoint will be set.";
const char valuedHelp[] = "<b>Valued</b> breakpoints have an additional data value that is checked on breakpoint "
                          "match.You can use this value to breakpoint when a variable has a specified value written "
                          "to it.";
const char rangedHelp[] =
    "<b>Ranged</b> breakpoints are set starting at the address denoted by the expression.You can also specify the "
    "number of bytes from the starting address - the range of the breakpoint.You can also specify the type of "
    "trigger i.e. code execution, data read or data write.<b>Inverse Ranged</b> breakpoints occur when not in the "
    "specified range.";

QLabel *buddyLabel(const char *text, QWidget *field, const char *whatsThis, QWidget *parent)
{
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    label->setBuddy(field);
    field->setWhatsThis(QString::fromLatin1(whatsThis));
    return label;
}

QComboBox *combo(const QStringList &entries, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItems(entries);
    return box;
}

// Makes the dialog modal with the title and gives it its column layout: margins 5, rows 8 apart.
QVBoxLayout *beginModal(QDialog *dialog, const QString &title)
{
    dialog->setModal(true);
    dialog->setWindowTitle(title);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(8);
    return layout;
}

} // namespace

BreakpointDialog::BreakpointDialog(QWidget *parent)
    : QDialog(parent),
      type(combo({QStringLiteral("Source Code"), QStringLiteral("Expression"), QStringLiteral("Ranged"),
                  QStringLiteral("Inverse Ranged"), QStringLiteral("Valued")},
                 this)),
      action(combo({QStringLiteral("Stop"), QStringLiteral("Trace"), QStringLiteral("Trace On"),
                    QStringLiteral("Trace Off")},
                   this)),
      count(new QLineEdit(this)),
      expression(new QLineEdit(this)),
      fileName(new QLineEdit(this)),
      lineNumber(new QLineEdit(this)),
      useHardware(new QCheckBox(QStringLiteral("&Use Hardware Breakpoint"), this)),
      size(new QLineEdit(this)),
      trigger(combo({QStringLiteral("Execute"), QStringLiteral("Write"), QStringLiteral("Read")}, this)),
      value(new QLineEdit(this)),
      mask(new QLineEdit(this)),
      comparison(combo({QStringLiteral("=="), QStringLiteral("!="), QStringLiteral("<="), QStringLiteral(">=")}, this)),
      help(new VeskLabel(this)),
      apply(new QPushButton(QStringLiteral("Apply"), this)),
      cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    QVBoxLayout *layout = beginModal(this, QStringLiteral("Breakpoint"));

    auto *top = new QHBoxLayout;
    top->setSpacing(5);
    for (const auto &[text, field, tip] :
         {std::tuple<const char *, QWidget *, const char *>{"&Type", type, "The type of breakpoint."},
          {"&Action", action, "Specify what happens when a breakpoint is hit."},
          {"&Count", count, "The number of times to ignore the breakpoint."}}) {
        top->addWidget(buddyLabel(text, field, tip, this));
        top->addWidget(field);
        top->addStretch();
    }
    layout->addLayout(top);

    auto *where = new QGridLayout;
    where->addWidget(buddyLabel("&Expression", expression,
                                "The expression that determines the address of the breakpoint.", this),
                     0, 0);
    where->addWidget(expression, 0, 1);
    where->addWidget(buddyLabel("&Filename", fileName,
                                "The filename the breakpoint is set on or context in which to evaluate the expression.",
                                this),
                     1, 0);
    where->addWidget(fileName, 1, 1);
    where->addWidget(buddyLabel("&Line Number", lineNumber,
                                "The line number the breakpoint is set on or the context in which to evaluate the "
                                "expression.",
                                this),
                     2, 0);
    where->addWidget(lineNumber, 2, 1);
    useHardware->setWhatsThis(QStringLiteral(
        "Set this on targets that have software breakpoints if you require a hardware breakpoint to be used."));
    auto *column = new QVBoxLayout;
    column->addLayout(where);
    column->addWidget(useHardware);
    column->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addLayout(column);
    layout->addLayout(middle);

    auto *data = new QGridLayout;
    data->addWidget(buddyLabel("&Size", size,
                               "The size in bytes of the breakpoint. If this is left blank the size that the "
                               "expression denotes is used.",
                               this),
                    0, 0);
    data->addWidget(size, 0, 1);
    data->addWidget(buddyLabel("&Value", value, "The data value to compare.", this), 0, 2);
    data->addWidget(value, 0, 3);
    data->addWidget(buddyLabel("Tri&gger", trigger, "Specify the trigger the breakpoint applies to.", this), 1, 0);
    data->addWidget(trigger, 1, 1);
    data->addWidget(buddyLabel("&Mask", mask,
                               "The mask to apply in the comparison. Bit positions that are set will always match.",
                               this),
                    1, 2);
    data->addWidget(mask, 1, 3);
    data->addWidget(buddyLabel("T&est", comparison, "The comparison operation.", this), 2, 2);
    data->addWidget(comparison, 2, 3);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(data);
    layout->addLayout(bottom);

    help->setTextFormat(Qt::RichText);
    help->setWordWrap(true);
    help->setFixedHeight(80);
    help->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    help->setFrameStyle(QFrame::Box | QFrame::Plain);
    layout->addWidget(help);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(type, qOverload<int>(&QComboBox::activated), this, &BreakpointDialog::activated);

    type->setCurrentIndex(1);
    activated(1);
}

BreakpointDialog::~BreakpointDialog() = default;

void BreakpointDialog::activated(int t)
{
    for (QWidget *field : {static_cast<QWidget *>(expression), static_cast<QWidget *>(size),
                           static_cast<QWidget *>(comparison), static_cast<QWidget *>(value),
                           static_cast<QWidget *>(mask), static_cast<QWidget *>(trigger),
                           static_cast<QWidget *>(useHardware)})
        field->setEnabled(false);
    const char *text = rangedHelp;
    QList<QWidget *> enabled;
    switch (t) {
    case 0:
        enabled = {useHardware};
        text = sourceHelp;
        break;
    case 1:
        enabled = {expression, useHardware};
        text = expressionHelp;
        break;
    case 4:
        enabled = {expression, size, trigger, comparison, value, mask};
        text = valuedHelp;
        break;
    default:
        enabled = {expression, size, trigger};
        break;
    }
    for (QWidget *field : std::as_const(enabled))
        field->setEnabled(true);
    help->setText(QString::fromLatin1(text));
}

ChainFromDialog::ChainFromDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      list(new QTreeWidget(this)),
      ok(new QPushButton(QStringLiteral("OK"), this))
{
    QVBoxLayout *layout = beginModal(this, QStringLiteral("Chain From"));
    list->setColumnCount(1);
    list->setHeaderLabels({QString()});
    list->header()->hide();
    layout->addWidget(list);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

ChainFromDialog::~ChainFromDialog() = default;
