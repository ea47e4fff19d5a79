#include "ui/dialogs/FindDialog.h"

#include "foundation/SearchText.h"
#include "ui/dialogs/FindComboBox.h"
#include "ui/controls/FindInterface.h"
#include "ui/dialogs/VeskMessageBox.h"
#include "ui/settings/EnvironmentPropertyValue.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/settings/widgets/PropertyCheckBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct FindOption
{
    const char *text;
    EnvironmentSetting setting;
};

constexpr FindOption findOptions[] = {
    {"Match &case", EnvironmentSetting::TextEditorFindMatchCase},
    {"Match &whole word only", EnvironmentSetting::TextEditorFindMatchWholeWord},
    {"Regular &expression", EnvironmentSetting::TextEditorFindUseRegExp},
    {"Search &up", EnvironmentSetting::TextEditorFindSearchUp},
};

enum { MatchCase, WholeWord, UseRegExp, SearchUp };

bool settingOn(EnvironmentSetting setting)
{
    EnvironmentPropertyValue *v = environmentSettings ? environmentSettings->value(setting) : nullptr;
    return v && v->boolValue();
}

} // namespace

FindDialog::FindDialog(FindInterface *target, QWidget *parent, const char *name)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowContextHelpButtonHint),
      m_target(target)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setModal(true);
    setWindowTitle(QStringLiteral("Find"));
    setFocusPolicy(Qt::StrongFocus);

    auto *top = new QHBoxLayout(this);
    top->setContentsMargins(7, 7, 7, 7);
    top->setSpacing(4);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    top->addLayout(left);
    top->addLayout(right);

    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    m_findBox = new FindStringComboBox(this);
    m_findBox->setObjectName(QStringLiteral("find-text"));
    m_findBox->setMinimumWidth(200);
    label->setBuddy(m_findBox);
    row->addWidget(label);
    row->addStretch();
    row->addWidget(m_findBox);
    left->addLayout(row);
    connect(m_findBox, &FindComboBox::textChanged, this, &FindDialog::findStringChanged);
    m_findBox->setEditText(QString());

    left->addSpacing(10);
    for (int i = 0; i < 4; ++i) {
        EnvironmentPropertyValue *v =
            environmentSettings ? environmentSettings->value(findOptions[i].setting) : nullptr;
        m_options[i] = new PropertyCheckBox(v, QString::fromLatin1(findOptions[i].text), this);
        left->addWidget(m_options[i]);
    }

    m_findNext = new QPushButton(QStringLiteral("&Find Next"), this);
    m_findNext->setDefault(true);
    m_findNext->setWhatsThis(QStringLiteral("Starts the find operation."));
    connect(m_findNext, &QPushButton::clicked, this, &FindDialog::findClicked);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setWhatsThis(QStringLiteral("Cancels the find operation and closes this dialog box."));
    connect(cancel, &QPushButton::clicked, this, &FindDialog::close);
    right->addWidget(m_findNext);
    right->addWidget(cancel);
    right->addStretch();

    setFocusProxy(m_findBox);
    findStringChanged(m_findBox->currentText());
}

void FindDialog::findStringChanged(const QString &text)
{
    m_findNext->setEnabled(!text.isEmpty());
}

void FindDialog::findClicked()
{
    const QString text = m_findBox->currentText();
    const QRegularExpression re =
        makeSearchRegExp(text, settingOn(findOptions[UseRegExp].setting), settingOn(findOptions[MatchCase].setting));
    const bool found = m_target && m_target->find(re, settingOn(findOptions[SearchUp].setting),
                                                  settingOn(findOptions[WholeWord].setting));
    if (found) {
        m_findBox->rememberCurrentText();
        return;
    }
    VeskMessageBox::information(this, QStringLiteral("Find"),
                                QStringLiteral("Cannot find the string \"") + text + QLatin1Char('"'),
                                VeskMessageBox::Ok | VeskMessageBox::Default | VeskMessageBox::Escape);
}
