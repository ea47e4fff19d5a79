#pragma once

#include "editors/codeedit/CodeEditParser.h"
#include "editors/veskedit/VeskCodeEdit.h"

#include <memory>

// Colours the disassembly lines of a mixed view as disassembly and hands the source lines to the
// source language's parser (not owned; without one they stay plain).
class IntermixedCodeEditParser : public CodeEditParser
{
public:
    char16_t *parseLine(const char16_t *line, qsizetype length, char16_t *out) override;
    bool plain = false;
    CodeEditParser *inner = nullptr;
};

// The read-only mixed view: source lines with the disassembly of each between them.
class IntermixedCodeEdit : public VeskCodeEdit
{
public:
    explicit IntermixedCodeEdit(QWidget *parent);
    ~IntermixedCodeEdit() override;

    // Chooses the language by the name as a source editor does, and wraps its parser.
    void setFilePath(const Path &path, bool onDisk) override;
    void setLineMarkKind(int line, int kind) override;

private:
    std::unique_ptr<IntermixedCodeEditParser> m_ownParser;
};
