// The reader's access on Linux and macOS when the vendor's D2XX library is installed: D2XX while it can open the
// reader, otherwise the system's serial port driver. The kernel's ftdi_sio driver usually holds an FTDI device; D2XX
// then lists the reader but cannot open it, while the serial port of the same reader works.
#pragma once

#include "reader/deviceaccess.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace codarvine {

class FallbackAccess final : public DeviceAccess {
public:
    // Failed opens in a row of a reader the library lists, after which the serial port takes over for the rest of
    // the run: a few, so that a reader that is only busy for a moment stays on D2XX.
    static constexpr int kOpenAttempts = 3;

    FallbackAccess(std::unique_ptr<DeviceAccess> primary, std::function<std::unique_ptr<DeviceAccess>()> makeFallback);
    ~FallbackAccess() override;

    // Whether the serial port layer has taken over.
    bool switched() const { return m_fallback != nullptr; }

    std::optional<std::uint32_t> countDevices() override;
    std::optional<std::vector<DeviceListEntry>> listDevices(std::uint32_t count) override;
    // On D2XX: a failed open of a listed reader counts; the last allowed one switches over and opens the reader on
    // its serial port at once.
    Handle openByDescription(const std::string& description) override;
    void close(Handle handle) override;
    void configure(Handle handle) override;
    bool queueStatus(Handle handle) override;
    void purge(Handle handle, std::uint32_t mask) override;
    void write(Handle handle, const std::vector<std::uint8_t>& bytes) override;
    std::vector<std::uint8_t> read(Handle handle) override;
    AccessFailure lastFailure() const override;

private:
    DeviceAccess& active() const { return m_fallback ? *m_fallback : *m_primary; }

    std::unique_ptr<DeviceAccess> m_primary;
    std::function<std::unique_ptr<DeviceAccess>()> m_makeFallback;
    std::unique_ptr<DeviceAccess> m_fallback;
    std::set<std::string> m_listed; // descriptions of the primary's last listing
    int m_failedOpens = 0;
    AccessFailure m_switchReason; // the primary's failure that made the switch
};

} // namespace codarvine
