#pragma once

#include "editors/codeedit/QCodeBuffer.h"

#include <QList>
#include <QString>

#include <memory>

class CodeEdit;

// One undoable change of the text. Undo and redo go through the editor's primitives without
// recording.
class CodeEditAction
{
public:
    virtual ~CodeEditAction();
    virtual void undo(CodeEdit *edit) = 0;
    virtual void redo(CodeEdit *edit) = 0;
    virtual QString description() const = 0;

protected:
    static QString describe(const char *verb, const QString &text);
};

class CodeEditInsertAction : public CodeEditAction
{
public:
    CodeEditInsertAction(const QString &text, const QCodeBufferPosition &begin, const QCodeBufferPosition &end)
        : m_text(text), m_begin(begin), m_end(end)
    {
    }
    void undo(CodeEdit *edit) override;
    void redo(CodeEdit *edit) override;
    QString description() const override { return describe("Insert", m_text); }

private:
    QString m_text;
    QCodeBufferPosition m_begin, m_end;
};

class CodeEditDeleteAction : public CodeEditAction
{
public:
    CodeEditDeleteAction(const QString &text, const QCodeBufferPosition &begin, const QCodeBufferPosition &end)
        : m_text(text), m_begin(begin), m_end(end)
    {
    }
    void undo(CodeEdit *edit) override;
    void redo(CodeEdit *edit) override;
    QString description() const override { return describe("Delete", m_text); }

private:
    QString m_text;
    QCodeBufferPosition m_begin, m_end;
};

// Old text on one line at the position replaced by new text.
class CodeEditReplaceAction : public CodeEditAction
{
public:
    CodeEditReplaceAction(const QString &oldText, const QString &newText, const QCodeBufferPosition &position)
        : m_old(oldText), m_new(newText), m_position(position)
    {
    }
    void undo(CodeEdit *edit) override;
    void redo(CodeEdit *edit) override;
    QString description() const override { return describe("Replace", m_old); }

private:
    QString m_old, m_new;
    QCodeBufferPosition m_position;
};

// One undo step: the actions in the order performed. Owns its actions.
class CodeEditTransaction
{
public:
    CodeEditTransaction(int kind, const QCodeBufferPosition &caretBefore);

    // Never reused, so a saved marker is not fooled by a new transaction at a freed one's address.
    quint64 id() const { return m_id; }

    int kind() const { return m_kind; }
    QCodeBufferPosition caretBefore() const { return m_caretBefore; }
    QCodeBufferPosition caretAfter() const { return m_caretAfter; }
    void setCaretAfter(const QCodeBufferPosition &caret) { m_caretAfter = caret; }
    bool isEmpty() const { return m_actions.empty(); }
    int actionCount() const { return int(m_actions.size()); }
    const CodeEditAction *action(int i) const { return m_actions[size_t(i)].get(); }
    void append(std::unique_ptr<CodeEditAction> action) { m_actions.push_back(std::move(action)); }
    // Moves the other transaction's actions to the end of this one.
    void takeActions(CodeEditTransaction &other);

    void undo(CodeEdit *edit);
    void redo(CodeEdit *edit);

private:
    quint64 m_id;
    int m_kind;
    QCodeBufferPosition m_caretBefore;
    QCodeBufferPosition m_caretAfter;
    std::vector<std::unique_ptr<CodeEditAction>> m_actions;
};
