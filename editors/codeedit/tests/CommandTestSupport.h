#pragma once

#include "CodeEditTestSupport.h"

#include <functional>

// An editor holding some lines, with blank indentation of a chosen size and no tabs.
struct CommandEditor
{
    ShownEditor shown;
    CodeEdit &e = *shown.edit;

    explicit CommandEditor(const QStringList &lines, int indentSize = 4)
    {
        e.options.useTabs = false;
        e.options.tabSize = 4;
        e.options.indentSize = indentSize;
        e.setLines(lines);
    }
    QStringList lines() const
    {
        QStringList l;
        for (int i = 0; i < e.lineCount(); ++i)
            l << e.buffer().text(i);
        return l;
    }
    void caretAt(int line, int column) { e.setCaret(QCodeBufferPosition(line, column), true); }
    int caretView() const { return e.toDisplayColumn(e.caret()).column; }
    // Runs a command that must be one undo step; expectUndoRestores() checks that step later.
    void runAsOneStep(const std::function<void()> &command, const char *what)
    {
        m_before = lines();
        m_what = what;
        const int steps = int(e.undoList().size());
        command();
        EXPECT_EQ(int(e.undoList().size()), steps + 1) << what;
        m_after = lines();
    }
    // Undoing the step gives the lines before it back, redoing it the lines after it.
    void expectUndoRestores()
    {
        e.undo();
        EXPECT_EQ(lines(), m_before) << m_what;
        e.redo();
        EXPECT_EQ(lines(), m_after) << m_what;
    }

private:
    QStringList m_before, m_after;
    const char *m_what = "";
};

// Leaves insert mode (a setting of every editor) behind.
struct OverwriteGuard
{
    CodeEdit &e;
    ~OverwriteGuard() { e.setOverwrite(false); }
};
