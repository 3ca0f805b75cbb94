// The simulated FTDI bus with the Zorva Reader on it: device list, handles, the reader's side of the protocol with
// tags and faults from a script, and the bytes on the line timed by an injected clock. Tests run it in virtual time;
// the simulated vendor library drives it with a steady clock.
#pragma once

#include "reader/deviceaccess.h"
#include "readerprotocol.h"
#include "simscript.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace codarvine::sim {

// The serial settings of an open handle; the reader only understands 57600 baud, 8 data bits, no parity, 1 stop
// bit. Opening gives the FTDI defaults.
struct LineSettings {
    std::uint32_t baudRate = 9600;
    std::uint8_t wordLength = 8;
    std::uint8_t stopBits = 0; // 0: one stop bit
    std::uint8_t parity = 0;   // 0: none
    std::uint16_t flowControl = 0;
    std::uint8_t xon = 0x11;
    std::uint8_t xoff = 0x13;
    std::uint8_t eventChar = 0;
    std::uint8_t eventCharEnabled = 0;
    std::uint8_t errorChar = 0;
    std::uint8_t errorCharEnabled = 0;
    bool rts = false;
    bool dtr = false;
    std::optional<std::uint32_t> readTimeout; // none: never set
    std::optional<std::uint32_t> writeTimeout;

    bool readerUnderstands() const { return baudRate == 57600 && wordLength == 8 && stopBits == 0 && parity == 0; }
};

// What the reader took from the host: a request frame (numbered from 1) or bytes it dropped as noise.
struct RequestRecord {
    std::int64_t time = 0;
    std::uint32_t number = 0; // 0 for noise
    std::vector<std::uint8_t> bytes;
    std::string problem; // empty for a well-formed request
};

struct ListedDevice {
    DeviceListEntry entry;
    DeviceAccess::Handle handle = 0; // the open handle, 0 when not open
};

class SimulatedDevices final : public DeviceAccess {
public:
    using Clock = std::function<std::int64_t()>; // milliseconds

    // Script times count from the clock's reading now.
    SimulatedDevices(SimScript script, Clock clock);

    std::optional<std::uint32_t> countDevices() override;
    std::optional<std::vector<DeviceListEntry>> listDevices(std::uint32_t count) override;
    Handle openByDescription(const std::string& description) override;
    void close(Handle handle) override;
    void configure(Handle handle) override;
    bool queueStatus(Handle handle) override;
    void purge(Handle handle, std::uint32_t mask) override;
    void write(Handle handle, const std::vector<std::uint8_t>& bytes) override;
    // What has arrived by now, without waiting: in virtual time the caller's clock moves on.
    std::vector<std::uint8_t> read(Handle handle) override;

    // The finer calls the simulated vendor library maps its functions to; false or nothing for a handle that is
    // not open or whose device has gone.
    std::vector<ListedDevice> listedDevices() const;
    // Opens the first listed device that `matches` (its list position and entry); 0 if none, if it is already
    // open, or if a failing open is scripted. Every call counts as one open attempt.
    Handle openWhere(const std::function<bool(std::size_t, const DeviceListEntry&)>& matches);
    bool isLive(Handle handle) const;
    bool closeHandle(Handle handle);
    LineSettings* lineSettings(Handle handle);
    bool resetDevice(Handle handle);
    bool writeBytes(Handle handle, const std::uint8_t* bytes, std::size_t count);
    std::vector<std::uint8_t> readBytes(Handle handle, std::size_t most);
    std::optional<std::size_t> arrivedBytes(Handle handle) const;
    // Script time at which the next bytes not yet arrived will arrive.
    std::optional<std::int64_t> nextArrival(Handle handle) const;
    bool purgeQueues(Handle handle, std::uint32_t mask);

    std::int64_t now() const; // script time, ms
    // The latest requests and noise the readers took, oldest first (at most kMaxRecords).
    const std::vector<RequestRecord>& requests() const { return m_requests; }
    static constexpr std::size_t kMaxRecords = 1000;

private:
    struct Chunk {
        std::int64_t arrival = 0;
        std::vector<std::uint8_t> bytes;
    };
    struct Read {
        std::uint16_t id = 0;
        std::uint16_t chipType = 0;
        std::vector<std::uint8_t> code;
    };
    struct Device {
        SimDevice scripted;              // as the script lists it
        std::vector<std::uint8_t> input; // bytes of a request not yet complete
        std::int64_t lastInput = 0;
        std::vector<Chunk> outgoing; // ordered by arrival
        std::optional<Read> pending; // read reported until the host acknowledges it
        std::uint16_t nextReadId = 0;
        std::uint16_t lastReadId = 0;
        std::int64_t idleSince = 0;              // since when no read has been pending
        std::vector<std::int64_t> lastCycleRead; // per scripted tag: the last presentation read, -1 none
        std::uint32_t requestCount = 0;
        std::int64_t checkedAt = 0; // last time the reader was seen on the bus
    };
    struct OpenHandle {
        std::size_t device = 0;
        std::int64_t openedAt = 0;
        LineSettings line;
    };
    struct Absence {
        std::int64_t from = 0;
        std::optional<std::int64_t> until;
    };

    bool present(const Device& device, std::int64_t t) const;
    bool absentDuring(std::int64_t from, std::int64_t to) const;
    const OpenHandle* live(Handle handle) const;
    Handle liveHandleOf(std::size_t device) const;
    void resetReader(Device& device, std::int64_t t);
    void takeBytes(Device& device, const LineSettings& line, const std::uint8_t* bytes, std::size_t count);
    void handleRequest(Device& device, const RequestFrame& frame);
    std::vector<const SimFault*> faultsFor(std::uint32_t request, std::int64_t t) const;
    void readTagIfIdle(Device& device, std::int64_t t);
    void send(Device& device, std::int64_t arrival, std::vector<std::uint8_t> bytes);
    void record(std::uint32_t number, const std::vector<std::uint8_t>& bytes, std::string problem);

    SimScript m_script;
    Clock m_clock;
    std::int64_t m_origin = 0;
    std::vector<Device> m_devices;
    std::map<Handle, OpenHandle> m_handles;
    Handle m_nextHandle = 0x5A01;
    std::uint32_t m_openAttempts = 0;
    std::vector<Absence> m_absences; // when the readers are off the bus
    std::vector<RequestRecord> m_requests;
};

} // namespace codarvine::sim
