// A scripted FTDI device list and reader channel in virtual time: records every call with its moment, and lets a
// test answer each written frame with bytes that arrive at chosen moments.
#pragma once

#include "reader/deviceaccess.h"
#include "virtualtime.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace codarvine::test {

enum class Op { Count, List, Open, Close, Configure, QueueStatus, Purge, Write, Read };

inline const char* OpName(Op op) {
    switch (op) {
    case Op::Count:
        return "count";
    case Op::List:
        return "list";
    case Op::Open:
        return "open";
    case Op::Close:
        return "close";
    case Op::Configure:
        return "configure";
    case Op::QueueStatus:
        return "queueStatus";
    case Op::Purge:
        return "purge";
    case Op::Write:
        return "write";
    case Op::Read:
        return "read";
    }
    return "?";
}

struct DeviceCall {
    std::int64_t time = 0;
    Op op = Op::Count;
    DeviceAccess::Handle handle = 0;
    std::uint32_t value = 0;         // purge mask, list count
    std::vector<std::uint8_t> bytes; // written, or returned by a read
    std::string description;         // asked for by an open
};

inline DeviceListEntry Listed(std::string description, std::string serial = "FT000001", std::uint32_t location = 0x11) {
    DeviceListEntry entry;
    entry.description = std::move(description);
    entry.serial = std::move(serial);
    entry.locationId = location;
    return entry;
}

class FakeDevice final : public DeviceAccess {
public:
    explicit FakeDevice(VirtualClock& clock) : m_clock(clock) {}

    // ---- the script ----
    std::vector<DeviceListEntry> devices;
    bool countFails = false;
    bool listFails = false;
    bool openFails = false;
    bool queueStatusFails = false;
    // The reader's side: called with every frame written.
    std::function<void(const std::vector<std::uint8_t>&)> onWrite;
    // Whether calls are kept in `calls` (long runs only count them).
    bool recording = true;

    // Bytes that reach the host's receive queue `delay` milliseconds from now.
    void deliver(std::int64_t delay, std::vector<std::uint8_t> bytes) {
        m_incoming.push_back({m_clock.now() + delay, std::move(bytes)});
    }

    // ---- the record ----
    std::vector<DeviceCall> calls;
    std::size_t callCount = 0;

    std::vector<DeviceCall> callsOf(Op op) const {
        std::vector<DeviceCall> found;
        for (const DeviceCall& call : calls) {
            if (call.op == op) {
                found.push_back(call);
            }
        }
        return found;
    }
    // The operations from call `from` on, as "count list open ..."; reads are left out (their cadence is
    // checked by their moments).
    std::string ops(std::size_t from = 0) const {
        std::string text;
        for (std::size_t i = from; i < calls.size(); ++i) {
            if (calls[i].op == Op::Read) {
                continue;
            }
            if (!text.empty()) {
                text += ' ';
            }
            text += OpName(calls[i].op);
        }
        return text;
    }
    bool isOpen(Handle handle) const { return m_open.count(handle) != 0; }

    // ---- DeviceAccess ----
    std::optional<std::uint32_t> countDevices() override {
        record(Op::Count);
        if (countFails) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(devices.size());
    }
    std::optional<std::vector<DeviceListEntry>> listDevices(std::uint32_t count) override {
        record(Op::List, 0, count);
        if (listFails) {
            return std::nullopt;
        }
        return std::vector<DeviceListEntry>(
            devices.begin(),
            devices.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(count, devices.size())));
    }
    // Like the driver: only a listed description opens, and only while no handle to the device is open.
    Handle openByDescription(const std::string& description) override {
        record(Op::Open, 0, 0, {}, description);
        bool listed = false;
        for (const DeviceListEntry& entry : devices) {
            listed = listed || entry.description.substr(0, entry.description.find('\0')) == description;
        }
        if (openFails || !listed || !m_open.empty()) {
            return 0;
        }
        const Handle handle = m_nextHandle++;
        m_open.insert(handle);
        return handle;
    }
    void close(Handle handle) override {
        record(Op::Close, handle);
        m_open.erase(handle);
    }
    void configure(Handle handle) override { record(Op::Configure, handle); }
    bool queueStatus(Handle handle) override {
        record(Op::QueueStatus, handle);
        return !queueStatusFails && isOpen(handle);
    }
    void purge(Handle handle, std::uint32_t mask) override {
        record(Op::Purge, handle, mask);
        if ((mask & kPurgeReceive) != 0) {
            std::erase_if(m_incoming, [this](const Incoming& in) { return in.time <= m_clock.now(); });
        }
    }
    void write(Handle handle, const std::vector<std::uint8_t>& bytes) override {
        record(Op::Write, handle, 0, bytes);
        if (onWrite && isOpen(handle)) {
            onWrite(bytes);
        }
    }
    std::vector<std::uint8_t> read(Handle handle) override {
        std::vector<std::uint8_t> arrived;
        if (isOpen(handle)) {
            std::erase_if(m_incoming, [&](const Incoming& in) {
                if (in.time > m_clock.now()) {
                    return false;
                }
                arrived.insert(arrived.end(), in.bytes.begin(), in.bytes.end());
                return true;
            });
        }
        record(Op::Read, handle, 0, arrived);
        return arrived;
    }

private:
    struct Incoming {
        std::int64_t time;
        std::vector<std::uint8_t> bytes;
    };

    void record(Op op, Handle handle = 0, std::uint32_t value = 0, const std::vector<std::uint8_t>& bytes = {},
                const std::string& description = {}) {
        ++callCount;
        if (recording) {
            calls.push_back(DeviceCall{m_clock.now(), op, handle, value, bytes, description});
        }
    }

    VirtualClock& m_clock;
    std::vector<Incoming> m_incoming;
    std::set<Handle> m_open;
    Handle m_nextHandle = 0x10;
};

} // namespace codarvine::test
