/*
 * Loads the D2XX driver library at run time and reaches the reader through the functions found in
 * it. Loading fills a local table and publishes it only when every lookup succeeded. Each device
 * operation first asks for that table, and without it fails or does nothing. The handle that
 * opening returns is passed to the other operations until it is closed. A failed open or queue
 * check is recorded in m_failure.
 */
#include "reader/d2xxunit1.h"

#include <QLibrary>
#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>

namespace codarvine::d2xx {

namespace {

// Stores a looked-up address in the member of its type.
template <auto Member> void Assign(D2xxFunctions& functions, QFunctionPointer address) {
    using Pointer = std::remove_reference_t<decltype(functions.*Member)>;
    // The cast accepts any signature, so the member's declaration must match the library's
    // function exactly, calling convention included.
    functions.*Member = reinterpret_cast<Pointer>(address);
}

// One lookup of the load: the exported name and the name a missing call is reported under.
struct D2xxLookup {
    const char* symbol;
    // Differs from the symbol where one export fills two members: FT_OpenEx also serves
    // FT_OpenExL, so if it is missing, each member is reported under its own name.
    const char* reportName;
};

// Ties a lookup to the Assign instance for its member. All instances share one plain signature,
// which lets members of different pointer types sit in one table.
struct LookupRow {
    D2xxLookup lookup;
    void (*assign)(D2xxFunctions&, QFunctionPointer);
};

// clang-format off
constexpr std::array kLookups = {
    LookupRow{{"FT_Open", "FT_Open"}, &Assign<&D2xxFunctions::FT_Open>},
    LookupRow{{"FT_Close", "FT_Close"}, &Assign<&D2xxFunctions::FT_Close>},
    LookupRow{{"FT_Read", "FT_Read"}, &Assign<&D2xxFunctions::FT_Read>},
    LookupRow{{"FT_Write", "FT_Write"}, &Assign<&D2xxFunctions::FT_Write>},
    LookupRow{{"FT_SetBaudRate", "FT_SetBaudRate"}, &Assign<&D2xxFunctions::FT_SetBaudRate>},
    LookupRow{{"FT_SetDataCharacteristics", "FT_SetDataCharacteristics"},
              &Assign<&D2xxFunctions::FT_SetDataCharacteristics>},
    LookupRow{{"FT_SetFlowControl", "FT_SetFlowControl"}, &Assign<&D2xxFunctions::FT_SetFlowControl>},
    LookupRow{{"FT_ResetDevice", "FT_ResetDevice"}, &Assign<&D2xxFunctions::FT_ResetDevice>},
    LookupRow{{"FT_SetDtr", "FT_SetDtr"}, &Assign<&D2xxFunctions::FT_SetDtr>},
    LookupRow{{"FT_ClrDtr", "FT_ClrDtr"}, &Assign<&D2xxFunctions::FT_ClrDtr>},
    LookupRow{{"FT_SetRts", "FT_SetRts"}, &Assign<&D2xxFunctions::FT_SetRts>},
    LookupRow{{"FT_ClrRts", "FT_ClrRts"}, &Assign<&D2xxFunctions::FT_ClrRts>},
    LookupRow{{"FT_GetModemStatus", "FT_GetModemStatus"}, &Assign<&D2xxFunctions::FT_GetModemStatus>},
    LookupRow{{"FT_SetChars", "FT_SetChars"}, &Assign<&D2xxFunctions::FT_SetChars>},
    LookupRow{{"FT_Purge", "FT_Purge"}, &Assign<&D2xxFunctions::FT_Purge>},
    LookupRow{{"FT_SetTimeouts", "FT_SetTimeouts"}, &Assign<&D2xxFunctions::FT_SetTimeouts>},
    LookupRow{{"FT_GetQueueStatus", "FT_GetQueueStatus"}, &Assign<&D2xxFunctions::FT_GetQueueStatus>},
    LookupRow{{"FT_ListDevices", "FT_GetNumDevices"}, &Assign<&D2xxFunctions::FT_GetNumDevices>},
    LookupRow{{"FT_ListDevices", "FT_ListDevices"}, &Assign<&D2xxFunctions::FT_ListDevices>},
    LookupRow{{"FT_OpenEx", "FT_OpenEx"}, &Assign<&D2xxFunctions::FT_OpenEx>},
    LookupRow{{"FT_OpenEx", "FT_OpenExL"}, &Assign<&D2xxFunctions::FT_OpenExL>},
    LookupRow{{"FT_GetComPortNumber", "FT_GetComPortNumber"}, &Assign<&D2xxFunctions::FT_GetComPortNumber>},
    LookupRow{{"FT_GetLibraryVersion", "FT_GetLibraryVersion"}, &Assign<&D2xxFunctions::FT_GetLibraryVersion>},
    LookupRow{{"FT_CreateDeviceInfoList", "FT_CreateDeviceInfoList"},
              &Assign<&D2xxFunctions::FT_CreateDeviceInfoList>},
    LookupRow{{"FT_GetDeviceInfoList", "FT_GetDeviceInfoList"}, &Assign<&D2xxFunctions::FT_GetDeviceInfoList>},
};
// clang-format on

} // namespace

std::string StatusName(FT_STATUS status) {
    // The index is the status code, so the order must stay that of the codes from 0: status 3
    // gives FT_DEVICE_NOT_OPENED, while 8 is past the end and gives "FT_STATUS 8".
    static constexpr const char* kNames[] = {
        "FT_OK",       "FT_INVALID_HANDLE",         "FT_DEVICE_NOT_FOUND",  "FT_DEVICE_NOT_OPENED",
        "FT_IO_ERROR", "FT_INSUFFICIENT_RESOURCES", "FT_INVALID_PARAMETER", "FT_INVALID_BAUD_RATE"};
    if (status < std::size(kNames)) {
        return kNames[status];
    }
    return "FT_STATUS " + std::to_string(status);
}

// There is no directory in the name, so the system's library search decides which copy is loaded.
std::string D2xxLibraryFileName() {
#if defined(_WIN32)
    return "ftd2xx.dll";
#elif defined(__APPLE__)
    return "libftd2xx.dylib";
#else
    return "libftd2xx.so";
#endif
}

} // namespace codarvine::d2xx

