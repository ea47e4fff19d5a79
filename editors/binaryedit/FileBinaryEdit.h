#pragma once

#include "editors/binaryedit/BinaryEditInterface.h"

#include <QString>

#include <functional>

// A whole file held in memory as one byte array. Read-only implies fixed size. Saving writes a
// temporary file beside the file and renames it over the old one, so a failed save leaves the
// file, the path and the modified state as they were.
class FileBinaryEdit : public BinaryEditInterface
{
public:
    // The largest content: offsets and counts are signed 32-bit numbers on the editor's side.
    static constexpr qint64 maximumSize = 0x7FFFFFFF;

    explicit FileBinaryEdit(const Path &path);

    bool isOpen() const override { return true; }
    bool isReadable() const override { return true; }
    bool isValid() const override { return true; }
    unsigned int size() const override { return unsigned(m_bytes.size()); }
    void readByte(unsigned int offset, uchar &value, bool &valid) const override;
    bool writeByte(unsigned int offset, uchar value) override;
    bool insertByte(unsigned int offset, uchar value) override;
    bool deleteByte(unsigned int offset) override;
    bool save() override;
    bool saveAs(const Path &path) override;
    Path path() const override { return m_path; }
    void setPath(const Path &path, bool named) override;
    bool toggleReadOnly() override;
    bool setReadOnly(bool on) override;
    bool isReadOnly() const override { return m_readOnly; }
    bool setFixedSize(bool on) override;
    bool isFixedSize() const override { return m_fixedSize; }
    bool resize(unsigned int size) override;
    int count(uchar value) const override;
    int find(uchar value, unsigned int from) const override;
    void setData(const QByteArray &bytes) override;
    bool isModified() const override { return m_modified; }
    const char *rawData() const override { return m_bytes.constData(); }

    const QByteArray &bytes() const { return m_bytes; }
    // Why the file could not be read at construction ("" when it was read or there was none).
    const QString &readError() const { return m_readError; }

    // Backup generations written before a file is replaced (the editors' setting).
    static void setBackupDepth(std::function<int()> depth);

private:
    bool writeTo(const Path &path);

    QByteArray m_bytes;
    Path m_path;
    bool m_readOnly = false;
    bool m_fixedSize = false;
    bool m_modified = false;
    QString m_readError;
};
