// The simulated bus: devices coming and going, handles, line settings and the bytes on the line.
#include "simreader.h"

#include <algorithm>

namespace codarvine::sim {

namespace {

constexpr std::uint32_t kDeviceType232R = 5;
constexpr std::uint32_t kVendorAndProduct = 0x04036001; // FTDI's vendor and product numbers
constexpr std::uint32_t kFlagOpened = 1;

// The end is exclusive, and no length means for ever: from 1000 with length 500 holds at 1499 but
// not at 1500.
bool Within(std::int64_t t, std::int64_t from, std::optional<std::int64_t> length) {
    return t >= from && (!length || t - from < *length);
}

} // namespace

// Script times count from this moment, as now() subtracts m_origin. m_clock must be declared
// before m_origin, whose initializer calls it.
SimulatedDevices::SimulatedDevices(SimScript script, Clock clock)
    : m_script(std::move(script)), m_clock(std::move(clock)), m_origin(m_clock()) {
    for (const SimDevice& scripted : m_script.devices) {
        Device device;
        device.scripted = scripted;
        device.nextReadId = m_script.firstReadId;
        device.lastCycleRead.assign(m_script.tags.size(), -1);
        m_devices.push_back(std::move(device));
    }
    for (const SimFault& fault : m_script.faults) {
        // Unplug faults with a time become absences up front, so presence can be worked out from
        // the clock alone. At 2000 with duration 500 the reader is back at 2500; without a
        // duration it stays away.
        if (fault.kind == SimFaultKind::Unplug && fault.at) {
            m_absences.push_back(
                {*fault.at, fault.duration ? std::optional(*fault.at + *fault.duration) : std::nullopt});
        }
    }
}

std::int64_t SimulatedDevices::now() const {
    return m_clock() - m_origin;
}

// Absences concern only devices scripted as readers; other devices stay on the bus throughout.
bool SimulatedDevices::present(const Device& device, std::int64_t t) const {
    if (!device.scripted.reader) {
        return true;
    }
    return std::none_of(m_absences.begin(), m_absences.end(),
                        [t](const Absence& a) { return t >= a.from && (!a.until || t < *a.until); });
}

// Finds an absence that overlaps the span, even one that began and ended inside it. An absence
// from 2000 to 2500 counts for 1000 to 3000, but not for a span starting at 2500, when the device
// is present again.
bool SimulatedDevices::absentDuring(std::int64_t from, std::int64_t to) const {
    return std::any_of(m_absences.begin(), m_absences.end(),
                       [from, to](const Absence& a) { return a.from <= to && (!a.until || *a.until > from); });
}

// Nothing marks a handle dead when its reader leaves; each call works it out from the time of
// opening. The entry stays in m_handles until it is closed, and the pointer returned is good until
// then.
const SimulatedDevices::OpenHandle* SimulatedDevices::live(Handle handle) const {
    const auto found = m_handles.find(handle);
    if (found == m_handles.end()) {
        return nullptr;
    }
    const OpenHandle& open = found->second;
    // A reader that has left the bus, even for a moment, leaves its handles dead: it must be opened again.
    if (m_devices[open.device].scripted.reader && absentDuring(open.openedAt, now())) {
        return nullptr;
    }
    return &open;
}

bool SimulatedDevices::isLive(Handle handle) const {
    return live(handle) != nullptr;
}

// Dead handles are passed over, so a reader that was plugged in again can be opened although its
// old handle was never closed. 0 means that no live handle exists.
DeviceAccess::Handle SimulatedDevices::liveHandleOf(std::size_t device) const {
    for (const auto& [handle, open] : m_handles) {
        if (open.device == device && live(handle) != nullptr) {
            return handle;
        }
    }
    return 0;
}

std::vector<ListedDevice> SimulatedDevices::listedDevices() const {
    std::vector<ListedDevice> listed;
    const std::int64_t t = now();
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        const Device& device = m_devices[i];
        if (!present(device, t)) {
            continue;
        }
        ListedDevice item;
        item.handle = liveHandleOf(i);
        item.entry.flags = item.handle != 0 ? kFlagOpened : 0;
        item.entry.type = kDeviceType232R;
        item.entry.id = kVendorAndProduct;
        item.entry.locationId = device.scripted.locationId;
        item.entry.serial = device.scripted.serial;
        item.entry.description = device.scripted.description;
        listed.push_back(std::move(item));
    }
    return listed;
}

