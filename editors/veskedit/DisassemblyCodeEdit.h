#pragma once

#include "editors/codeedit/CodeEditParser.h"
#include "editors/veskedit/VeskCodeEdit.h"

#include <cstdint>
#include <memory>

class LineAddressTable;

// Copies a line into a parser's output: a disassembly line (it begins with U+00A0) in the
// disassembly colour unless plain, any other without a colour switch.
char16_t *copyDisassemblyLine(const char16_t *line, qsizetype length, char16_t *out, bool plain);

// Colours the debugger's disassembly lines (they begin with U+00A0) as disassembly and copies every
// other line as it is; with plain set nothing is coloured.
class DisassemblyCodeEditParser : public CodeEditParser
{
public:
    char16_t *parseLine(const char16_t *line, qsizetype length, char16_t *out) override;
    bool plain = false;
};

// The read-only view "disassembly" of the target's memory while debugging: an address range the
// debugger disassembles, grown when the user scrolls past either end, in the instruction set chosen
// from its context menu.
class DisassemblyCodeEdit : public VeskCodeEdit
{
    Q_OBJECT

public:
    DisassemblyCodeEdit(QWidget *parent, const QString &listingKey);
    ~DisassemblyCodeEdit() override;

    // Shows the range "0x%x-0x%x [mode]" with the caret on an address and, when valid, the execution
    // marker on the program counter's line.
    void locate(const Path &range, std::uint32_t caretAddress, bool pcValid, std::uint32_t pcAddress);
    // The debugger's cached listings dropped, the range disassembled again.
    void reload();
    void refresh(bool moveCaret);

    std::uint32_t rangeStart() const { return m_rangeStart; }
    std::uint32_t rangeEnd() const { return m_rangeEnd; }
    QString mode() const { return m_mode; }
    // The line (from 1) that shows an address of the range; 0 when none does.
    int lineOfAddress(std::uint32_t address);

    void addContextMenuItems(QMenu *menu) override;
    void setLineMarkKind(int line, int kind) override;

public slots:
    void lineUp() override;
    void pageUp() override;
    virtual void nextLine();
    virtual void prevLine();
    virtual void changeMode(int index);

private:
    void growUp();
    void replaceParser();

    QString m_listingKey;
    std::uint32_t m_pcAddress = 0;
    std::uint32_t m_caretAddress = 0;
    std::uint32_t m_rangeStart = 0;
    std::uint32_t m_rangeEnd = 0;
    QString m_mode;
    bool m_pcValid = false;
    std::unique_ptr<DisassemblyCodeEditParser> m_ownParser;
};

// The read-only disassembly of a program file, the base of the views the ELF and load-file types
// open. The subclass fills the text and gives the table of lines and addresses.
class DisassemblyCodeEdit2 : public VeskCodeEdit
{
public:
    DisassemblyCodeEdit2(QWidget *parent, const Path &path);
    ~DisassemblyCodeEdit2() override;

    // Not owned; null until a subclass sets it.
    void setListing(LineAddressTable *listing) { m_listing = listing; }
    LineAddressTable *listing() const { return m_listing; }
    // Puts the caret on the address's line when the listing has one.
    void locateAddress(std::uint32_t address);

    int lineNumberValue(int line) override;
    int lineMarkKind(int line, QCodeLine *record) override;
    void setLineMarkKind(int line, int kind) override;

private:
    // The address of a line (from 0); false without one.
    bool addressOfLine(int line, std::uint32_t &address) const;

    LineAddressTable *m_listing = nullptr;
    DisassemblyCodeEditParser m_parser;
};

// The editor of HTML documents: a source editor of its own class.
class HTMLEdit : public VeskCodeEdit
{
    Q_OBJECT

public:
    HTMLEdit(QWidget *parent, const char *name, Qt::WindowFlags flags);
};
