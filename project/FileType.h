#pragma once

#include "foundation/Path.h"

#include <QPixmap>
#include <QString>

#include <cstdint>

class FileTypeHandler;
class FileTypeRegistry;

// A kind of file the program can do something with: its description, icon, the operations it offers
// and which of them opening a file performs. The operations are carried out by the handler unless a
// subclass carries them out itself.
class FileType
{
public:
    enum Operation : uint32_t {
        View = 0x01,
        Disassemble = 0x02,
        Edit = 0x04,
        Load = 0x08,
        Run = 0x10,
        Compile = 0x20,
        Build = 0x40,
    };

    // Without an icon the type shows the plain document icon.
    FileType(const QString &description, bool binary, uint32_t operations,
             uint32_t defaultOperations, bool recent, FileTypeHandler *handler,
             const QPixmap *icon = nullptr);
    virtual ~FileType();

    FileType(const FileType &) = delete;
    FileType &operator=(const FileType &) = delete;

    // The first operation, in the order disassemble, view, edit, load, run, compile, build, that is
    // both offered and a default one; false when there is none.
    virtual bool open(const Path &path, int extra);
    virtual bool disassemble(const Path &path, int extra);
    virtual bool preprocess(const Path &path, int extra);
    virtual bool view(const Path &path, int extra);
    virtual bool edit(const Path &path, int extra);
    virtual bool load(const Path &path, int extra);
    virtual bool run(const Path &path, int extra);
    virtual bool compile(const Path &path, int extra);
    virtual bool build(const Path &path, int extra);

    uint32_t operations() const { return m_operations; }
    uint32_t defaultOperations() const { return m_defaultOperations; }
    void addOperations(uint32_t bits) { m_operations |= bits; }
    const QString &description() const { return m_description; }
    void setDescription(const QString &text) { m_description = text; }
    bool isBinary() const { return m_binary; }
    bool inRecentFiles() const { return m_recent; }
    QPixmap icon() const;
    FileTypeHandler *handler() const { return m_handler; }

    // Stores type under key (a lower-case extension without the dot, or a DOCTYPE name), replacing
    // a type stored there before, which is deleted unless another key still holds it.
    static void registerFileType(FileTypeRegistry &registry, const QString &key, FileType *type);
    // By extension; an ".xml" file by its DOCTYPE name first when a type is registered under it.
    static FileType *findByFileName(const FileTypeRegistry &registry, const Path &path);
    static QPixmap iconForFileName(const FileTypeRegistry &registry, const Path &path);

private:
    QString m_description;
    bool m_binary;
    QPixmap m_icon;
    uint32_t m_operations;
    uint32_t m_defaultOperations;
    bool m_recent;
    FileTypeHandler *m_handler;
};