// The result always holds a value; an empty bus gives 0.
std::optional<std::uint32_t> SimulatedDevices::countDevices() {
    return static_cast<std::uint32_t>(listedDevices().size());
}

// Devices may have come or gone since the caller counted them, so the result is cut at `count` and
// can also be shorter.
std::optional<std::vector<DeviceListEntry>> SimulatedDevices::listDevices(std::uint32_t count) {
    std::vector<DeviceListEntry> entries;
    for (ListedDevice& item : listedDevices()) {
        if (entries.size() >= count) {
            break;
        }
        entries.push_back(std::move(item.entry));
    }
    return entries;
}

DeviceAccess::Handle
SimulatedDevices::openWhere(const std::function<bool(std::size_t, const DeviceListEntry&)>& matches) {
    // Failed attempts count too, so a fault with firstRequest 2 and count 3 refuses attempts 2, 3
    // and 4. A fault can also refuse by time, whatever the attempt number.
    const std::uint32_t attempt = ++m_openAttempts;
    const std::int64_t t = now();
    for (const SimFault& fault : m_script.faults) {
        if (fault.kind != SimFaultKind::FailOpen) {
            continue;
        }
        if ((fault.firstRequest && attempt >= *fault.firstRequest && attempt - *fault.firstRequest < fault.count) ||
            (fault.at && Within(t, *fault.at, fault.duration))) {
            return 0;
        }
    }
    std::size_t position = 0;
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        Device& device = m_devices[i];
        if (!present(device, t)) {
            continue;
        }
        DeviceListEntry entry;
        entry.locationId = device.scripted.locationId;
        entry.serial = device.scripted.serial;
        entry.description = device.scripted.description;
        // The position advances for each device present, matching or not, so it agrees with the
        // index in listedDevices().
        if (!matches(position++, entry)) {
            continue;
        }
        // The first match decides: when it is already open the call fails, without trying a later
        // device with the same description.
        if (liveHandleOf(i) != 0) {
            return 0; // an FTDI device is open to one handle at a time
        }
        // Must come before checkedAt moves to `t`, or the absence would fall outside the span and
        // the reader would keep its state from before it was unplugged.
        if (device.scripted.reader && absentDuring(device.checkedAt, t)) {
            resetReader(device, t); // plugged in again: the reader has started afresh
        }
        device.checkedAt = t;
        const Handle handle = m_nextHandle++;
        m_handles[handle] = OpenHandle{i, t, LineSettings{}};
        return handle;
    }
    return 0;
}

DeviceAccess::Handle SimulatedDevices::openByDescription(const std::string& description) {
    return openWhere([&description](std::size_t, const DeviceListEntry& e) { return e.description == description; });
}

bool SimulatedDevices::closeHandle(Handle handle) {
    return m_handles.erase(handle) > 0; // the handle of a device that has gone can still be closed
}

void SimulatedDevices::close(Handle handle) {
    closeHandle(handle);
}

// The settings are changed in place through this pointer, and writeBytes hands them to the reader
// as they stand at each write. Null for a dead or unknown handle.
LineSettings* SimulatedDevices::lineSettings(Handle handle) {
    return live(handle) != nullptr ? &m_handles.at(handle).line : nullptr;
}

// Drops unread input and everything outgoing, including chunks whose arrival still lies ahead,
// which purgeQueues would keep.
bool SimulatedDevices::resetDevice(Handle handle) {
    const OpenHandle* open = live(handle);
    if (open == nullptr) {
        return false;
    }
    Device& device = m_devices[open->device];
    device.input.clear();
    device.outgoing.clear();
    return true;
}

void SimulatedDevices::configure(Handle handle) {
    if (!resetDevice(handle)) {
        return;
    }
    LineSettings& line = *lineSettings(handle);
    // 57600 baud with 8 data bits, where 0 stands for one stop bit and for no parity.
    line.baudRate = 57600;
    line.wordLength = 8;
    line.stopBits = 0;
    line.parity = 0;
    line.flowControl = 0;
    line.xon = 0x11;
    line.xoff = 0x13;
    line.eventChar = line.eventCharEnabled = line.errorChar = line.errorCharEnabled = 0;
    line.rts = line.dtr = true;
    line.readTimeout = line.writeTimeout = 10;
}

