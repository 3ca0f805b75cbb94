// How a Linux serial port's description is found: the USB product in a sysfs tree laid out as the kernel does, or
// udev's encoded model name, each exactly as the device gives it.
#include "reader/platform/linux/serialportdescription.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace codarvine {
namespace {

namespace fs = std::filesystem;

TEST(SerialPortDescription, UdevEncodedModelNamesAreDecodedExactly) {
    struct Row {
        const char* encoded;
        const char* description;
    };
    const Row rows[] = {
        {R"(Zorva\x20Reader)", "Zorva Reader"},
        {"Zorva_Reader", "Zorva_Reader"}, // an underscore in the product stays one
        {R"(FT232R\x20USB\x20UART)", "FT232R USB UART"},
        {R"(\x5cx20)", R"(\x20)"},  // an encoded backslash
        {R"(Caf\xc3\xa9)", "Café"}, // bytes of UTF-8 text
        {R"(A\x2)", R"(A\x2)"},     // cut short: left as it is
        {R"(A\xZZ)", R"(A\xZZ)"},
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.encoded);
        EXPECT_EQ(DecodeUdevEncoded(row.encoded), row.description);
    }
}

// A sysfs tree as the kernel lays it out: /sys/class/tty/<port>/device links into the USB device's folders.
class FakeSysfs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    fs::path root() const { return fs::path(m_root.path().toStdString()); }
    fs::path classTty() const { return root() / "class" / "tty"; }

    static void writeFile(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // `deviceFolder` is relative to the tree's devices folder; `product` is written `levelsUp` folders above it.
    void addPort(const std::string& port, const fs::path& deviceFolder, int levelsUp, const std::string* product) {
        const fs::path device = root() / "devices" / deviceFolder;
        fs::create_directories(device);
        fs::path productFolder = device;
        for (int i = 0; i < levelsUp; ++i) {
            productFolder = productFolder.parent_path();
        }
        if (product) {
            writeFile(productFolder / "product", *product);
        }
        fs::create_directories(classTty() / port);
        fs::create_directory_symlink(fs::relative(device, classTty() / port), classTty() / port / "device");
    }

private:
    QTemporaryDir m_root;
};

TEST_F(FakeSysfs, ProductOfTheUsbDeviceBehindThePort) {
    const std::string zorva = "Zorva Reader\n";
    const std::string acm = "Some Modem";
    const std::string tooLong(4096, 'x');
    // An FTDI port: port folder, interface, then the USB device with its product.
    addPort("ttyUSB0", "usb1/1-1/1-1:1.0/ttyUSB0", 2, &zorva);
    // A modem class port: the interface, then the USB device.
    addPort("ttyACM0", "usb1/1-2/1-2:1.0", 1, &acm);
    // A port on the mainboard: no USB device anywhere above it.
    addPort("ttyS0", "platform/serial8250/ttyS0", 0, nullptr);
    addPort("ttyUSB1", "usb1/1-3/1-3:1.0/ttyUSB1", 2, &tooLong);
    const std::string underscore = "Zorva_Reader\n";
    addPort("ttyUSB2", "usb1/1-4/1-4:1.0/ttyUSB2", 2, &underscore);
    struct Row {
        const char* udevModel;
        const char* port;
        const char* description;
    };
    const Row rows[] = {
        {"", "ttyUSB0", "Zorva Reader"},                 // sysfs, without the line break
        {R"(Other\x20Name)", "ttyUSB0", "Zorva Reader"}, // the product itself wins
        {"", "ttyUSB2", "Zorva_Reader"},                 // not the reader
        {"", "ttyACM0", "Some Modem"},
        {"", "ttyS0", ""},
        {"", "ttyUSB1", ""},                               // not a product string: not read
        {"", "ttyUSB7", ""},                               // no such port
        {R"(Zorva\x20Reader)", "ttyUSB7", "Zorva Reader"}, // no sysfs: udev's encoded model name
        {"Zorva_Reader", "ttyUSB7", "Zorva_Reader"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.port);
        SCOPED_TRACE(row.udevModel);
        EXPECT_EQ(SerialPortDescription(row.udevModel, row.port, classTty()), row.description);
    }
}

TEST_F(FakeSysfs, PortNamesCannotLeaveTheTtyClassFolder) {
    const std::string zorva = "Zorva Reader";
    addPort("ttyUSB0", "usb1/1-1/1-1:1.0/ttyUSB0", 2, &zorva);
    // Products reachable only by a name that walks out of class/tty.
    writeFile(root() / "class" / "device" / "product", zorva);
    writeFile(root() / "class" / "escape" / "device" / "product", zorva);
    for (const char* name : {"..", "../escape", "../tty/ttyUSB0", "ttyUSB0/..", "ttyUSB0/device/..", ".", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SysfsUsbProduct(classTty(), name), std::nullopt);
    }
    EXPECT_EQ(SysfsUsbProduct(classTty(), "ttyUSB0"), zorva);
}

} // namespace
} // namespace codarvine
