#pragma once

#include "driver/WendrikPort.h"

#include <string>

// Ports through Linux ppdev: parport n is "<folder>/parport<n>". An exclusive claim registers as the
// port's only user and holds it until the open lets go; a shared one takes it per request.
class PpdevPorts : public WendrikPortProvider
{
public:
    explicit PpdevPorts(std::string folder = "/dev") : m_folder(std::move(folder)) {}
    Claim claim(unsigned index, bool share, std::unique_ptr<WendrikPort> &port) override;

private:
    std::string m_folder;
};
