#pragma once

#include "foundation/Path.h"

#include <QByteArray>

// Where the binary editor's bytes live. The editor asks `size` afresh after every change and treats
// every offset at or beyond it as past the end.
class BinaryEditInterface
{
public:
    virtual ~BinaryEditInterface() = default;

    virtual bool isOpen() const = 0;
    virtual bool isReadable() const = 0;
    virtual bool isValid() const = 0;
    virtual unsigned int size() const = 0;
    virtual void readByte(unsigned int offset, uchar &value, bool &valid) const = 0;
    virtual bool writeByte(unsigned int offset, uchar value) = 0;
    virtual bool insertByte(unsigned int offset, uchar value) = 0;
    // In a fixed-size source the byte is cleared instead.
    virtual bool deleteByte(unsigned int offset) = 0;
    virtual bool save() = 0;
    virtual bool saveAs(const Path &path) = 0;
    virtual Path path() const = 0;
    virtual void setPath(const Path &path, bool named) = 0;
    virtual bool toggleReadOnly() = 0;
    virtual bool setReadOnly(bool on) = 0;
    virtual bool isReadOnly() const = 0;
    virtual bool setFixedSize(bool on) = 0;
    virtual bool isFixedSize() const = 0;
    virtual bool resize(unsigned int size) = 0;
    virtual int count(uchar value) const = 0;
    virtual int find(uchar value, unsigned int from) const = 0;
    virtual void setData(const QByteArray &bytes) = 0;
    virtual bool isModified() const = 0;
    // The bytes in one piece when the source holds them so; null otherwise.
    virtual const char *rawData() const { return nullptr; }
};

// The text search of the binary editor: the first occurrence of text (one character per byte,
// Latin-1 codes) whose first byte lies after `after`, wrapping at the end; a match at `after` itself
// is found last. Each occurrence of the first byte is tried once; -1 when nothing matches. A byte
// past the end reads as 0, a character of code 256 or more never matches.
int findText(const BinaryEditInterface &source, const QString &text, unsigned int after);
