// The description a Linux serial port is matched by: the product text of the USB device behind it, read from sysfs,
// or udev's record of it. Qt's own description is udev's plain model name with every "_" turned into a space, so
// "Zorva_Reader" would match the reader too.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace codarvine {

// udev's encoded model name (ID_MODEL_ENC) as text: each "\xHH" back to its byte. Exact, unlike its plain model
// name, where "_" stands for a space and for an underscore alike.
std::string DecodeUdevEncoded(std::string_view encoded);

// The `product` file of the USB device behind /sys/class/tty/<portName>, found by walking up from the port's
// device folder. Nothing for a name that could leave that folder, for a port without a USB device, or on a read
// failure. Reads at most a few hundred bytes; the trailing line break is dropped.
std::optional<std::string> SysfsUsbProduct(const std::filesystem::path& classTty, const std::string& portName);

// The description the reader is matched by, exactly as the USB device gives it: the USB product from sysfs or,
// where sysfs has none, udev's encoded model name. Empty when neither is known.
std::string SerialPortDescription(const std::string& udevModelEncoded, const std::string& portName,
                                  const std::filesystem::path& classTty = "/sys/class/tty");

} // namespace codarvine
