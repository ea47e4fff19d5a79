#include "driver/PpdevPorts.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

class PpdevPort : public WendrikPort
{
public:
    PpdevPort(int fd, bool share, std::uint32_t base) : m_fd(fd), m_share(share), m_base(base) {}
    ~PpdevPort() override
    {
        if (!m_share)
            ioctl(m_fd, PPRELEASE);
        close(m_fd);
    }
    void writeData(std::uint8_t value) override { ioctl(m_fd, PPWDATA, &value); }
    std::uint8_t readData() override
    {
        unsigned char v = 0;
        ioctl(m_fd, PPRDATA, &v);
        return v;
    }
    std::uint8_t readStatus() override
    {
        unsigned char v = 0;
        ioctl(m_fd, PPRSTATUS, &v);
        return v;
    }
    std::uint32_t baseAddress() const override { return m_base; }
    bool acquire() override { return !m_share || ioctl(m_fd, PPCLAIM) == 0; }
    void release() override
    {
        if (m_share)
            ioctl(m_fd, PPRELEASE);
    }

private:
    int m_fd;
    bool m_share;
    std::uint32_t m_base;
};

// The I/O base the kernel lists for the port, 0 when it gives none.
std::uint32_t portBase(unsigned index)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/sys/dev/parport/parport%u/base-addr", index);
    FILE *f = std::fopen(path, "r");
    if (!f)
        return 0;
    unsigned long base = 0;
    if (std::fscanf(f, "%lu", &base) != 1)
        base = 0;
    std::fclose(f);
    return std::uint32_t(base);
}

} // namespace

WendrikPortProvider::Claim PpdevPorts::claim(unsigned index, bool share, std::unique_ptr<WendrikPort> &port)
{
    const std::string path = m_folder + "/parport" + std::to_string(index);
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY ? Claim::Busy : Claim::Invalid;
    if (!share) {
        // Registering as the only user fails while another program holds the port.
        if (ioctl(fd, PPEXCL) != 0 || ioctl(fd, PPCLAIM) != 0) {
            const int error = errno;
            close(fd);
            return error == EBUSY || error == ENXIO ? Claim::Busy : Claim::Invalid;
        }
    }
    port = std::make_unique<PpdevPort>(fd, share, portBase(index));
    return Claim::Claimed;
}
