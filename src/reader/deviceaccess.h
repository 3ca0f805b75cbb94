// Every device operation the reader link needs, behind one small interface, so the link runs on the vendor's
// D2XX library, on another FTDI access layer, or on the simulated reader.
#pragma once

#include "reader/accessfailure.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace codarvine {

// One FTDI device as the device list reports it.
struct DeviceListEntry {
    std::uint32_t flags = 0;
    std::uint32_t type = 0;
    std::uint32_t id = 0;
    std::uint32_t locationId = 0;
    std::string serial;      // at most 16 characters
    std::string description; // at most 64 characters
};

class DeviceAccess {
public:
    using Handle = std::uintptr_t; // 0: no device

    static constexpr std::uint32_t kPurgeReceive = 1;
    static constexpr std::uint32_t kPurgeReceiveAndTransmit = 3;
    static constexpr std::size_t kReadBufferSize = 32768;

    virtual ~DeviceAccess() = default;

    // Number of devices attached; nothing when the query fails.
    virtual std::optional<std::uint32_t> countDevices() = 0;
    // The device list of up to `count` entries; nothing when the query fails.
    virtual std::optional<std::vector<DeviceListEntry>> listDevices(std::uint32_t count) = 0;
    // Opens the device whose USB description is exactly `description`; 0 on failure.
    virtual Handle openByDescription(const std::string& description) = 0;
    virtual void close(Handle handle) = 0;
    // Reset; 57600 baud, 8 data bits, 1 stop bit, no parity; no flow control (XON 0x11, XOFF 0x13); event and
    // error characters off; RTS and DTR asserted; read and write time-outs 10 ms. Results are not examined.
    virtual void configure(Handle handle) = 0;
    // Whether the device still answers a queue status query (the number of waiting bytes is not needed).
    virtual bool queueStatus(Handle handle) = 0;
    virtual void purge(Handle handle, std::uint32_t mask) = 0;
    virtual void write(Handle handle, const std::vector<std::uint8_t>& bytes) = 0;
    // What has already arrived, at most kReadBufferSize bytes, without waiting for more: the link runs on the
    // window's thread and polls again. Empty when nothing has arrived, and on failure.
    virtual std::vector<std::uint8_t> read(Handle handle) = 0;
    // Why the last open, or the last queue status query, failed; none after a successful open.
    virtual AccessFailure lastFailure() const { return {}; }
};

} // namespace codarvine
