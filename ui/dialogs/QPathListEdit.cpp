#include "ui/dialogs/QPathListEdit.h"

#include "ui/base/EmbeddedIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct EditButton
{
    QPixmap *(*icon)();
    const char *toolTip;
    void (QPathListEdit::*slot)();
};

} // namespace

QPathListEdit::QPathListEdit(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);

    const EditButton buttons[5] = {
        {iconDelete, "Delete", &QPathListEdit::deleteClicked},
        {iconMoveTop, "Move to Top", &QPathListEdit::moveTopClicked},
        {iconMoveUp, "Move Up", &QPathListEdit::moveUpClicked},
        {iconMoveDown, "Move Down", &QPathListEdit::moveDownClicked},
        {iconMoveBottom, "Move to Bottom", &QPathListEdit::moveBottomClicked},
    };
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    m_label = new QLabel(this);
    row->addWidget(m_label);
    row->addStretch();
    for (int i = 0; i < 5; ++i) {
        auto *b = new QToolButton(this);
        b->setAutoRaise(true);
        b->setIcon(QIcon(*buttons[i].icon()));
        b->setToolTip(QString::fromLatin1(buttons[i].toolTip));
        connect(b, &QToolButton::clicked, this, buttons[i].slot);
        row->addWidget(b);
        m_buttons[i] = b;
    }
    layout->addLayout(row);
    m_edit = new QTextEdit(this);
    m_edit->setAcceptRichText(false);
    m_edit->setLineWrapMode(QTextEdit::NoWrap);
    layout->addWidget(m_edit);
}

void QPathListEdit::setLabel(const QString &text)
{
    m_label->setText(text);
    m_label->setBuddy(m_edit);
}

QStringList QPathListEdit::paths() const
{
    return m_edit->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void QPathListEdit::setPaths(const QStringList &paths)
{
    m_edit->setPlainText(paths.join(QLatin1Char('\n')));
}

int QPathListEdit::paragraphCount() const
{
    return m_edit->document()->blockCount();
}

int QPathListEdit::cursorParagraph() const
{
    return m_edit->textCursor().blockNumber();
}

bool QPathListEdit::isFinalEmptyLine(int paragraph) const
{
    return paragraph == paragraphCount() - 1 && m_edit->document()->lastBlock().text().isEmpty();
}

void QPathListEdit::ensureTrailingEmptyLine()
{
    QTextDocument *doc = m_edit->document();
    if (!doc->lastBlock().text().isEmpty()) {
        QTextCursor c(doc);
        c.movePosition(QTextCursor::End);
        c.insertBlock();
    }
}

QString QPathListEdit::takeLine(int paragraph)
{
    QTextDocument *doc = m_edit->document();
    const QTextBlock block = doc->findBlockByNumber(paragraph);
    QTextCursor c(doc);
    c.setPosition(block.position());
    const QTextBlock next = block.next();
    if (next.isValid())
        c.setPosition(next.position(), QTextCursor::KeepAnchor);
    else
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    QString text = c.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    c.removeSelectedText();
    return text;
}

void QPathListEdit::insertAt(int paragraph, const QString &text)
{
    QTextDocument *doc = m_edit->document();
    QTextCursor c(doc);
    c.setPosition(doc->findBlockByNumber(paragraph).position());
    c.insertText(text);
    m_edit->setTextCursor(c);
}

void QPathListEdit::selectParagraph(int paragraph)
{
    QTextDocument *doc = m_edit->document();
    const QTextBlock block = doc->findBlockByNumber(paragraph);
    QTextCursor c(doc);
    c.setPosition(block.next().isValid() ? block.next().position() : block.position() + block.length() - 1);
    c.setPosition(block.position(), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(c);
}

void QPathListEdit::moveUpClicked()
{
    const int p = cursorParagraph();
    ensureTrailingEmptyLine();
    if (p <= 0 || isFinalEmptyLine(p))
        return;
    insertAt(p - 1, takeLine(p));
    selectParagraph(p - 1);
}

void QPathListEdit::moveDownClicked()
{
    ensureTrailingEmptyLine();
    const int p = cursorParagraph();
    if (p >= paragraphCount() - 2)
        return;
    insertAt(p + 1, takeLine(p));
    selectParagraph(p + 1);
}

void QPathListEdit::moveTopClicked()
{
    ensureTrailingEmptyLine();
    const int p = cursorParagraph();
    if (p <= 0 || isFinalEmptyLine(p))
        return;
    insertAt(0, takeLine(p));
    selectParagraph(0);
}

void QPathListEdit::moveBottomClicked()
{
    const int p = cursorParagraph();
    if (p >= paragraphCount() - 1)
        return;
    ensureTrailingEmptyLine();
    const QString line = takeLine(p);
    insertAt(paragraphCount() - 1, line);
}

void QPathListEdit::deleteClicked()
{
    ensureTrailingEmptyLine();
    const int p = cursorParagraph();
    if (isFinalEmptyLine(p))
        return;
    takeLine(p);
    QTextCursor c(m_edit->document());
    c.setPosition(m_edit->document()->findBlockByNumber(qMin(p, paragraphCount() - 1)).position());
    m_edit->setTextCursor(c);
}
