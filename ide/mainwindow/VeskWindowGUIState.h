#pragma once

#include "debugger/core/DebuggerHost.h"

#include <QString>

class Actions;
class QObject;
class QWidget;
class VeskAction;

// Command availability for the main window's GUI state update, kept as data.
//
// An editing action is decided by the current editor's answer for its command code; without an
// editor, by a slot of the command's name on the focus widget or one of its parents (signature in
// SLOT() form, "1cut()"), qualified by a Boolean property of the receiver where it declares one.
struct EditCommandRule
{
    VeskAction *Actions::*action;
    int command;
    const char *slot;      // null: disabled without an editor
    const char *property;  // null: the slot alone decides
    // Without that property, the receiver's Boolean slot of this signature ("canUndo()") decides.
    const char *answer = nullptr;
};

// An action decided only by the focus chain.
struct FocusSlotRule
{
    VeskAction *Actions::*action;
    const char *slot;
    const char *property;
};

// Cut, copy and paste variants, in the order they are set.
extern const EditCommandRule clipboardCommandRules[14];
// The editing, find, file, bookmark and tree commands, in the order they are set.
extern const EditCommandRule editCommandRules[42];
// The file comparison commands.
extern const FocusSlotRule compareSlotRules[6];
// Delete, remove and rename.
extern const FocusSlotRule itemSlotRules[3];

// The first object from start up through its parents whose class has the slot (inherited slots
// included); null when there is none or start is null. The code digit of the signature is skipped.
QObject *findSlotReceiver(QWidget *start, const char *signature);
// True when the receiver exists and the property is not given, not declared by it, or true; an
// undeclared property leaves the decision to the receiver's answer slot when one is given and it has it.
bool slotReceiverQualifies(QObject *receiver, const char *property, const char *answer = nullptr);

// The title part of the caption for a file under "Environment/File Name Caption Format": 0 the file
// name, 1 the path shortened to 40 characters, any other the full path.
QString captionTitle(const QString &path, int format);
// productName, the run-state suffix (1 building, 2 running, 3 stopped; auto stepping shows as
// such) and " - " title when there is one.
QString windowCaption(const QString &product, DebuggerHost::RunState runState, bool autoStep, const QString &title);