namespace codarvine {

using namespace d2xx;

// Only keeps the name; the library is not touched until LoadD2xxLibrary.
D2xxLibrary::D2xxLibrary(std::string fileName) : m_fileName(std::move(fileName)) {}

D2xxLibrary::~D2xxLibrary() {
    UnloadD2xxLibrary();
}

// The result lists missing functions and does not tell success: it is also empty when the library
// is already loaded, when its file cannot be loaded, or when m_errorReports is off.
std::vector<std::string> D2xxLibrary::LoadD2xxLibrary() {
    std::vector<std::string> messages;
    if (m_loaded) {
        return messages;
    }
    m_library = std::make_unique<QLibrary>(QString::fromStdString(m_fileName));
    if (!m_library->load()) {
        m_library.reset();
        return messages;
    }
    // Filled apart from m_functions, so a partial table never becomes visible.
    D2xxFunctions found;
    bool complete = true;
    for (const LookupRow& row : kLookups) {
        const QFunctionPointer address = m_library->resolve(row.lookup.symbol);
        if (address == nullptr) {
            complete = false;
            if (m_errorReports) {
                messages.push_back(std::string(row.lookup.reportName) + " - Invalid Handle...");
            }
            // The loop goes on after a miss, so one attempt names every missing function.
            continue;
        }
        row.assign(found, address);
    }
    // One missing function rejects the whole library; that is why the access methods call members
    // without testing each pointer.
    if (!complete) {
        m_library->unload();
        m_library.reset();
        return messages;
    }
    m_functions = found;
    m_loaded = true;
    return messages;
}

// May be called repeatedly or with nothing loaded. The table is cleared before the code behind its
// addresses is unmapped.
void D2xxLibrary::UnloadD2xxLibrary() {
    m_functions = D2xxFunctions{};
    m_loaded = false;
    if (m_library) {
        m_library->unload();
        m_library.reset();
    }
}

namespace {

// Handles travel as integers outside the driver calls, with 0 standing for no open device.
FT_HANDLE ToFt(DeviceAccess::Handle handle) {
    return reinterpret_cast<FT_HANDLE>(handle);
}

// Text of a fixed-size character field up to its first zero.
std::string FieldText(const char* field, std::size_t size) {
    // The search is bounded because a completely filled field has no terminating zero; all of its
    // characters are then taken.
    const auto* end = static_cast<const char*>(std::memchr(field, 0, size));
    return std::string(field, end != nullptr ? static_cast<std::size_t>(end - field) : size);
}

} // namespace

// Holds the library by reference, so the library must outlive this object. The buffer is allocated
// once and reused by each read.
D2xxAccess::D2xxAccess(const D2xxLibrary& library) : m_library(library), m_readBuffer(kReadBufferSize) {}

// Asked anew for each operation, so an unload between two calls is noticed.
const D2xxFunctions* D2xxAccess::loaded() const {
    return m_library.D2xxLoaded() ? &m_library.functions() : nullptr;
}

// Also makes the driver build the device list that listDevices then fetches, so it has to be
// called first. No value means failure, whereas 0 means that no device is attached.
std::optional<std::uint32_t> D2xxAccess::countDevices() {
    const D2xxFunctions* ft = loaded();
    if (ft == nullptr) {
        return std::nullopt;
    }
    DWORD count = 0;
    if (ft->FT_CreateDeviceInfoList(&count) != FT_OK) {
        return std::nullopt;
    }
    return count;
}

std::optional<std::vector<DeviceListEntry>> D2xxAccess::listDevices(std::uint32_t count) {
    const D2xxFunctions* ft = loaded();
    if (ft == nullptr) {
        return std::nullopt;
    }
    // The cap bounds the allocation whatever count the caller passes.
    count = std::min(count, kMaxListedDevices);
    // At least one node, so the library always gets a valid array, also when no device is attached.
    std::vector<FT_DEVICE_LIST_INFO_NODE> nodes(std::max<std::uint32_t>(count, 1U));
    DWORD filled = count;
    if (ft->FT_GetDeviceInfoList(nodes.data(), &filled) != FT_OK) {
        return std::nullopt;
    }
    std::vector<DeviceListEntry> entries;
    entries.reserve(std::min<std::size_t>(filled, count));
    // Stops at the smaller count: if 2 entries were asked for and the driver reports 3, two are
    // read, and the spare node for a count of 0 is never taken for a device.
    for (std::size_t i = 0; i < std::min<std::size_t>(filled, count); ++i) {
        const FT_DEVICE_LIST_INFO_NODE& node = nodes[i];
        DeviceListEntry entry;
        entry.flags = node.Flags;
        entry.type = node.Type;
        entry.id = node.ID;
        entry.locationId = node.LocId;
        entry.serial = FieldText(node.SerialNumber, sizeof node.SerialNumber);
        entry.description = FieldText(node.Description, sizeof node.Description);
        entries.push_back(std::move(entry));
    }
    return entries;
}

DeviceAccess::Handle D2xxAccess::openByDescription(const std::string& description) {
    const D2xxFunctions* ft = loaded();
    if (ft == nullptr) {
        return 0;
    }
    // Zero-filled and one character longer than the limit, so the text stays terminated even when
    // a longer description is cut.
    std::array<char, kMaxDescriptionLength + 1> text{};
    std::memcpy(text.data(), description.data(), std::min(description.size(), kMaxDescriptionLength));
    FT_HANDLE handle = nullptr;
    const FT_STATUS status = ft->FT_OpenEx(text.data(), FT_OPEN_BY_DESCRIPTION, &handle);
    // A null handle counts as failure even with FT_OK, since callers would read it as no device.
    if (status != FT_OK || handle == nullptr) {
        m_failure = {AccessProblem::NotOpened, description, StatusName(status)};
        return 0;
    }
    // Success clears an earlier failure; the return for a library that is not loaded leaves it as
    // it was.
    m_failure = {};
    return reinterpret_cast<Handle>(handle);
}

// Does nothing once the library is unloaded, so handles have to be closed before that.
void D2xxAccess::close(Handle handle) {
    if (const D2xxFunctions* ft = loaded()) {
        ft->FT_Close(ToFt(handle));
    }
}

// The reset comes first, so the settings are applied to a freshly reset device. No status is
// checked, so a refused setting is not reported here.
void D2xxAccess::configure(Handle handle) {
    const D2xxFunctions* ft = loaded();
    if (ft == nullptr) {
        return;
    }
    const FT_HANDLE h = ToFt(handle);
    ft->FT_ResetDevice(h);
    ft->FT_SetBaudRate(h, 57600);
    ft->FT_SetDataCharacteristics(h, 8, 0, 0); // 8 data bits, 1 stop bit, no parity
    ft->FT_SetFlowControl(h, 0, 0x11, 0x13);   // no flow control; XON, XOFF
    ft->FT_SetChars(h, 0, 0, 0, 0);            // event and error characters off
    ft->FT_SetRts(h);
    ft->FT_SetDtr(h);
    // Read and write time-outs in milliseconds.
    ft->FT_SetTimeouts(h, 10, 10);
}

// Serves as a check that the device still answers: the number of waiting bytes is discarded and
// only the status counts.
bool D2xxAccess::queueStatus(Handle handle) {
    const D2xxFunctions* ft = loaded();
    DWORD waiting = 0;
    // A library that is not loaded is treated as a lost device, with FT_INVALID_HANDLE as the
    // detail.
    const FT_STATUS status = ft != nullptr ? ft->FT_GetQueueStatus(ToFt(handle), &waiting) : FT_INVALID_HANDLE;
    if (status != FT_OK) {
        // The device stays empty because only the handle is known here.
        m_failure = {AccessProblem::Lost, "", StatusName(status)};
        return false;
    }
    return true;
}

// The mask goes to the driver unchanged and selects the receive queue, the transmit queue or both.
void D2xxAccess::purge(Handle handle, std::uint32_t mask) {
    if (const D2xxFunctions* ft = loaded()) {
        ft->FT_Purge(ToFt(handle), mask);
    }
}

// Neither the status nor the number of bytes written is passed on, so the caller cannot learn of a
// short or failed write from here.
void D2xxAccess::write(Handle handle, const std::vector<std::uint8_t>& bytes) {
    const D2xxFunctions* ft = loaded();
    if (ft == nullptr || bytes.empty()) {
        return;
    }
    DWORD written = 0;
    // The call takes a non-const buffer but only reads it.
    ft->FT_Write(ToFt(handle), const_cast<std::uint8_t*>(bytes.data()), static_cast<DWORD>(bytes.size()), &written);
}

// An empty result means nothing waiting or a failed call alike; queueStatus is what tells a lost
// device apart.
std::vector<std::uint8_t> D2xxAccess::read(Handle handle) {
    const D2xxFunctions* ft = loaded();
    if (ft == nullptr) {
        return {};
    }
    // Only what is queued: FT_Read asked for more than has arrived waits out its read time-out on the window's
    // thread.
    DWORD queued = 0;
    if (ft->FT_GetQueueStatus(ToFt(handle), &queued) != FT_OK || queued == 0) {
        return {};
    }
    // Bytes beyond the buffer stay queued for the next call: with 5 more than it holds, this read
    // asks for a full buffer and the next can fetch the 5.
    const DWORD ask = std::min<DWORD>(queued, static_cast<DWORD>(m_readBuffer.size()));
    DWORD received = 0;
    if (ft->FT_Read(ToFt(handle), m_readBuffer.data(), ask, &received) != FT_OK) {
        return {};
    }
    // Keeps the end iterator inside what was asked for, whatever count the driver reports.
    const std::size_t count = std::min<std::size_t>(received, ask);
    // Returns a copy, so the next read may overwrite the buffer.
    return {m_readBuffer.begin(), m_readBuffer.begin() + static_cast<std::ptrdiff_t>(count)};
}

} // namespace codarvine
