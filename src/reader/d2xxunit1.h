// The FTDI D2XX driver library, loaded at run time by its file name, and the reader link's device access over it.
// The declarations below are our own, written from the public D2XX programmer's guide; the vendor's header is not
// used. The simulated reader library exports the same calls with the same types.
#pragma once

#include "reader/deviceaccess.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLibrary;

// The D2XX calls use the stdcall convention on 32-bit Windows and the platform's C convention everywhere else.
#if defined(_WIN32) && !defined(_WIN64)
#define CODARVINE_D2XX_CALL __stdcall
#else
#define CODARVINE_D2XX_CALL
#endif

namespace codarvine::d2xx {

// The guide's type names, with the widths the library uses on every platform.
using FT_STATUS = std::uint32_t; // 0 = FT_OK, anything else a failure
using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using USHORT = std::uint16_t;
using UCHAR = unsigned char;
using FT_HANDLE = void*;

inline constexpr FT_STATUS FT_OK = 0;
inline constexpr FT_STATUS FT_INVALID_HANDLE = 1;
inline constexpr FT_STATUS FT_DEVICE_NOT_FOUND = 2;
inline constexpr FT_STATUS FT_DEVICE_NOT_OPENED = 3;
inline constexpr FT_STATUS FT_IO_ERROR = 4;
inline constexpr FT_STATUS FT_INVALID_PARAMETER = 6;
inline constexpr FT_STATUS FT_INVALID_BAUD_RATE = 7;

// FT_OpenEx and FT_ListDevices: what the text or number argument names.
inline constexpr DWORD FT_OPEN_BY_SERIAL_NUMBER = 1;
inline constexpr DWORD FT_OPEN_BY_DESCRIPTION = 2;
inline constexpr DWORD FT_OPEN_BY_LOCATION = 4;
inline constexpr DWORD FT_LIST_NUMBER_ONLY = 0x80000000U;
inline constexpr DWORD FT_LIST_BY_INDEX = 0x40000000U;
inline constexpr DWORD FT_LIST_ALL = 0x20000000U;

inline constexpr ULONG FT_PURGE_RX = 1;
inline constexpr ULONG FT_PURGE_TX = 2;
inline constexpr ULONG FT_FLAGS_OPENED = 1;

// One entry of the device information list: 100 bytes with 32-bit pointers, 104 with 64-bit ones.
struct FT_DEVICE_LIST_INFO_NODE {
    ULONG Flags;
    ULONG Type;
    ULONG ID;
    DWORD LocId;
    char SerialNumber[16];
    char Description[64];
    FT_HANDLE ftHandle;
};

static_assert(sizeof(ULONG) == 4 && sizeof(DWORD) == 4 && sizeof(FT_STATUS) == 4);
static_assert(offsetof(FT_DEVICE_LIST_INFO_NODE, LocId) == 12);
static_assert(offsetof(FT_DEVICE_LIST_INFO_NODE, SerialNumber) == 16);
static_assert(offsetof(FT_DEVICE_LIST_INFO_NODE, Description) == 32);
static_assert(offsetof(FT_DEVICE_LIST_INFO_NODE, ftHandle) == 96);
static_assert(sizeof(FT_DEVICE_LIST_INFO_NODE) == 96 + sizeof(void*));
static_assert(sizeof(void*) != 8 || sizeof(FT_DEVICE_LIST_INFO_NODE) == 104);
static_assert(sizeof(void*) != 4 || sizeof(FT_DEVICE_LIST_INFO_NODE) == 100);

// The signature of every call the program looks up.
using FT_Open_Fn = FT_STATUS(CODARVINE_D2XX_CALL*)(int deviceNumber, FT_HANDLE* handle);
using FT_Close_Fn = FT_STATUS(CODARVINE_D2XX_CALL*)(FT_HANDLE handle);
using FT_Read_Fn = FT_STATUS(CODARVINE_D2XX_CALL*)(FT_HANDLE handle, void* buffer, DWORD bytesToRead,
                                                   DWORD* bytesReturned);
using FT_Write_Fn = FT_STATUS(CODARVINE_D2XX_CALL*)(FT_HANDLE handle, void* buffer, DWORD bytesToWrite,
                                                    DWORD* bytesWritten);
using FT_SetBaudRate_Fn = FT_STATUS(CODARVINE_D2XX_CALL*)(FT_HANDLE handle, ULONG baudRate);
using FT_SetDataCharacteristics_Fn = FT_STATUS(CODARVINE_D2XX_CALL*)(FT_HANDLE handle, UCHAR wordLength, UCHAR stopBits,
                                                                     UCHAR parity);
using FT_SetFlowControl_Fn = FT_STATUS(CODARVINE_D2XX_CALL*)(FT_HANDLE handle, USHORT flowControl, UCHAR xon,
                                                             UCHAR xoff);
using FT_HandleOnly_Fn = FT_STATUS(CODARVINE_D2XX_CALL*)(FT_HANDLE handle); // reset, DTR and RTS calls
using FT_GetModemStatus_Fn = FT_STATUS(CODARVINE_D2XX_CALL*)(FT_HANDLE handle, ULONG* modemStatus);
using FT_SetChars_Fn = FT_STATUS(CODARVINE_D2XX_CALL*)(FT_HANDLE handle, UCHAR eventChar, UCHAR eventCharEnabled,
                                                       UCHAR errorChar, UCHAR errorCharEnabled);
using FT_Purge_Fn = FT_STATUS(CODARVINE_D2XX_CALL*)(FT_HANDLE handle, ULONG mask);
using FT_SetTimeouts_Fn = FT_STATUS(CODARVINE_D2XX_CALL*)(FT_HANDLE handle, ULONG readTimeout, ULONG writeTimeout);
using FT_GetQueueStatus_Fn = FT_STATUS(CODARVINE_D2XX_CALL*)(FT_HANDLE handle, DWORD* bytesInReceiveQueue);
using FT_ListDevices_Fn = FT_STATUS(CODARVINE_D2XX_CALL*)(void* arg1, void* arg2, DWORD flags);
using FT_OpenEx_Fn = FT_STATUS(CODARVINE_D2XX_CALL*)(void* arg, DWORD flags, FT_HANDLE* handle);
using FT_GetComPortNumber_Fn = FT_STATUS(CODARVINE_D2XX_CALL*)(FT_HANDLE handle, LONG* comPortNumber);
using FT_GetLibraryVersion_Fn = FT_STATUS(CODARVINE_D2XX_CALL*)(DWORD* version);
using FT_CreateDeviceInfoList_Fn = FT_STATUS(CODARVINE_D2XX_CALL*)(DWORD* deviceCount);
using FT_GetDeviceInfoList_Fn = FT_STATUS(CODARVINE_D2XX_CALL*)(FT_DEVICE_LIST_INFO_NODE* nodes, DWORD* deviceCount);

// The looked-up entry points, each member named as the load reports it (FT_ListDevices is looked up a second time
// as FT_GetNumDevices, FT_OpenEx a second time as FT_OpenExL).
struct D2xxFunctions {
    FT_Open_Fn FT_Open = nullptr;
    FT_Close_Fn FT_Close = nullptr;
    FT_Read_Fn FT_Read = nullptr;
    FT_Write_Fn FT_Write = nullptr;
    FT_SetBaudRate_Fn FT_SetBaudRate = nullptr;
    FT_SetDataCharacteristics_Fn FT_SetDataCharacteristics = nullptr;
    FT_SetFlowControl_Fn FT_SetFlowControl = nullptr;
    FT_HandleOnly_Fn FT_ResetDevice = nullptr;
    FT_HandleOnly_Fn FT_SetDtr = nullptr;
    FT_HandleOnly_Fn FT_ClrDtr = nullptr;
    FT_HandleOnly_Fn FT_SetRts = nullptr;
    FT_HandleOnly_Fn FT_ClrRts = nullptr;
    FT_GetModemStatus_Fn FT_GetModemStatus = nullptr;
    FT_SetChars_Fn FT_SetChars = nullptr;
    FT_Purge_Fn FT_Purge = nullptr;
    FT_SetTimeouts_Fn FT_SetTimeouts = nullptr;
    FT_GetQueueStatus_Fn FT_GetQueueStatus = nullptr;
    FT_ListDevices_Fn FT_GetNumDevices = nullptr;
    FT_ListDevices_Fn FT_ListDevices = nullptr;
    FT_OpenEx_Fn FT_OpenEx = nullptr;
    FT_OpenEx_Fn FT_OpenExL = nullptr;
    FT_GetComPortNumber_Fn FT_GetComPortNumber = nullptr;
    FT_GetLibraryVersion_Fn FT_GetLibraryVersion = nullptr;
    FT_CreateDeviceInfoList_Fn FT_CreateDeviceInfoList = nullptr;
    FT_GetDeviceInfoList_Fn FT_GetDeviceInfoList = nullptr;
};

// The guide's name of a status, e.g. "FT_DEVICE_NOT_OPENED"; the number for one it does not name.
std::string StatusName(FT_STATUS status);

// The library's file name as a user's machine has it: ftd2xx.dll, libftd2xx.so or libftd2xx.dylib.
std::string D2xxLibraryFileName();

} // namespace codarvine::d2xx