// True means only that the handle is live; an empty queue is no failure.
bool SimulatedDevices::queueStatus(Handle handle) {
    return arrivedBytes(handle).has_value();
}

std::optional<std::size_t> SimulatedDevices::arrivedBytes(Handle handle) const {
    const OpenHandle* open = live(handle);
    if (open == nullptr) {
        return std::nullopt;
    }
    const std::int64_t t = now();
    std::size_t count = 0;
    for (const Chunk& chunk : m_devices[open->device].outgoing) {
        // Stopping here relies on the chunks being in order of arrival. A live handle with nothing
        // arrived gives 0, a dead one no value.
        if (chunk.arrival > t) {
            break;
        }
        count += chunk.bytes.size();
    }
    return count;
}

std::optional<std::int64_t> SimulatedDevices::nextArrival(Handle handle) const {
    const OpenHandle* open = live(handle);
    if (open == nullptr) {
        return std::nullopt;
    }
    const std::int64_t t = now();
    for (const Chunk& chunk : m_devices[open->device].outgoing) {
        // Chunks that have arrived but are still unread are skipped. The time returned is on the
        // scale of now(), and no value means either a dead handle or nothing on its way.
        if (chunk.arrival > t) {
            return chunk.arrival;
        }
    }
    return std::nullopt;
}

bool SimulatedDevices::purgeQueues(Handle handle, std::uint32_t mask) {
    const OpenHandle* open = live(handle);
    if (open == nullptr) {
        return false;
    }
    // Other mask bits change nothing, yet the call succeeds on a live handle.
    if ((mask & kPurgeReceive) != 0) {
        // What has reached the host's receive queue goes; what the reader has yet to send still comes.
        std::vector<Chunk>& outgoing = m_devices[open->device].outgoing;
        const std::int64_t t = now();
        outgoing.erase(std::remove_if(outgoing.begin(), outgoing.end(), [t](const Chunk& c) { return c.arrival <= t; }),
                       outgoing.end());
    }
    return true;
}

void SimulatedDevices::purge(Handle handle, std::uint32_t mask) {
    purgeQueues(handle, mask);
}

std::vector<std::uint8_t> SimulatedDevices::readBytes(Handle handle, std::size_t most) {
    std::vector<std::uint8_t> out;
    const OpenHandle* open = live(handle);
    if (open == nullptr) {
        return out;
    }
    std::vector<Chunk>& outgoing = m_devices[open->device].outgoing;
    const std::int64_t t = now();
    // A chunk can be read in parts: with two arrived chunks of 10 bytes and a limit of 15, the
    // second keeps its last 5 at the front for the next call. A chunk yet to arrive ends the read,
    // which never waits. A dead handle gives an empty result, just as an idle line does.
    while (!outgoing.empty() && outgoing.front().arrival <= t && out.size() < most) {
        std::vector<std::uint8_t>& bytes = outgoing.front().bytes;
        const std::size_t take = std::min(bytes.size(), most - out.size());
        out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
        if (bytes.empty()) {
            outgoing.erase(outgoing.begin());
        }
    }
    return out;
}

std::vector<std::uint8_t> SimulatedDevices::read(Handle handle) {
    return readBytes(handle, kReadBufferSize);
}

bool SimulatedDevices::writeBytes(Handle handle, const std::uint8_t* bytes, std::size_t count) {
    const OpenHandle* open = live(handle);
    if (open == nullptr) {
        return false;
    }
    Device& device = m_devices[open->device];
    // A device that is not a reader accepts the bytes and drops them. For a reader the current
    // line settings go along with the bytes.
    if (device.scripted.reader && count > 0) {
        takeBytes(device, open->line, bytes, count);
    }
    return true;
}

// Bytes written to a dead handle vanish without a sign here; writeBytes reports that case.
void SimulatedDevices::write(Handle handle, const std::vector<std::uint8_t>& bytes) {
    writeBytes(handle, bytes.data(), bytes.size());
}

} // namespace codarvine::sim
