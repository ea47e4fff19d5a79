/*
 * Provides two ways to compare files: a widget with two editable file names above a viewer, and a
 * dialog with a toolbar that shows one fixed comparison. In the widget, Return, browsing, swapping
 * and refreshing all end in recompare(), which reads both files and hands their lines to the
 * viewer only if both could be read. The dialog gets its lines ready-made from showTexts() or
 * showFiles() and compares them once, in its constructor. Both use the viewer without its merge
 * pane, and file reading goes through readLines().
 */
#include "editors/diff/DiffDocument.h"

#include "editors/diff/DiffDisplayWidget.h"
#include "ui/base/EmbeddedIcons.h"
#include "ui/widgets/VeskToolBar.h"

#include <QAction>
#include <QBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>

DiffDocument::DiffDocument(QWidget *parent, const char *name, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(5, 5, 5, 5);
    top->setSpacing(5);
    auto *row = new QHBoxLayout;
    m_leftEdit = new QLineEdit(this);
    m_leftEdit->setObjectName(QStringLiteral("left-file"));
    m_leftBrowse = new QToolButton(this);
    m_rightEdit = new QLineEdit(this);
    m_rightEdit->setObjectName(QStringLiteral("right-file"));
    m_rightBrowse = new QToolButton(this);
    for (QToolButton *b : {m_leftBrowse, m_rightBrowse})
        b->setIcon(QIcon(*iconOpenFile()));
    row->addWidget(m_leftEdit, 10);
    row->addSpacing(2);
    row->addWidget(m_leftBrowse);
    row->addSpacing(15);
    row->addWidget(m_rightEdit, 10);
    row->addSpacing(2);
    row->addWidget(m_rightBrowse);
    top->addLayout(row);
    m_viewer = new DiffDisplayWidget(this);
    top->addWidget(m_viewer);

    setTabOrder(m_leftEdit, m_rightEdit);
    // Return in one field moves to the other and compares as well, so typing a name, Return, the
    // second name, Return ends with a comparison.
    connect(m_leftEdit, &QLineEdit::returnPressed, this, &DiffDocument::focusRightEdit);
    connect(m_rightEdit, &QLineEdit::returnPressed, this, &DiffDocument::focusLeftEdit);
    connect(m_leftBrowse, &QToolButton::clicked, this, &DiffDocument::browseLeft);
    connect(m_rightBrowse, &QToolButton::clicked, this, &DiffDocument::browseRight);
    // Signals are connected to signals here: the viewer's texts leave through this widget's own
    // note and message, the same note that recompare() uses for a file it cannot open.
    connect(m_viewer, &DiffDisplayWidget::note, this, &DiffDocument::note);
    connect(m_viewer, &DiffDisplayWidget::message, this, &DiffDocument::message);
    setFocusProxy(m_leftEdit);
}

// Text mode turns CR LF into LF, so files that differ only in that compare as equal. A final
// newline yields one more, empty line: "a\nb\n" gives a, b and an empty string, and an empty file
// gives one empty line rather than none. A missing final newline therefore shows up as a
// difference. When the file cannot be opened, lines is left untouched.
bool DiffDocument::readLines(const QString &fileName, QStringList &lines)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    lines = stream.readAll().split(QLatin1Char('\n'));
    return true;
}

// Only the field changes. No comparison runs until refresh() or another trigger, so both names can
// be set before the files are read.
void DiffDocument::setLeftFileName(const QString &name)
{
    m_leftEdit->setText(name);
}

void DiffDocument::setRightFileName(const QString &name)
{
    m_rightEdit->setText(name);
}

void DiffDocument::refresh()
{
    recompare();
}

void DiffDocument::recompare()
{
    const QString left = m_leftEdit->text();
    const QString right = m_rightEdit->text();
    // With a name still missing there is nothing to compare; the viewer keeps what it shows and no
    // note is sent.
    if (left.isEmpty() || right.isEmpty())
        return;
    QStringList first;
    QStringList second;
    // The pairs hold references, so readLines fills first and second directly, even though the
    // pair itself is const. The left file is tried first, and if both fail only the left one is
    // reported.
    for (const auto &[name, lines] : {std::pair<const QString &, QStringList &>{left, first}, {right, second}}) {
        if (!readLines(name, lines)) {
            // What is shown belongs to other files: clear it and say which file failed.
            m_viewer->clear();
            emit note(QStringLiteral("Cannot open %1").arg(name));
            return;
        }
    }
    m_viewer->compare(first, second);
}

void DiffDocument::browseLeft()
{
    // The dialog starts from the name in the field. Cancelling returns an empty name, which leaves
    // both the field and the comparison as they were.
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Open First File"), m_leftEdit->text());
    if (name.isEmpty())
        return;
    m_leftEdit->setText(name);
    recompare();
}

void DiffDocument::browseRight()
{
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Open Seconf File"), m_rightEdit->text());
    if (name.isEmpty())
        return;
    m_rightEdit->setText(name);
    recompare();
}

void DiffDocument::nextDifference()
{
    m_viewer->nextDifference();
}

void DiffDocument::prevDifference()
{
    m_viewer->prevDifference();
}

void DiffDocument::viewSideBySide()
{
    m_viewer->viewSideBySide();
}

void DiffDocument::viewAboveAndBelow()
{
    m_viewer->viewAboveAndBelow();
}

void DiffDocument::swapFiles()
{
    // The left name is saved first because the next line overwrites its field.
    const QString left = m_leftEdit->text();
    m_leftEdit->setText(m_rightEdit->text());
    m_rightEdit->setText(left);
    recompare();
}

