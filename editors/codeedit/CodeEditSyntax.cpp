// The syntax check of the whole document through the language's checker.

#include "editors/codeedit/CodeEdit.h"

#include "editors/codeedit/CodeSyntaxChecker.h"

void CodeEdit::checkSyntax()
{
    if (!m_syntaxChecker)
        return;
    const int last = qMax(lineCount() - 1, 0);
    const QString all = m_buffer.text(QCodeBufferPosition(0, 0), QCodeBufferPosition(last, m_buffer.lineLength(last)));
    QString message;
    int line = 0, column = 0;
    EditQuestion q;
    q.title = QStringLiteral("Syntax Check");
    if (m_syntaxChecker->check(all, &message, &line, &column, 0)) {
        q.icon = EditQuestion::Information;
        q.name = QStringLiteral("SyntaxCheck");
        q.text = QStringLiteral(" No errors were detected.");
        q.buttons = QStringList{QStringLiteral("OK")};
        q.escapeButton = 0;
        Edit::ask(q);
        return;
    }
    q.name = QStringLiteral("syntaxPopup");
    q.text = QStringLiteral(" ") + message + QStringLiteral("\n error on line: ") + QString::number(line) +
             QStringLiteral(" column: ") + QString::number(column) + QStringLiteral("\n go to line?");
    q.buttons = QStringList{QStringLiteral("&Yes"), QStringLiteral("Cancel")};
    q.escapeButton = 1;
    if (Edit::ask(q) == 0)
        setCaret(QCodeBufferPosition(line - 1, column - 1), false);
}
