// The COM port of a 125 kHz module in Win32 terms: the names a user gives, the line it is set to, reads that never
// wait, and what a port that is not there says. The port reading real bytes is tried end to end under wine
// (scripts/windows-test.sh: the simulated module on a pseudo-terminal linked as a COM port).
#include "reader/platform/windows/commport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace codarvine {
namespace {

TEST(CommPortDevicePath, PortNamesAsUsersWriteThem) {
    struct Row {
        const wchar_t* given;
        const wchar_t* opened;
    };
    const Row rows[] = {
        {L"COM5", L"\\\\.\\COM5"},
        {L"com12", L"\\\\.\\com12"},
        {L"COM1:", L"\\\\.\\COM1"},
        {L"\\\\.\\COM12", L"\\\\.\\COM12"},
        {L"\\\\.\\CNCB0", L"\\\\.\\CNCB0"},
        {L"CNCB0", L"\\\\.\\CNCB0"},
        {L"C:\\ports\\module", L"C:\\ports\\module"},
        {L"X:", L"X:"},
        {L"", L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.given)));
        EXPECT_EQ(CommPortDevicePath(row.given), std::wstring(row.opened));
    }
}

// Whatever the port was left at by another program (7E2 at 4800 with both kinds of flow control), the module's line
// is 9600 8N1 without flow control, and a line error does not stop the reads.
TEST(CommPortLine, NineThousandSixHundredEightNOneWithoutFlowControl) {
    DCB dcb{};
    dcb.BaudRate = CBR_4800;
    dcb.ByteSize = 7;
    dcb.Parity = EVENPARITY;
    dcb.StopBits = TWOSTOPBITS;
    dcb.fParity = TRUE;
    dcb.fOutxCtsFlow = TRUE;
    dcb.fOutxDsrFlow = TRUE;
    dcb.fDsrSensitivity = TRUE;
    dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
    dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
    dcb.fOutX = TRUE;
    dcb.fInX = TRUE;
    dcb.fNull = TRUE;
    dcb.fAbortOnError = TRUE;
    dcb.XonChar = 0x11;
    SetModuleLine(dcb);
    EXPECT_EQ(dcb.DCBlength, sizeof(DCB));
    EXPECT_EQ(dcb.BaudRate, 9600U);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_EQ(dcb.fBinary, 1U);
    EXPECT_EQ(dcb.fParity, 0U);
    EXPECT_EQ(dcb.fOutxCtsFlow, 0U);
    EXPECT_EQ(dcb.fOutxDsrFlow, 0U);
    EXPECT_EQ(dcb.fDsrSensitivity, 0U);
    EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_ENABLE));
    EXPECT_EQ(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_ENABLE));
    EXPECT_EQ(dcb.fOutX, 0U);
    EXPECT_EQ(dcb.fInX, 0U);
    EXPECT_EQ(dcb.fNull, 0U) << "zero bytes reach the decoder, which counts them";
    EXPECT_EQ(dcb.fAbortOnError, 0U);
    EXPECT_EQ(dcb.XonChar, 0x11) << "the driver's own fields stay";
}

// MAXDWORD between bytes and no total: the documented way for ReadFile to return at once with what is there.
TEST(CommPortLine, ReadsReturnAtOnce) {
    const COMMTIMEOUTS timeouts = NonWaitingReads();
    EXPECT_EQ(timeouts.ReadIntervalTimeout, MAXDWORD);
    EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0U);
    EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 0U);
}

TEST(CommPort, APortThatIsNotThereSaysWhyAndStaysClosed) {
    for (const wchar_t* name : {L"COM231", L"\\\\.\\COM232", L""}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        CommPort port;
        const std::optional<std::string> why = port.open(name);
        ASSERT_TRUE(why.has_value());
        EXPECT_FALSE(why->empty());
        EXPECT_FALSE(port.isOpen());
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(port.readWaiting(bytes).has_value()) << "a closed port is no empty line";
        EXPECT_TRUE(bytes.empty());
    }
}

// A file is no serial port: opened by CreateFileW, refused by the line's settings, and not left open.
TEST(CommPort, AFileIsNoSerialPort) {
    wchar_t folder[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0U);
    wchar_t file[MAX_PATH] = {};
    ASSERT_NE(GetTempFileNameW(folder, L"cdv", 0, file), 0U);
    CommPort port;
    const std::optional<std::string> why = port.open(file);
    EXPECT_TRUE(why.has_value());
    EXPECT_FALSE(port.isOpen());
    port.close();
    EXPECT_TRUE(DeleteFileW(file)) << "the file was left open";
}

TEST(WindowsErrorText, TheSystemsWordsWithoutTheLineBreak) {
    const std::string text = WindowsErrorText(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_EQ(WindowsErrorText(0x2FFFFFFF), "error 805306367");
}

} // namespace
} // namespace codarvine