// Runs on Return in the right field. Besides moving the focus it rereads both files, so it is not
// a plain focus helper; selecting all lets the next typed name replace the old one.
void DiffDocument::focusLeftEdit()
{
    m_leftEdit->setFocus();
    m_leftEdit->selectAll();
    recompare();
}

void DiffDocument::focusRightEdit()
{
    m_rightEdit->setFocus();
    m_rightEdit->selectAll();
    recompare();
}

// ---- the file difference dialog

namespace {

QAction *dialogAction(QObject *parent, const char *name, const char *text, const char *menuText, QPixmap *icon,
                      const char *tip, const char *help)
{
    // The text given to the constructor is replaced by menuText, whose "&" marks the mnemonic. The
    // icon text is therefore set separately, so that a toolbar showing text gets the plain
    // wording. The icon pointer is dereferenced and must not be null; parent owns the action.
    auto *a = new QAction(QIcon(*icon), QString::fromLatin1(text), parent);
    a->setObjectName(QString::fromLatin1(name));
    a->setIconText(QString::fromLatin1(text));
    a->setText(QString::fromLatin1(menuText));
    a->setToolTip(QString::fromLatin1(text));
    a->setStatusTip(QString::fromLatin1(tip));
    a->setWhatsThis(QString::fromLatin1(help));
    return a;
}

} // namespace

DiffDialog::DiffDialog(QWidget *parent, const QString &leftTitle, const QString &rightTitle, const QStringList &first,
                       const QStringList &second)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("File Difference"));
    setMinimumSize(300, 200);
    setSizeGripEnabled(true);
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);

    auto *bar = new QToolBar(QStringLiteral("Text Difference Toolbar"), this);
    setUpWindowToolBar(bar, QStringLiteral("text-difference-toolbar"));
    m_next = dialogAction(this, "diff-dialog-next-difference", "Next Difference", "&Next Difference",
                          iconNextDifference(), "Display the next difference.",
                          "<b>Next Difference</b><p>Displays the next line containing a difference.");
    m_previous = dialogAction(this, "diff-dialog-previous-difference", "Previous Difference", "&Previous Difference",
                              iconPreviousDifference(), "Display the previous difference.",
                              "<b>Previous Difference</b><p>Displays the previous line containing a difference.");
    m_sideBySide = dialogAction(this, "CompareSideBySide", "Side By Side", "&Side By Side", iconSideBySide(),
                                "Compares files side by side",
                                "<b>Side&nbsp;By&nbsp;Side</b><p>Compares files side by side.");
    m_aboveAndBelow = dialogAction(this, "CompareAboveAndBelow", "Above And Below", "&Above and Below",
                                   iconAboveAndBelow(), "Compares files one above the other",
                                   "<b>Above&nbsp;And&nbsp;Below</b><p>Compares files one above the other.");
    for (QAction *a : {m_next, m_previous, m_sideBySide, m_aboveAndBelow})
        bar->addAction(a);
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *barRow = new QHBoxLayout;
    barRow->addWidget(bar);
    barRow->addStretch(99);
    top->addLayout(barRow);

    auto *titles = new QHBoxLayout;
    // Equal stretch gives both titles the same share of the width, left before right like the
    // panes below them.
    for (const QString &title : {leftTitle, rightTitle}) {
        auto *label = new QLabel(title, this);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        titles->addWidget(label, 10);
    }
    top->addLayout(titles);

    m_viewer = new DiffDisplayWidget(this);
    top->addWidget(m_viewer);
    // The actions drive the viewer directly, so it has to be created before these connections.
    connect(m_next, &QAction::triggered, m_viewer, &DiffDisplayWidget::nextDifference);
    connect(m_previous, &QAction::triggered, m_viewer, &DiffDisplayWidget::prevDifference);
    connect(m_sideBySide, &QAction::triggered, m_viewer, &DiffDisplayWidget::viewSideBySide);
    connect(m_aboveAndBelow, &QAction::triggered, m_viewer, &DiffDisplayWidget::viewAboveAndBelow);
    // The panes are filled here, before the dialog is shown. The jump to the first difference is
    // queued by compare() and runs once exec() has started the event loop.
    m_viewer->compare(first, second);
}

void DiffDialog::showTexts(QWidget *parent, const QString &leftTitle, const QString &rightTitle,
                           const QString &first, const QString &second)
{
    // The texts are split at LF only: unlike in readLines, a CR before it stays part of the line
    // and counts in the comparison. The call returns when the dialog is closed.
    DiffDialog dialog(parent, leftTitle, rightTitle, first.split(QLatin1Char('\n')), second.split(QLatin1Char('\n')));
    dialog.exec();
}

// Both files are read before any dialog appears, so on false the user has seen nothing. The first
// file that fails is named in unreadable, which may be null and is not written on success. True
// means that the dialog was shown and closed, whether or not the files differ.
bool DiffDialog::showFiles(QWidget *parent, const QString &leftFile, const QString &rightFile, QString *unreadable)
{
    QStringList first;
    QStringList second;
    for (const auto &[name, lines] : {std::pair<const QString &, QStringList &>{leftFile, first}, {rightFile, second}}) {
        if (!DiffDocument::readLines(name, lines)) {
            if (unreadable)
                *unreadable = name;
            return false;
        }
    }
    // The titles are the bare file names, so two files of the same name in different folders get
    // the same title.
    DiffDialog dialog(parent, QFileInfo(leftFile).fileName(), QFileInfo(rightFile).fileName(), first, second);
    dialog.exec();
    return true;
}
