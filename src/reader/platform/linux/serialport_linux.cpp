// Linux: a port's description from sysfs or udev, exactly as the USB device gives it.
#include "reader/platform/linux/serialportdescription.h"
#include "reader/platform/serialportplatform.h"

#include <QSerialPortInfo>

#include <fstream>
#include <memory>

#if defined(CODARVINE_HAVE_UDEV)
#include <libudev.h>
#endif

namespace codarvine {

namespace {

// A product string is at most 126 UTF-16 characters; anything longer than this is not a USB product file.
constexpr std::size_t kMaxProductBytes = 512;
// ttyUSB: port folder, interface, USB device; ttyACM: interface, USB device.
constexpr int kMaxLevelsUp = 3;

bool SafePortName(const std::string& name) {
    return !name.empty() && name != "." && name.find('/') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text(kMaxProductBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (in.bad() || got > kMaxProductBytes) {
        return std::nullopt;
    }
    text.resize(got);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

#if defined(CODARVINE_HAVE_UDEV)
// udev's encoded model name of a tty, when the udev daemon has recorded one.
std::string UdevModelEncoded(udev* context, const std::string& portName) {
    if (context == nullptr) {
        return {};
    }
    udev_device* device = udev_device_new_from_subsystem_sysname(context, "tty", portName.c_str());
    if (device == nullptr) {
        return {};
    }
    const char* value = udev_device_get_property_value(device, "ID_MODEL_ENC");
    std::string model = value != nullptr ? value : "";
    udev_device_unref(device);
    return model;
}
#endif

} // namespace

std::string DecodeUdevEncoded(std::string_view encoded) {
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    std::string text;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '\\' && i + 3 < encoded.size() && encoded[i + 1] == 'x' && hex(encoded[i + 2]) >= 0 &&
            hex(encoded[i + 3]) >= 0) {
            text += static_cast<char>(hex(encoded[i + 2]) * 16 + hex(encoded[i + 3]));
            i += 3;
        } else {
            text += encoded[i];
        }
    }
    return text;
}

std::optional<std::string> SysfsUsbProduct(const std::filesystem::path& classTty, const std::string& portName) {
    if (!SafePortName(portName)) {
        return std::nullopt;
    }
    // The paths stay textually under <classTty>/<portName>/device; ".." walks up the device tree the link points
    // into, as the kernel resolves it.
    std::filesystem::path folder = classTty / portName / "device";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return std::nullopt;
    }
    for (int level = 0; level <= kMaxLevelsUp; ++level) {
        const std::filesystem::path product = folder / "product";
        if (std::filesystem::is_regular_file(product, error)) {
            return ReadSmallFile(product);
        }
        folder /= "..";
    }
    return std::nullopt;
}

std::string SerialPortDescription(const std::string& udevModelEncoded, const std::string& portName,
                                  const std::filesystem::path& classTty) {
    if (std::optional<std::string> product = SysfsUsbProduct(classTty, portName)) {
        return *product;
    }
    return DecodeUdevEncoded(udevModelEncoded);
}

std::vector<std::string> UsbDescriptions(const QList<QSerialPortInfo>& ports) {
#if defined(CODARVINE_HAVE_UDEV)
    const std::unique_ptr<udev, udev* (*)(udev*)> context(udev_new(), &udev_unref);
#endif
    std::vector<std::string> descriptions;
    descriptions.reserve(static_cast<std::size_t>(ports.size()));
    for (const QSerialPortInfo& info : ports) {
        const std::string portName = info.portName().toStdString();
        // Qt's description is udev's plain model name with every "_" turned into a space, so "Zorva_Reader" would
        // match too; the product text itself is compared instead.
#if defined(CODARVINE_HAVE_UDEV)
        descriptions.push_back(SerialPortDescription(UdevModelEncoded(context.get(), portName), portName));
#else
        descriptions.push_back(SerialPortDescription({}, portName));
#endif
    }
    return descriptions;
}

} // namespace codarvine
