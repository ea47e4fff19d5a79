#include "editors/codeedit/CodeEditFindDialog.h"

#include "editors/codeedit/CodeEdit.h"
#include "ui/dialogs/FindComboBox.h"
#include "ui/settings/EnvironmentSettings.h"
#include "ui/settings/widgets/PropertyCheckBox.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

struct FindDialogOption
{
    const char *text;
    EnvironmentSetting setting;
};

constexpr FindDialogOption findDialogOptions[] = {
    {"Match &whole word only", EnvironmentSetting::TextEditorFindMatchWholeWord},
    {"Match &case", EnvironmentSetting::TextEditorFindMatchCase},
    {"Regular &expression", EnvironmentSetting::TextEditorFindUseRegExp},
    {"Search &up", EnvironmentSetting::TextEditorFindSearchUp},
};

QPushButton *findDialogButton(const char *text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

CodeEditFindDialog::CodeEditFindDialog(CodeEdit *editor, int mode, QWidget *parent, const char *name, bool modal,
                                       Qt::WindowFlags flags)
    : QDialog(parent, flags), m_editor(editor)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    setFocusPolicy(Qt::StrongFocus);

    m_findButton = findDialogButton("&Find Next", "find-dialog-find", this);
    m_expandButton = findDialogButton("&Replace  >>", "find-dialog-expand-replace", this);
    m_replaceButton = findDialogButton("&Replace", "find-dialog-replace", this);
    m_replaceAllButton = findDialogButton("Replace &All", "find-dialog-replace-all", this);
    m_markAllButton = findDialogButton("&Mark All", "Mark All", this);
    m_closeButton = findDialogButton("Clo&se", "find-dialog-close", this);

    m_findText = new FindStringComboBox(this);
    m_replaceText = new ReplaceStringComboBox(this);
    auto *findLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
    findLabel->setObjectName(QStringLiteral("find-dialog-find-label"));
    findLabel->setBuddy(m_findText);
    m_replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
    m_replaceLabel->setObjectName(QStringLiteral("find-dialog-replace-label"));
    m_replaceLabel->setBuddy(m_replaceText);

    auto *top = new QHBoxLayout(this);
    top->setContentsMargins(7, 7, 7, 7);
    top->setSpacing(10);
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    top->addLayout(left);
    auto *grid = new QGridLayout;
    grid->setSpacing(5);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_findText, 0, 1);
    grid->addWidget(m_replaceLabel, 1, 0);
    grid->addWidget(m_replaceText, 1, 1);
    left->addLayout(grid);
    left->addSpacing(10);
    auto *optionsRow = new QHBoxLayout;
    optionsRow->setContentsMargins(2, 2, 2, 2);
    left->addLayout(optionsRow);
    auto *checks = new QVBoxLayout;
    optionsRow->addLayout(checks);
    for (const FindDialogOption &o : findDialogOptions) {
        EnvironmentPropertyValue *value = environmentSettings ? environmentSettings->value(o.setting) : nullptr;
        checks->addWidget(new PropertyCheckBox(value, QString::fromLatin1(o.text), this));
    }
    checks->addStretch();
    optionsRow->addSpacing(10);
    auto *scopeColumn = new QVBoxLayout;
    scopeColumn->setContentsMargins(2, 2, 2, 2);
    optionsRow->addLayout(scopeColumn);
    auto *scopeBox = new QGroupBox(QStringLiteral("Search in"), this);
    scopeBox->setObjectName(QStringLiteral("find-dialog-replace-in-group"));
    auto *scopeLayout = new QVBoxLayout(scopeBox);
    m_scopeGroup = new QButtonGroup(scopeBox);
    auto *inSelection = new QRadioButton(QStringLiteral("&Selection"), scopeBox);
    auto *wholeFile = new QRadioButton(QStringLiteral("Wh&ole file"), scopeBox);
    m_scopeGroup->addButton(inSelection, 0);
    m_scopeGroup->addButton(wholeFile, 1);
    scopeLayout->addWidget(inSelection);
    scopeLayout->addWidget(wholeFile);
    scopeColumn->addWidget(scopeBox);
    scopeColumn->addStretch();

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    top->addLayout(buttons);
    for (QPushButton *b : {m_findButton, m_replaceButton, m_expandButton, m_replaceAllButton, m_markAllButton,
                           m_closeButton})
        buttons->addWidget(b);
    buttons->addStretch();

    m_replaceLabel->hide();
    m_replaceText->hide();
    m_replaceButton->hide();
    m_replaceAllButton->hide();
    setDefaultButton(m_findButton);

    connect(m_findButton, &QPushButton::clicked, this, &CodeEditFindDialog::findClicked);
    connect(m_replaceButton, &QPushButton::clicked, this, &CodeEditFindDialog::replaceClicked);
    connect(m_replaceAllButton, &QPushButton::clicked, this, &CodeEditFindDialog::replaceAllClicked);
    // The histories first, so that the editor's mark all reads the text just typed.
    connect(m_markAllButton, &QPushButton::clicked, this, &CodeEditFindDialog::appendHistory);
    connect(m_markAllButton, &QPushButton::clicked, this, &CodeEditFindDialog::markAllClicked);
    connect(m_expandButton, &QPushButton::clicked, this, &CodeEditFindDialog::toggleExpand);
    connect(m_findText, &FindComboBox::textChanged, this, &CodeEditFindDialog::searchStringChanged);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(m_scopeGroup, &QButtonGroup::idClicked, this, &CodeEditFindDialog::modeChanged);

    wholeFile->setChecked(true);
    bool multiLineReplace = false;
    if (m_editor && m_editor->hasSelection()) {
        const QCodeBufferRange range = m_editor->selection();
        multiLineReplace = range.begin().line != range.last().line && mode == ReplaceMode;
    }
    if (multiLineReplace)
        inSelection->setChecked(true);
    else
        inSelection->setEnabled(false);

    update();

    if (m_editor && !multiLineReplace) {
        const QString word = m_editor->currentWord();
        if (!word.isEmpty())
            m_findText->setEditText(word);
    }
    m_expanded = mode == ReplaceMode;
    applyFace();
}

