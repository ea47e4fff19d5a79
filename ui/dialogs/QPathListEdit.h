#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QTextEdit;
class QToolButton;

// Edits an ordered list of paths as plain text, one path a line, with buttons that delete the
// line holding the cursor or move it up, down, to the top or to the bottom. Moves leave the
// clipboard alone.
class QPathListEdit : public QWidget
{
    Q_OBJECT

public:
    explicit QPathListEdit(QWidget *parent = nullptr);

    void setLabel(const QString &text);
    QStringList paths() const;
    void setPaths(const QStringList &paths);

    QTextEdit *textEdit() const { return m_edit; }
    QLabel *label() const { return m_label; }
    // Delete, Move to Top, Move Up, Move Down, Move to Bottom.
    QToolButton *button(int index) const { return index >= 0 && index < 5 ? m_buttons[index] : nullptr; }

protected slots:
    void moveUpClicked();
    void moveDownClicked();
    void moveTopClicked();
    void moveBottomClicked();
    void deleteClicked();

private:
    void ensureTrailingEmptyLine();
    int paragraphCount() const;
    int cursorParagraph() const;
    bool isFinalEmptyLine(int paragraph) const;
    // Takes line p with its line break out of the text and returns it.
    QString takeLine(int paragraph);
    void insertAt(int paragraph, const QString &text);
    void selectParagraph(int paragraph);

    QLabel *m_label;
    QTextEdit *m_edit;
    QToolButton *m_buttons[5] = {};
};
