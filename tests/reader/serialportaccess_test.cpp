// The serial port access layer: how a port is matched by its description, and the real serial code (open, line
// settings, exchange, the port going away) against a pseudo-terminal listed under the reader's description.
#include "ptypair.h"
#include "reader/serialportaccess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <termios.h>

namespace codarvine {
namespace {

using Handle = DeviceAccess::Handle;

// The reader's port as the lister reports it, plus other ports whose descriptions come close.
SerialPortLister ListerWith(std::vector<SerialPortEntry> ports) {
    return [ports = std::move(ports)] { return ports; };
}

TEST(SerialPortAccess, OpensOnlyThePortWithTheExactDescription) {
    pty::PtyPair reader;
    ASSERT_TRUE(reader.ok());
    struct Row {
        const char* description;
        bool opens;
    };
    const Row rows[] = {
        {"Zorva Reader", true},    {"zorva reader", false},  {"ZORVA READER", false},
        {"Zorva Reader 2", false}, {"Zorva Reader ", false}, {" Zorva Reader", false},
        {"Zorva_Reader", false},   {"Zorva", false},         {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description);
        SerialPortAccess access(ListerWith({{"pts", row.description, reader.terminal(), ""}}));
        const Handle handle = access.openByDescription("Zorva Reader");
        EXPECT_EQ(handle != 0, row.opens);
        access.close(handle);
    }
}

TEST(SerialPortAccess, ListsThePortsWithTheirDescriptions) {
    const std::string longSerial(20, '7');
    SerialPortAccess access(ListerWith({{"ttyS0", "", "/dev/ttyS0", ""},
                                        {"ttyUSB0", "Zorva Reader", "/dev/ttyUSB0", longSerial},
                                        {"ttyUSB1", std::string(70, 'd'), "/dev/ttyUSB1", "A50285BI"}}));
    EXPECT_EQ(access.countDevices(), 3U);
    EXPECT_EQ(access.listDevices(2)->size(), 2U);
    const std::vector<DeviceListEntry> entries = *access.listDevices(10);
    ASSERT_EQ(entries.size(), 3U);
    EXPECT_EQ(entries[0].description, "");
    EXPECT_EQ(entries[1].description, "Zorva Reader");
    EXPECT_EQ(entries[1].serial, std::string(16, '7'));
    EXPECT_EQ(entries[2].description, std::string(64, 'd'));
    EXPECT_EQ(entries[2].serial, "A50285BI");
}

// Listing the system's ports is the costly part of a search: the list that follows a count is the one the count
// saw, as with the vendor library's device information list; the next count looks again.
TEST(SerialPortAccess, ACountAndTheListingAfterItLookAtThePortsOnce) {
    std::vector<SerialPortEntry> present{{"ttyUSB0", "Zorva Reader", "/dev/ttyUSB0", "ZR1"}};
    int looks = 0;
    SerialPortAccess access([&] {
        ++looks;
        return present;
    });
    EXPECT_EQ(access.countDevices(), 1U);
    present.push_back({"ttyUSB1", "Other", "/dev/ttyUSB1", ""}); // arrives between the count and the listing
    EXPECT_EQ(access.listDevices(1)->size(), 1U);
    EXPECT_EQ(looks, 1);
    EXPECT_EQ(access.countDevices(), 2U);
    EXPECT_EQ(access.listDevices(2)->at(1).description, "Other");
    EXPECT_EQ(looks, 2);
    EXPECT_EQ(access.listDevices(2)->size(), 2U) << "a listing without a count looks for itself";
    EXPECT_EQ(looks, 3);
}

TEST(SerialPortAccess, PortThatCannotBeOpenedGivesNoHandle) {
    SerialPortAccess access(ListerWith({{"ttyUSB9", "Zorva Reader", "/nonexistent/ttyUSB9", ""}}));
    EXPECT_EQ(access.openByDescription("Zorva Reader"), 0U);
    EXPECT_FALSE(access.queueStatus(0));
    EXPECT_TRUE(access.read(0).empty());
}

class SerialPortOverPty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_reader.ok());
        m_handle = m_access.openByDescription("Zorva Reader");
        ASSERT_NE(m_handle, 0U);
        m_access.configure(m_handle);
    }
    void TearDown() override { m_access.close(m_handle); }

    // Reads through the layer until `count` bytes have come, for at most five seconds; each read takes only what
    // has arrived.
    std::vector<std::uint8_t> readThrough(std::size_t count) {
        std::vector<std::uint8_t> bytes;
        QElapsedTimer clock;
        clock.start();
        while (bytes.size() < count && clock.elapsed() < 5000) {
            const std::vector<std::uint8_t> got = m_access.read(m_handle);
            EXPECT_LE(got.size(), DeviceAccess::kReadBufferSize);
            bytes.insert(bytes.end(), got.begin(), got.end());
            if (got.empty()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
        }
        return bytes;
    }

    pty::PtyPair m_reader;
    SerialPortAccess m_access{
        ListerWith({{"ttyS0", "", "/nonexistent/ttyS0", ""}, {"pts", "Zorva Reader", m_reader.terminal(), ""}})};
    Handle m_handle = 0;
};

