#pragma once

// An FTDI call table over emulated devices: each has its identifiers, serial number and description
// and, when it is to answer, the MPSSE interpreter of a modelled board behind it.

#include "target/jtag/FtdiDriver.h"
#include "target/jtag/tests/model/MpsseModel.h"

#include <cstdio>
#include <string>
#include <vector>

struct ModelFtdiDevice
{
    std::uint32_t id = 0x04036010; // vendor << 16 | product
    std::string serial;
    std::string description = "Dual RS232";
    MpsseModel *mpsse = nullptr;
    int opens = 0;
    int closes = 0;
    std::uint8_t bitMode = 0, bitMask = 0;
    std::uint32_t readTimeout = 0;
};

struct ModelFtdiDriver
{
    static std::vector<ModelFtdiDevice> &devices()
    {
        static std::vector<ModelFtdiDevice> list;
        return list;
    }
    static ModelFtdiDevice &at(FtdiHandle h) { return devices()[size_t(reinterpret_cast<std::uintptr_t>(h)) - 1]; }

    static const FtdiDriverTable *table()
    {
        static const FtdiDriverTable t = {
            [](std::uint32_t *count) {
                *count = std::uint32_t(devices().size());
                return 0;
            },
            [](int index, FtdiHandle *handle) {
                if (index < 0 || size_t(index) >= devices().size())
                    return 1;
                ++devices()[size_t(index)].opens;
                *handle = reinterpret_cast<FtdiHandle>(std::uintptr_t(index) + 1);
                return 0;
            },
            [](FtdiHandle h, std::uint32_t *type, std::uint32_t *id, char *serial, char *description) {
                *type = 6;
                *id = at(h).id;
                std::snprintf(serial, 64, "%s", at(h).serial.c_str());
                std::snprintf(description, 64, "%s", at(h).description.c_str());
                return 0;
            },
            [](FtdiHandle h) {
                ++at(h).closes;
                return 0;
            },
            [](FtdiHandle h, void *buffer, std::uint32_t count, std::uint32_t *done) {
                // Nothing more will come: a short answer at once stands for the time-out.
                *done = at(h).mpsse ? std::uint32_t(at(h).mpsse->read(static_cast<std::uint8_t *>(buffer), count)) : 0;
                return 0;
            },
            [](FtdiHandle h, const void *buffer, std::uint32_t count, std::uint32_t *done) {
                if (at(h).mpsse)
                    at(h).mpsse->write(static_cast<const std::uint8_t *>(buffer), count);
                *done = count;
                return 0;
            },
            [](FtdiHandle h, std::uint32_t) {
                if (at(h).mpsse)
                    at(h).mpsse->purge();
                return 0;
            },
            [](FtdiHandle h, std::uint32_t readMs, std::uint32_t) {
                at(h).readTimeout = readMs;
                return 0;
            },
            [](FtdiHandle h, std::uint8_t mask, std::uint8_t mode) {
                at(h).bitMask = mask;
                at(h).bitMode = mode;
                return 0;
            },
            [](FtdiHandle, std::uint32_t) { return 0; },
            [](FtdiHandle) { return 0; },
            [](FtdiHandle, std::uint8_t) { return 0; },
        };
        return &t;
    }

    // Installs the table with these devices for the life of the object.
    explicit ModelFtdiDriver(std::vector<ModelFtdiDevice> list)
    {
        devices() = std::move(list);
        setFtdiDriver(table());
    }
    ~ModelFtdiDriver()
    {
        setFtdiDriver(nullptr);
        devices().clear();
    }
};
