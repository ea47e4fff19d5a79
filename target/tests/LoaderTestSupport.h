#pragma once
// Recording fake ARM targets that answer the loader command set at word level: over the comms
// channel (DCC words) and through a RAM mailbox, with a loader model that works on host memory.

#include "HostMemoryTarget.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <vector>

namespace loadertest {

using hosttarget::HostMemory;
using hosttarget::HostMemoryTarget;

// What a loader does with one command: words in, words out. Erases work in 1 KiB sectors, one
// sector per command when oneSectorPerErase is set.
struct LoaderModel
{
    HostMemory *memory = nullptr;
    std::map<std::uint32_t, int> statusOf; // opcode -> status to answer instead of doing the work
    bool oneSectorPerErase = false;
    std::uint32_t sector = 1024;
    std::vector<std::uint32_t> commands;   // every command word seen

    static std::uint32_t crc(const std::vector<std::uint8_t> &bytes)
    {
        return crc32(bytes.data(), std::uint32_t(bytes.size()));
    }

    // How many words follow the command word (with the data of a write).
    static std::uint32_t argumentWords(std::uint32_t command)
    {
        switch (command & 15) {
        case 0: return 1 + ((command >> 4) + 3) / 4;
        case 1: case 3: case 8: return 1;
        case 2: case 7: return 2;
        case 9: return 5;
        default: return 0;
        }
    }

    std::vector<std::uint32_t> run(const std::vector<std::uint32_t> &words)
    {
        const std::uint32_t command = words[0];
        const std::uint32_t op = command & 15, count = command >> 4;
        commands.push_back(command);
        auto forced = statusOf.find(op);
        if (forced != statusOf.end()) {
            if (op == 3)
                return {2, std::uint32_t(forced->second), 0, 0};
            if (op == 1) {
                std::vector<std::uint32_t> out((count + 3) / 4, 0);
                out.push_back(std::uint32_t(forced->second));
                return out;
            }
            return {std::uint32_t(forced->second)};
        }
        switch (op) {
        case 0: {
            std::vector<std::uint8_t> bytes(count);
            for (std::uint32_t i = 0; i < count; ++i)
                bytes[i] = std::uint8_t(words[2 + i / 4] >> (8 * (i % 4)));
            memory->write(words[1], count, bytes.data());
            return {1};
        }
        case 1: {
            std::vector<std::uint8_t> bytes(count);
            memory->read(words[1], count, bytes.data());
            std::vector<std::uint32_t> out((count + 3) / 4, 0);
            for (std::uint32_t i = 0; i < count; ++i)
                out[i / 4] |= std::uint32_t(bytes[i]) << (8 * (i % 4));
            out.push_back(1);
            return out;
        }
        case 2: {
            if (memory->at(words[1], count)) {
                std::vector<std::uint8_t> bytes(count, std::uint8_t(words[2]));
                memory->write(words[1], count, bytes.data());
            }
            return {1};
        }
        case 3: {
            const std::uint32_t first = words[1] / sector * sector;
            std::uint32_t end = (words[1] + count + sector - 1) / sector * sector;
            if (oneSectorPerErase)
                end = first + sector;
            std::vector<std::uint8_t> ff(end - first, 0xFF);
            if (memory->at(first, end - first))
                memory->write(first, end - first, ff.data());
            return {2, 1, first, end - first};
        }
        case 8: {
            std::vector<std::uint8_t> bytes(count);
            memory->read(words[1], count, bytes.data());
            return {crc(bytes)};
        }
        case 9: return {words[2] + words[3]};
        default: return {1};
        }
    }
};

// The comms-channel side: words written go to the model as soon as a command is complete; its answer
// waits to be read. Every transfer is noted as "w<count>[ nh] t<timeout>" or "r<count> t<timeout>".
class DCCTarget : public HostMemoryTarget
{
public:
    LoaderModel model;
    QStringList transfers;
    std::vector<std::uint32_t> sent;
    std::deque<std::uint32_t> replies;
    std::vector<std::uint32_t> pending;

    DCCTarget() { model.memory = &memory; }

    void writeDCC(std::uint32_t count, const std::uint32_t *words, int timeout, bool noHandshake) override
    {
        transfers << QStringLiteral("w%1%2 t%3").arg(count).arg(noHandshake ? " nh" : "").arg(timeout);
        for (std::uint32_t i = 0; i < count; ++i) {
            sent.push_back(words[i]);
            pending.push_back(words[i]);
            if (pending.size() == 1 + LoaderModel::argumentWords(pending[0])) {
                for (std::uint32_t r : model.run(pending))
                    replies.push_back(r);
                pending.clear();
            }
        }
    }
    void readDCC(std::uint32_t count, std::uint32_t *words, int timeout) override
    {
        transfers << QStringLiteral("r%1 t%2").arg(count).arg(timeout);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (replies.empty())
                throw HException("Read from debug comm port timed out");
            words[i] = replies.front();
            replies.pop_front();
        }
    }
};

// The RAM-mailbox side: every run from the resume address makes the model answer the command in
// the mailbox and stop at the stop word; the first run (from the entry point) only stops.
class MailboxTarget : public HostMemoryTarget
{
public:
    LoaderModel model;
    std::uint32_t mailbox;
    std::uint32_t mailboxSize;
    std::uint32_t stopWord;      // address of the loader's stop word
    std::vector<std::uint32_t> wordCounts; // words written to the mailbox before each run
    QStringList watchpoints;
    bool stops = true;

    MailboxTarget(std::uint32_t mailbox, std::uint32_t mailboxSize, std::uint32_t stopWord)
        : mailbox(mailbox), mailboxSize(mailboxSize), stopWord(stopWord)
    {
        model.memory = &memory;
        memory.addRegion(mailbox, mailboxSize, 0);
        onGo = [this](HostMemoryTarget &) {
            if (!stops)
                return;
            if (registers()->pc() == this->stopWord + 4) {
                std::vector<std::uint32_t> words(this->mailboxWords());
                readUint32s(this->mailbox, std::uint32_t(words.size()), words.data());
                const std::vector<std::uint32_t> reply = model.run(words);
                HostMemoryTarget::writeUint32s(this->mailbox, std::uint32_t(reply.size()), reply.data());
            }
            stopAt(this->stopWord);
        };
    }
    std::uint32_t mailboxWords() const { return mailboxSize / 4; }
    void writeUint32s(std::uint32_t address, std::uint32_t count, const std::uint32_t *values) override
    {
        if (address == mailbox)
            wordCounts.push_back(count);
        HostMemoryTarget::writeUint32s(address, count, values);
    }
    bool setWatchpointUnit(int unit, std::uint32_t addressValue, std::uint32_t addressMask, std::uint32_t dataValue,
                           std::uint32_t dataMask, std::uint32_t control, std::uint32_t controlMask) override
    {
        watchpoints << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                           .arg(unit)
                           .arg(addressValue, 0, 16)
                           .arg(addressMask, 0, 16)
                           .arg(dataValue, 0, 16)
                           .arg(dataMask, 0, 16)
                           .arg(control, 0, 16)
                           .arg(controlMask, 0, 16);
        return true;
    }
};

} // namespace loadertest