TEST_F(SerialPortOverPty, LineIsSetTo57600EightBitsNoParityOneStopBitNoFlowControl) {
    termios line{};
    ASSERT_EQ(::tcgetattr(m_reader.master(), &line), 0);
    EXPECT_EQ(::cfgetispeed(&line), static_cast<speed_t>(B57600));
    EXPECT_EQ(::cfgetospeed(&line), static_cast<speed_t>(B57600));
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & PARENB, 0U);
    EXPECT_EQ(line.c_cflag & CSTOPB, 0U);
    EXPECT_EQ(line.c_cflag & CRTSCTS, 0U);
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF), 0U);
    EXPECT_EQ(line.c_lflag & (ICANON | ECHO), 0U) << "bytes pass unchanged";
    EXPECT_TRUE(m_access.queueStatus(m_handle)) << "a terminal without modem lines still works";
}

TEST_F(SerialPortOverPty, RequestGoesOutAndTheReplyComesBackWhole) {
    const std::vector<std::uint8_t> poll = {0x05, 0x01, 0x04, 0x00, 0x01, 0x01, 0x00,
                                            0x00, 0x01, 0x00, 0x00, 0x00, 0xDC, 0xE7};
    m_access.purge(m_handle, DeviceAccess::kPurgeReceive);
    m_access.write(m_handle, poll);
    EXPECT_EQ(m_reader.receive(poll.size()), poll);

    std::vector<std::uint8_t> reply = {0x05, 0x01, 0x0C, 0x00, 0x02, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00,
                                       0x00, 0x07, 0x00, 0x02, 0x00, 0x04, 0xA1, 0xB2, 0xC3, 0x11, 0x00};
    // Every byte value passes unchanged, line ends and flow control characters among them.
    for (int value = 0; value < 256; ++value) {
        reply.push_back(static_cast<std::uint8_t>(value));
    }
    ASSERT_TRUE(m_reader.send(reply));
    EXPECT_EQ(readThrough(reply.size()), reply);
    EXPECT_TRUE(m_access.queueStatus(m_handle));
}

TEST_F(SerialPortOverPty, PortGoingAwayFailsTheQueueStatus) {
    EXPECT_TRUE(m_access.queueStatus(m_handle));
    m_reader.hangUp();
    EXPECT_TRUE(m_access.read(m_handle).empty());
    EXPECT_FALSE(m_access.queueStatus(m_handle));
    m_access.write(m_handle, {0x05, 0x01}); // no effect, no crash
    EXPECT_FALSE(m_access.queueStatus(m_handle));
}

TEST_F(SerialPortOverPty, ClosedHandleIsNoLongerUsable) {
    m_access.close(m_handle);
    EXPECT_FALSE(m_access.queueStatus(m_handle));
    EXPECT_TRUE(m_access.read(m_handle).empty());
    EXPECT_NE(m_access.openByDescription("Zorva Reader"), 0U) << "the port can be opened again";
}

} // namespace
} // namespace codarvine
