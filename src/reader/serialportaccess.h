// The reader link's device access over the operating system's own serial port for the reader's FTDI chip
// (/dev/ttyUSB*, /dev/cu.usbserial*), through Qt's serial port module: no vendor driver needed.
#pragma once

#include "reader/deviceaccess.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSerialPort;

namespace codarvine {

// One serial port as the port lister reports it.
struct SerialPortEntry {
    std::string portName;       // e.g. ttyUSB0
    std::string description;    // the USB product description, already matched to the reader's spelling
    std::string systemLocation; // the path opened, e.g. /dev/ttyUSB0
    std::string serialNumber;
};

using SerialPortLister = std::function<std::vector<SerialPortEntry>()>;

// The serial ports of this machine with their USB descriptions.
std::vector<SerialPortEntry> SystemSerialPorts();

class SerialPortAccess final : public DeviceAccess {
public:
    explicit SerialPortAccess(SerialPortLister lister = SystemSerialPorts);
    ~SerialPortAccess() override;
    SerialPortAccess(const SerialPortAccess&) = delete;
    SerialPortAccess& operator=(const SerialPortAccess&) = delete;

    std::optional<std::uint32_t> countDevices() override;
    std::optional<std::vector<DeviceListEntry>> listDevices(std::uint32_t count) override;
    // Opens the first listed port whose description is exactly `description`.
    Handle openByDescription(const std::string& description) override;
    void close(Handle handle) override;
    void configure(Handle handle) override;
    // False once the port has gone (a resource error: the USB device was unplugged).
    bool queueStatus(Handle handle) override;
    void purge(Handle handle, std::uint32_t mask) override;
    void write(Handle handle, const std::vector<std::uint8_t>& bytes) override;
    // What has arrived, without waiting.
    std::vector<std::uint8_t> read(Handle handle) override;
    AccessFailure lastFailure() const override { return m_failure; }

private:
    QSerialPort* port(Handle handle) const;

    SerialPortLister m_lister;
    // The ports the last count saw, for the listing that follows it in the same search (as the vendor library's
    // device information list is made by the count): listing the system's ports is the costly part of a search.
    std::optional<std::vector<SerialPortEntry>> m_counted;
    std::map<Handle, std::unique_ptr<QSerialPort>> m_ports;
    Handle m_nextHandle = 1;
    AccessFailure m_failure;
};

} // namespace codarvine