QRadioButton *CodeEditFindDialog::scopeButton(int id) const
{
    return qobject_cast<QRadioButton *>(m_scopeGroup->button(id));
}

bool CodeEditFindDialog::isSelectionScope() const
{
    return m_scopeGroup->checkedId() == 0;
}

void CodeEditFindDialog::focusFindText()
{
    m_findText->setFocus();
    m_findText->lineEdit()->selectAll();
}

void CodeEditFindDialog::setDefaultButton(QPushButton *button)
{
    for (QPushButton *b : {m_findButton, m_replaceButton, m_expandButton, m_replaceAllButton, m_markAllButton,
                           m_closeButton})
        b->setDefault(b == button);
}

void CodeEditFindDialog::update()
{
    searchStringChanged(m_findText->currentText());
}

void CodeEditFindDialog::modeChanged(int)
{
    update();
}

void CodeEditFindDialog::searchStringChanged(const QString &)
{
    if (m_editor && isSelectionScope())
        setDefaultButton(m_expanded ? m_replaceAllButton : m_markAllButton);
    updateButtons();
}

void CodeEditFindDialog::applyFace()
{
    setWindowTitle(m_expanded ? QStringLiteral("Replace") : QStringLiteral("Find"));
    m_expandButton->setVisible(!m_expanded);
    for (QWidget *w : {static_cast<QWidget *>(m_replaceButton), static_cast<QWidget *>(m_replaceText),
                       static_cast<QWidget *>(m_replaceLabel), static_cast<QWidget *>(m_replaceAllButton)})
        w->setVisible(m_expanded);
    update();
    QApplication::processEvents();
    resize(1, 1);
}

void CodeEditFindDialog::expandReplace()
{
    m_expanded = true;
    applyFace();
}

void CodeEditFindDialog::contractReplace()
{
    m_expanded = false;
    applyFace();
}

void CodeEditFindDialog::toggleExpand()
{
    m_expanded = !m_expanded;
    applyFace();
}

void CodeEditFindDialog::updateButtons()
{
    const bool editable = m_editor && m_editor->canEdit();
    const bool hasText = !m_findText->currentText().isEmpty();
    if (isSelectionScope()) {
        m_findButton->setEnabled(false);
        m_replaceButton->setEnabled(false);
    } else {
        m_findButton->setEnabled(hasText);
        m_replaceButton->setEnabled(editable && hasText);
    }
    m_replaceAllButton->setEnabled(editable && hasText);
    m_expandButton->setEnabled(editable && hasText);
    m_markAllButton->setEnabled(hasText);
}

void CodeEditFindDialog::rememberTexts()
{
    m_findText->rememberCurrentText();
    m_replaceText->rememberCurrentText();
}

void CodeEditFindDialog::findClicked()
{
    rememberTexts();
    update();
    emit find();
}

void CodeEditFindDialog::replaceClicked()
{
    rememberTexts();
    update();
    emit replace();
}

void CodeEditFindDialog::replaceAllClicked()
{
    rememberTexts();
    update();
    emit replaceAll();
}

void CodeEditFindDialog::markAllClicked()
{
    update();
    emit markAll();
}

void CodeEditFindDialog::appendHistory()
{
    rememberTexts();
}
