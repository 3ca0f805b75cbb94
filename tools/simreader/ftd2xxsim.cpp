// The simulated D2XX library: the calls the program looks up, with C linkage and the types of our declarations,
// backed by the simulated bus on a steady clock. Built as libftd2xx.so so the program loads it as it would the
// vendor's. The script comes from CODARVINE_SIMREADER_SCRIPT (a file) or CODARVINE_SIMREADER (text, ';' between
// lines); without either, the default script runs. This file: opening, settings and the bytes on the line.
#include "ftd2xxsimstate.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <type_traits>

using namespace codarvine::d2xx;
using namespace codarvine::sim::library;
using codarvine::DeviceListEntry;
using codarvine::sim::ListedDevice;
using codarvine::sim::SimulatedDevices;

namespace {

// The bound ArgumentText passes on when it measures the text behind a caller's bare pointer.
constexpr std::size_t kMaxArgumentText = 256;

// Writes the values in decimal as they appear in the call log: {8, 0, 1} gives "(8,0,1)". A text
// still one character long holds just the opening bracket, so the first value gets no comma.
std::string Args(std::initializer_list<unsigned long> values) {
    std::string text = "(";
    for (const unsigned long v : values) {
        text += (text.size() > 1 ? "," : "") + std::to_string(v);
    }
    return text + ")";
}

// Applies `change` to the settings of a live handle and logs the call.
template <class Change> FT_STATUS Setting(FT_HANDLE handle, std::string call, Change change) {
    Simulation& s = State();
    // Held over the lookup, the change and the log entry, so that the log shows the calls in the
    // order in which they took effect.
    std::lock_guard lock(s.mutex);
    codarvine::sim::LineSettings* line = Devices(s).lineSettings(ToHandle(handle));
    // A handle without line settings is refused before anything is changed or logged.
    if (line == nullptr) {
        return FT_INVALID_HANDLE;
    }
    change(*line);
    Log(s, handle, std::move(call));
    return FT_OK;
}

// Copies the text into a string of its own, which the matching functions in FT_OpenEx then keep by
// value.
std::string ArgumentText(const void* arg) {
    const auto* text = static_cast<const char*>(arg);
    return std::string(text, BoundedLength(text, kMaxArgumentText));
}

// The part FT_Open and FT_OpenEx share: they differ just in how `matches` picks a device from its
// index or its list entry. The caller must already hold s.mutex, as nothing is locked here.
// `handle` must not be null; it is written even when the opening fails, and is then a null handle.
FT_STATUS Open(Simulation& s, const std::function<bool(std::size_t, const DeviceListEntry&)>& matches,
               FT_HANDLE* handle) {
    const Handle opened = Devices(s).openWhere(matches);
    *handle = reinterpret_cast<FT_HANDLE>(opened);
    if (opened == 0) {
        return FT_DEVICE_NOT_OPENED;
    }
    // The log is kept by handle number, so anything left under this number is dropped and the new
    // handle starts with an empty one.
    s.callLogs.erase(opened);
    return FT_OK;
}

} // namespace

SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_Open(int deviceNumber, FT_HANDLE* handle) {
    if (handle == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    Simulation& s = State();
    std::lock_guard lock(s.mutex);
    return Open(
        s,
        [deviceNumber](std::size_t index, const DeviceListEntry&) {
            // A negative number matches no device; the sign is tested before the cast, which would
            // turn -1 into a huge index.
            return deviceNumber >= 0 && index == static_cast<std::size_t>(deviceNumber);
        },
        handle);
}

SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_OpenEx(void* arg, DWORD flags, FT_HANDLE* handle) {
    // A null `arg` is allowed for a location because there the pointer is itself the number, and
    // location 0 looks like a null pointer. For the other flags it has to point to text.
    if (handle == nullptr || (arg == nullptr && flags != FT_OPEN_BY_LOCATION)) {
        return FT_INVALID_PARAMETER;
    }
    Simulation& s = State();
    std::lock_guard lock(s.mutex);
    // The whole value is compared, so two flags combined match no case and end as an invalid
    // parameter.
    switch (flags) {
    case FT_OPEN_BY_SERIAL_NUMBER:
        return Open(
            s, [text = ArgumentText(arg)](std::size_t, const DeviceListEntry& e) { return e.serial == text; }, handle);
    case FT_OPEN_BY_DESCRIPTION:
        return Open(
            s, [text = ArgumentText(arg)](std::size_t, const DeviceListEntry& e) { return e.description == text; },
            handle);
    case FT_OPEN_BY_LOCATION: {
        // The location travels in the pointer's own value and is never dereferenced: an `arg` of
        // 0x21 looks for the device whose locationId is 0x21.
        const auto location = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(arg));
        return Open(
            s, [location](std::size_t, const DeviceListEntry& e) { return e.locationId == location; }, handle);
    }
    default:
        return FT_INVALID_PARAMETER;
    }
}

SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_Close(FT_HANDLE handle) {
    Simulation& s = State();
    std::lock_guard lock(s.mutex);
    // The log goes with the handle, so a test has to look at it before the close. For a number
    // that has no log this does nothing.
    s.callLogs.erase(ToHandle(handle));
    return Devices(s).closeHandle(ToHandle(handle)) ? FT_OK : FT_INVALID_HANDLE;
}

// Sets a deadline once, then alternates between a look at the queue under the lock and a sleep
// without it, so that other calls can get in while this one waits. Running out of time is no
// error: with 5 bytes asked for and 3 arrived by the deadline, it returns FT_OK and a count of 3.
SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_Read(FT_HANDLE handle, void* buffer, DWORD bytesToRead,
                                                 DWORD* bytesReturned) {
    // A null buffer is accepted for a read of zero bytes, which has nothing to store.
    if (bytesReturned == nullptr || (buffer == nullptr && bytesToRead > 0)) {
        return FT_INVALID_PARAMETER;
    }
    *bytesReturned = 0;
    Simulation& s = State();
    std::int64_t deadline = 0;
    {
        std::lock_guard lock(s.mutex);
        codarvine::sim::LineSettings* line = Devices(s).lineSettings(ToHandle(handle));
        if (line == nullptr) {
            return FT_IO_ERROR;
        }
        // Taken from the settings at entry: a later FT_SetTimeouts does not move the deadline of a
        // read already waiting. With the clock at 1000 and a time-out of 300 the deadline is 1300;
        // kUnsetReadTimeout counts as long as no time-out has been set.
        deadline = SteadyMilliseconds() + line->readTimeout.value_or(kUnsetReadTimeout);
    }
    // Like the vendor's call: back when the asked-for bytes are there or the read time-out has passed, with what
    // has arrived by then. A read that has to wait is logged, so tests can see a host that blocks on it.
    for (bool first = true;; first = false) {
        std::int64_t wakeUp = deadline;
        {
            std::lock_guard lock(s.mutex);
            SimulatedDevices& devices = Devices(s);
            // Asked anew in each round, since the handle may have been closed while this thread
            // slept without the lock; the read then ends with FT_IO_ERROR.
            const std::optional<std::size_t> arrived = devices.arrivedBytes(ToHandle(handle));
            if (!arrived) {
                return FT_IO_ERROR;
            }
            // A request for zero bytes is met at once, whatever the queue holds.
            if (*arrived >= bytesToRead || SteadyMilliseconds() >= deadline) {
                const std::vector<std::uint8_t> bytes = devices.readBytes(ToHandle(handle), bytesToRead);
                std::copy(bytes.begin(), bytes.end(), static_cast<std::uint8_t*>(buffer));
                *bytesReturned = static_cast<DWORD>(bytes.size());
                return FT_OK;
            }
            // Just the first round logs, so one waiting read leaves one entry however often it
            // wakes up.
            if (first) {
                Log(s, handle, "FT_Read(" + std::to_string(bytesToRead) + ") waited");
            }
            if (const std::optional<std::int64_t> next = devices.nextArrival(ToHandle(handle))) {
                // The arrival time is on the simulation's clock and the deadline on the steady
                // clock, so just the distance to the arrival is carried over. With the next
                // arrival at 540, now() at 500 and the steady clock at 9000, it wakes at 9040, or
                // at the deadline if that is earlier. An arrival already due counts as distance 0.
                wakeUp = std::min(deadline, SteadyMilliseconds() + std::max<std::int64_t>(*next - devices.now(), 0));
            }
        }
        // At least 1 ms, so that a wake-up time already reached does not turn the loop into a busy
        // wait.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::max<std::int64_t>(wakeUp - SteadyMilliseconds(), 1)));
    }
}

SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_Write(FT_HANDLE handle, void* buffer, DWORD bytesToWrite,
                                                  DWORD* bytesWritten) {
    if (bytesWritten == nullptr || (buffer == nullptr && bytesToWrite > 0)) {
        return FT_INVALID_PARAMETER;
    }
    Simulation& s = State();
    std::lock_guard lock(s.mutex);
    *bytesWritten = 0;
    // All or nothing: the count stays 0 if the write is refused and is the full length otherwise.
    // The write time-out plays no part here, and the call is not logged.
    if (!Devices(s).writeBytes(ToHandle(handle), static_cast<const std::uint8_t*>(buffer), bytesToWrite)) {
        return FT_IO_ERROR;
    }
    *bytesWritten = bytesToWrite;
    return FT_OK;
}

SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_SetBaudRate(FT_HANDLE handle, ULONG baudRate) {
    // Checked before the handle, so a rate of 0 gives this status even on a handle that is not
    // open.
    if (baudRate == 0) {
        return FT_INVALID_BAUD_RATE;
    }
    return Setting(handle, "FT_SetBaudRate" + Args({baudRate}), [&](auto& line) { line.baudRate = baudRate; });
}

SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_SetDataCharacteristics(FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits,
                                                                   UCHAR parity) {
    // Args takes unsigned long, so the UCHAR values are logged as numbers and not as characters:
    // 8, 0, 0 reads "FT_SetDataCharacteristics(8,0,0)".
    return Setting(handle, "FT_SetDataCharacteristics" + Args({wordLength, stopBits, parity}), [&](auto& line) {
        line.wordLength = wordLength;
        line.stopBits = stopBits;
        line.parity = parity;
    });
}

SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_SetFlowControl(FT_HANDLE handle, USHORT flowControl, UCHAR xon,
                                                           UCHAR xoff) {
    // The xon and xoff characters are stored whatever kind of flow control is chosen.
    return Setting(handle, "FT_SetFlowControl" + Args({flowControl, xon, xoff}), [&](auto& line) {
        line.flowControl = flowControl;
        line.xon = xon;
        line.xoff = xoff;
    });
}

// Does not go through Setting, because the reset is done by the simulated devices and not by a
// change to the line settings. It is logged after it has succeeded, under the same lock.
SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_ResetDevice(FT_HANDLE handle) {
    Simulation& s = State();
    std::lock_guard lock(s.mutex);
    if (!Devices(s).resetDevice(ToHandle(handle))) {
        return FT_INVALID_HANDLE;
    }
    Log(s, handle, "FT_ResetDevice");
    return FT_OK;
}

// This and the next three calls record the level of one output line in the settings; they have no
// values to show, so their log entries are the bare names.
SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_SetDtr(FT_HANDLE handle) {
    return Setting(handle, "FT_SetDtr", [](auto& line) { line.dtr = true; });
}

SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_ClrDtr(FT_HANDLE handle) {
    return Setting(handle, "FT_ClrDtr", [](auto& line) { line.dtr = false; });
}

SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_SetRts(FT_HANDLE handle) {
    return Setting(handle, "FT_SetRts", [](auto& line) { line.rts = true; });
}

SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_ClrRts(FT_HANDLE handle) {
    return Setting(handle, "FT_ClrRts", [](auto& line) { line.rts = false; });
}

