#pragma once

#include "editors/codeedit/Edit.h"

#include <QByteArray>
#include <QPlainTextEdit>

// The binary document the main window opens until the binary editor of its own lands: the file's
// bytes as a read-only hexadecimal listing (offset, sixteen bytes, their ASCII). It never changes
// the bytes, so saving writes back exactly what was read.
class BinaryEdit : public QPlainTextEdit, public Edit
{
    Q_OBJECT

public:
    BinaryEdit(QWidget *parent, const char *name, Qt::WindowFlags flags, const Path &path);

    const QByteArray &bytes() const { return m_bytes; }
    // Sets the path and the caption; named false: no file on disk yet.
    void setFilePath(const Path &path, bool named);
    static QString hexListing(const QByteArray &bytes);

    Path path() const override { return m_path; }
    void setReadOnly(ModState state, bool force) override;
    bool load(const Path &path) override;
    bool isModified() const override { return false; }
    bool isReadOnly() const override { return m_state != Writable; }
    QString positionText() const override;
    bool save() override;
    using QPlainTextEdit::close;
    bool close(bool alsoDelete) override;
    void setCaption(const QString &caption) override { setWindowTitle(caption); }
    bool isActionEnabled(int code) override;

signals:
    void editorFocused();
    void finished();
    void renamed(Edit *edit);
    void saved(Edit *edit);

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    Path m_path;
    bool m_named = false;
    ModState m_state = Writable;
    QByteArray m_bytes;
};
