// The simulated D2XX library's device list calls, and the two calls tests and demos use to steer it.
#include "ftd2xxsimstate.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

using namespace codarvine::d2xx;
using namespace codarvine::sim::library;
using codarvine::DeviceListEntry;
using codarvine::sim::ListedDevice;
using codarvine::sim::SimulatedDevices;

namespace {

// The vendor's layout of a device information node, by byte offset: written without our declaration of the node,
// so that the listing tests notice a declaration that no longer matches what the library writes.
constexpr std::size_t kFlagsAt = 0;
constexpr std::size_t kTypeAt = 4;
constexpr std::size_t kIdAt = 8;
constexpr std::size_t kLocIdAt = 12;
constexpr std::size_t kSerialNumberAt = 16;
constexpr std::size_t kSerialNumberSize = 16;
constexpr std::size_t kDescriptionAt = 32;
constexpr std::size_t kDescriptionSize = 64;
constexpr std::size_t kHandleAt = 96;
constexpr std::size_t kNodeSize = kHandleAt + sizeof(void*);

void PutWord(unsigned char* at, std::uint32_t value) {
    std::memcpy(at, &value, sizeof value);
}

// A fixed-size character field: the text, a zero when it is shorter, and a filler after it, so a reader of the
// field that goes past the first zero shows up.
void FillField(unsigned char* field, std::size_t size, const std::string& text) {
    std::memset(field, '#', size);
    const std::size_t length = std::min(text.size(), size);
    std::memcpy(field, text.data(), length);
    if (length < size) {
        field[length] = '\0';
    }
}

} // namespace

SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_ListDevices(void* arg1, void* arg2, DWORD flags) {
    Simulation& s = State();
    std::lock_guard lock(s.mutex);
    const std::vector<ListedDevice> listed = Devices(s).listedDevices();
    if ((flags & FT_LIST_NUMBER_ONLY) != 0) {
        if (arg1 == nullptr) {
            return FT_INVALID_PARAMETER;
        }
        *static_cast<DWORD*>(arg1) = static_cast<DWORD>(listed.size());
        return FT_OK;
    }
    const DWORD what = flags & (FT_OPEN_BY_SERIAL_NUMBER | FT_OPEN_BY_DESCRIPTION | FT_OPEN_BY_LOCATION);
    // One device's serial number (16 characters), description (64) or location, into the caller's buffer.
    const auto copy = [what](const DeviceListEntry& entry, void* out) {
        if (what == FT_OPEN_BY_LOCATION) {
            *static_cast<DWORD*>(out) = entry.locationId;
            return;
        }
        const std::string& text = what == FT_OPEN_BY_SERIAL_NUMBER ? entry.serial : entry.description;
        const std::size_t room = what == FT_OPEN_BY_SERIAL_NUMBER ? 16 : 64;
        const std::size_t length = std::min(text.size(), room - 1);
        std::memcpy(out, text.data(), length);
        static_cast<char*>(out)[length] = '\0';
    };
    if (what != FT_OPEN_BY_SERIAL_NUMBER && what != FT_OPEN_BY_DESCRIPTION && what != FT_OPEN_BY_LOCATION) {
        return FT_INVALID_PARAMETER;
    }
    if ((flags & FT_LIST_BY_INDEX) != 0) {
        const auto index = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(arg1));
        if (arg2 == nullptr) {
            return FT_INVALID_PARAMETER;
        }
        if (index >= listed.size()) {
            return FT_DEVICE_NOT_FOUND;
        }
        copy(listed[index].entry, arg2);
        return FT_OK;
    }
    if ((flags & FT_LIST_ALL) != 0) {
        if (arg1 == nullptr || arg2 == nullptr) {
            return FT_INVALID_PARAMETER;
        }
        void** buffers = static_cast<void**>(arg1);
        for (std::size_t i = 0; i < listed.size(); ++i) {
            if (buffers[i] == nullptr) {
                return FT_INVALID_PARAMETER; // the caller's array ends before the list does
            }
            copy(listed[i].entry, buffers[i]);
        }
        *static_cast<DWORD*>(arg2) = static_cast<DWORD>(listed.size());
        return FT_OK;
    }
    return FT_INVALID_PARAMETER;
}

SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_CreateDeviceInfoList(DWORD* deviceCount) {
    if (deviceCount == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    Simulation& s = State();
    std::lock_guard lock(s.mutex);
    s.snapshot = Devices(s).listedDevices();
    *deviceCount = static_cast<DWORD>(s.snapshot.size());
    return FT_OK;
}

SIM_EXPORT FT_STATUS CODARVINE_D2XX_CALL FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* nodes, DWORD* deviceCount) {
    if (nodes == nullptr || deviceCount == nullptr) {
        return FT_INVALID_PARAMETER;
    }
    Simulation& s = State();
    std::lock_guard lock(s.mutex);
    // The list FT_CreateDeviceInfoList made, as far as the caller's array reaches.
    const std::size_t count = std::min<std::size_t>(s.snapshot.size(), *deviceCount);
    for (std::size_t i = 0; i < count; ++i) {
        const ListedDevice& item = s.snapshot[i];
        unsigned char* node = reinterpret_cast<unsigned char*>(nodes) + i * kNodeSize;
        PutWord(node + kFlagsAt, item.entry.flags);
        PutWord(node + kTypeAt, item.entry.type);
        PutWord(node + kIdAt, item.entry.id);
        PutWord(node + kLocIdAt, item.entry.locationId);
        FillField(node + kSerialNumberAt, kSerialNumberSize, item.entry.serial);
        FillField(node + kDescriptionAt, kDescriptionSize, item.entry.description);
        const auto handle = reinterpret_cast<FT_HANDLE>(item.handle);
        std::memcpy(node + kHandleAt, &handle, sizeof handle);
    }
    *deviceCount = static_cast<DWORD>(count);
    return FT_OK;
}

// ---- for tests and demos, not part of D2XX ------------------------------------------------------------------------

// Starts the simulation afresh with `script` (null: from the environment again). Returns 0 when that script runs,
// 1 when it could not be parsed and the default one runs.
SIM_EXPORT int CodarvineSimRestart(const char* script) {
    Simulation& s = State();
    std::lock_guard lock(s.mutex);
    return Start(s, script) ? 0 : 1;
}

// The settings calls made on `handle` since it was opened, one per line, zero-terminated in `out` as far as `size`
// allows. Returns the length of the whole text.
SIM_EXPORT DWORD CodarvineSimCallLog(FT_HANDLE handle, char* out, DWORD size) {
    Simulation& s = State();
    std::lock_guard lock(s.mutex);
    std::string text;
    if (const auto found = s.callLogs.find(ToHandle(handle)); found != s.callLogs.end()) {
        for (const std::string& call : found->second) {
            text += call + "\n";
        }
    }
    if (out != nullptr && size > 0) {
        const std::size_t length = std::min<std::size_t>(text.size(), size - 1);
        std::memcpy(out, text.data(), length);
        out[length] = '\0';
    }
    return static_cast<DWORD>(text.size());
}

static_assert(std::is_same_v<decltype(&FT_ListDevices), FT_ListDevices_Fn>);
static_assert(std::is_same_v<decltype(&FT_CreateDeviceInfoList), FT_CreateDeviceInfoList_Fn>);
static_assert(std::is_same_v<decltype(&FT_GetDeviceInfoList), FT_GetDeviceInfoList_Fn>);