// The answer is the same for every live handle and does not follow the DTR and RTS levels set
// above.
SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_GetModemStatus(FT_HANDLE handle, ULONG* modemStatus) {
    if (modemStatus == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    Simulation& s = State();
    std::lock_guard lock(s.mutex);
    if (!Devices(s).isLive(ToHandle(handle))) {
        return FT_IO_ERROR;
    }
    *modemStatus = 0x30; // clear to send, data set ready
    return FT_OK;
}

SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_SetChars(FT_HANDLE handle, UCHAR eventChar, UCHAR eventCharEnabled,
                                                     UCHAR errorChar, UCHAR errorCharEnabled) {
    return Setting(handle, "FT_SetChars" + Args({eventChar, eventCharEnabled, errorChar, errorCharEnabled}),
                   [&](auto& line) {
                       line.eventChar = eventChar;
                       line.eventCharEnabled = eventCharEnabled;
                       line.errorChar = errorChar;
                       line.errorCharEnabled = errorCharEnabled;
                   });
}

SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_Purge(FT_HANDLE handle, ULONG mask) {
    Simulation& s = State();
    std::lock_guard lock(s.mutex);
    // The mask is handed on as it came, and it is the simulated devices that decide which queues
    // it empties. The log shows it in decimal, so a mask of 3 reads "FT_Purge(3)".
    if (!Devices(s).purgeQueues(ToHandle(handle), mask)) {
        return FT_IO_ERROR;
    }
    Log(s, handle, "FT_Purge" + Args({mask}));
    return FT_OK;
}

SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_SetTimeouts(FT_HANDLE handle, ULONG readTimeout, ULONG writeTimeout) {
    return Setting(handle, "FT_SetTimeouts" + Args({readTimeout, writeTimeout}), [&](auto& line) {
        // FT_Read adds this to its entry time. A value of 0 is a set time-out, not an unset one:
        // the read then returns at once with what has arrived.
        line.readTimeout = readTimeout;
        line.writeTimeout = writeTimeout;
    });
}

// Counts the bytes arrived by now and leaves them in the queue. FT_Read goes by the same count, so
// asking it for this many does not wait unless another call has taken them in between. It is not
// logged, so a host that polls does not fill the log.
SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_GetQueueStatus(FT_HANDLE handle, DWORD* bytesInReceiveQueue) {
    if (bytesInReceiveQueue == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    Simulation& s = State();
    std::lock_guard lock(s.mutex);
    const std::optional<std::size_t> arrived = Devices(s).arrivedBytes(ToHandle(handle));
    if (!arrived) {
        return FT_IO_ERROR;
    }
    *bytesInReceiveQueue = static_cast<DWORD>(*arrived);
    return FT_OK;
}

#if !defined(CODARVINE_SIM_WITHOUT_COM_PORT_NUMBER)
// Building with CODARVINE_SIM_WITHOUT_COM_PORT_NUMBER leaves this function out, so that a lookup
// of its name in the library fails.
SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_GetComPortNumber(FT_HANDLE handle, LONG* comPortNumber) {
    if (comPortNumber == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    Simulation& s = State();
    std::lock_guard lock(s.mutex);
    if (!Devices(s).isLive(ToHandle(handle))) {
        return FT_INVALID_HANDLE;
    }
    *comPortNumber = -1; // no virtual COM port behind a D2XX device
    return FT_OK;
}
// Stands inside the #if with its function, as there is nothing to compare when that is left out.
static_assert(std::is_same_v<decltype(&FT_GetComPortNumber), FT_GetComPortNumber_Fn>);
#endif

// Needs neither a handle nor the simulation's state, so it takes no lock and can be called before
// any device is opened.
SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_GetLibraryVersion(DWORD* version) {
    if (version == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    *version = 0x00010000; // 1.0.0
    return FT_OK;
}

// Our declarations and these definitions must agree, or the program would call them with the wrong arguments.
static_assert(std::is_same_v<decltype(&FT_Open), FT_Open_Fn>);
static_assert(std::is_same_v<decltype(&FT_Close), FT_Close_Fn>);
static_assert(std::is_same_v<decltype(&FT_Read), FT_Read_Fn>);
static_assert(std::is_same_v<decltype(&FT_Write), FT_Write_Fn>);
static_assert(std::is_same_v<decltype(&FT_SetBaudRate), FT_SetBaudRate_Fn>);
static_assert(std::is_same_v<decltype(&FT_SetDataCharacteristics), FT_SetDataCharacteristics_Fn>);
static_assert(std::is_same_v<decltype(&FT_SetFlowControl), FT_SetFlowControl_Fn>);
// The reset and the four DTR and RTS calls take just a handle and share one function type, so
// these checks cannot tell one of them from another.
static_assert(std::is_same_v<decltype(&FT_ResetDevice), FT_HandleOnly_Fn>);
static_assert(std::is_same_v<decltype(&FT_SetDtr), FT_HandleOnly_Fn>);
static_assert(std::is_same_v<decltype(&FT_ClrDtr), FT_HandleOnly_Fn>);
static_assert(std::is_same_v<decltype(&FT_SetRts), FT_HandleOnly_Fn>);
static_assert(std::is_same_v<decltype(&FT_ClrRts), FT_HandleOnly_Fn>);
static_assert(std::is_same_v<decltype(&FT_GetModemStatus), FT_GetModemStatus_Fn>);
static_assert(std::is_same_v<decltype(&FT_SetChars), FT_SetChars_Fn>);
static_assert(std::is_same_v<decltype(&FT_Purge), FT_Purge_Fn>);
static_assert(std::is_same_v<decltype(&FT_SetTimeouts), FT_SetTimeouts_Fn>);
static_assert(std::is_same_v<decltype(&FT_GetQueueStatus), FT_GetQueueStatus_Fn>);
static_assert(std::is_same_v<decltype(&FT_OpenEx), FT_OpenEx_Fn>);
static_assert(std::is_same_v<decltype(&FT_GetLibraryVersion), FT_GetLibraryVersion_Fn>);