namespace codarvine {

// The loaded D2XX library: loaded once at start-up, released at exit (or when this object goes).
class D2xxLibrary {
public:
    // `fileName` is the bare platform name in the program, so the system's normal library search applies.
    explicit D2xxLibrary(std::string fileName = d2xx::D2xxLibraryFileName());
    ~D2xxLibrary();
    D2xxLibrary(const D2xxLibrary&) = delete;
    D2xxLibrary& operator=(const D2xxLibrary&) = delete;

    // Loads the library and looks up every call. Returns one message per missing call ("<name> - Invalid
    // Handle...") for the window to show; if any is missing the library is released again. A library that cannot be
    // loaded at all gives no message.
    std::vector<std::string> LoadD2xxLibrary();
    void UnloadD2xxLibrary();

    bool D2xxLoaded() const { return m_loaded; }
    // Whether library failures are reported to the user; the window switches this off once the library has loaded.
    void setD2xxErrorReports(bool on) { m_errorReports = on; }

    const std::string& fileName() const { return m_fileName; }
    // The looked-up calls; all null unless D2xxLoaded().
    const d2xx::D2xxFunctions& functions() const { return m_functions; }

private:
    std::string m_fileName;
    std::unique_ptr<QLibrary> m_library;
    d2xx::D2xxFunctions m_functions;
    bool m_loaded = false;
    bool m_errorReports = true;
};

// The reader link's device operations over the loaded D2XX library; every operation fails while it is not loaded.
class D2xxAccess final : public DeviceAccess {
public:
    explicit D2xxAccess(const D2xxLibrary& library);

    std::optional<std::uint32_t> countDevices() override;
    std::optional<std::vector<DeviceListEntry>> listDevices(std::uint32_t count) override;
    Handle openByDescription(const std::string& description) override;
    void close(Handle handle) override;
    void configure(Handle handle) override;
    bool queueStatus(Handle handle) override;
    void purge(Handle handle, std::uint32_t mask) override;
    void write(Handle handle, const std::vector<std::uint8_t>& bytes) override;
    std::vector<std::uint8_t> read(Handle handle) override;
    AccessFailure lastFailure() const override { return m_failure; }

    // The open call takes the description as zero-terminated text of at most this many characters.
    static constexpr std::size_t kMaxDescriptionLength = 49;
    // Most nodes one listing asks for, whatever count it is given.
    static constexpr std::uint32_t kMaxListedDevices = 1024;

private:
    const d2xx::D2xxFunctions* loaded() const;

    const D2xxLibrary& m_library;
    std::vector<std::uint8_t> m_readBuffer; // one buffer for every read
    AccessFailure m_failure;
};

} // namespace codarvine
