#pragma once

#include "foundation/Path.h"
#include "ide/windows/base/EditorsInterface.h"

// The editors' owner as the windows' tests install it while it lives: no editors, and nothing
// opened or shown; a test overrides what it records.
class EditorsStub : public EditorsInterface
{
public:
    EditorsStub() { setEditorsInterface(this); }
    ~EditorsStub() override { setEditorsInterface(nullptr); }
    QList<Edit *> editors() const override { return {}; }
    QList<CodeEdit *> openCodeEdits() const override { return {}; }
    Edit *activeEdit(bool) const override { return nullptr; }
    CodeEdit *currentEdit(int) const override { return nullptr; }
    Edit *findEditor(const Path &) const override { return nullptr; }
    Edit *openFile(const Path &) override { return nullptr; }
    void showSourcePosition(const Path &, int, int, bool) override {}
    void focusEdit(Edit *) override {}
    void focusWindow(QWidget *) override {}
};

// Keeps the path of every file it is asked to open.
class OpenedFiles : public EditorsStub
{
public:
    Edit *openFile(const Path &path) override
    {
        opened << path.path();
        return nullptr;
    }
    QStringList opened;
};
