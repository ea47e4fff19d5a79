#pragma once

#include "foundation/Path.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// A question the editors put to the user: a box with the buttons in order; the answer is the
// index of the button chosen. Tests and console hosts install their own asker.
struct EditQuestion
{
    enum Icon { Warning, Question, Information };
    Icon icon = Warning;
    QString name;  // object name of the box
    QString title;
    QString text;
    QStringList buttons;
    int defaultButton = 0;
    int escapeButton = -1;
};
using EditAsker = std::function<int(const EditQuestion &)>;
// A save-file dialog: where it starts, its caption, filter and object name, and its parent.
struct EditSaveRequest
{
    QString start;
    QString caption;
    QString filter;
    QString objectName;
    QWidget *parent = nullptr;
};
// Asks for a file name to save to; empty when cancelled.
using EditSaveNameAsker = std::function<QString(const EditSaveRequest &request)>;

// The document interface the main window holds for every open editor.
class Edit
{
public:
    enum ModState { Writable = 0, ReadOnlyFile = 1, ReadOnlyView = 2 };

    virtual ~Edit();

    virtual int savedSize() const { return -1; }
    virtual int savedLineCount() const { return -1; }
    virtual Path path() const = 0;
    virtual void setReadOnly(ModState state, bool force) = 0;
    virtual void updateReadOnly();
    virtual bool load(const Path &path) = 0;
    virtual bool isModified() const = 0;
    virtual bool isReadOnly() const = 0;
    virtual bool canEdit() const { return !isReadOnly(); }
    virtual QString positionText() const { return QString(); }
    virtual bool save() = 0;
    // 1 nothing to save or saved, 0 the user chose not to save, -1 cancelled or the save failed.
    virtual int maybeSave();
    virtual bool close(bool alsoDelete) = 0;
    virtual void setCaption(const QString &caption) = 0;
    virtual bool isActionEnabled(int code) = 0;

    QDateTime lastModified() const { return m_lastModified; }
    void setLastModified(const QDateTime &time) { m_lastModified = time; }

    static int backupDepth() { return s_backupDepth; }
    static void setBackupDepth(int depth) { s_backupDepth = depth; }
    static QString backupPath(int generation, const Path &path);
    // Rotates the backups of the file and copies it to the first one (the file stays in place).
    static void backupFile(const Path &path);

    static void setAsker(EditAsker asker);
    static int ask(const EditQuestion &question);
    static void setSaveNameAsker(EditSaveNameAsker asker);
    static QString askSaveName(const EditSaveRequest &request);

protected:
    QDateTime m_lastModified;

private:
    static int s_backupDepth;
};
