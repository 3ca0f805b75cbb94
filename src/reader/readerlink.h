// The link to the Zorva Reader: finds it among the FTDI devices, opens it, polls it for tags and acknowledges
// them, and keeps the connection state display up to date. Event-driven: a reply is awaited as a state of this
// machine (timers and reads), never in a nested event loop, so the window stays responsive and tests run it in
// virtual time.
#pragma once

#include "reader/deviceaccess.h"
#include "reader/framecodec.h"
#include "reader/linktimer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace codarvine {

// The three looks of the reader state display; the designed look before any of them is the window's.
enum class ReaderDisplayState {
    Absent,       // "Brak" on silver: no reader listed, or a reader that was answering has gone
    Disconnected, // "Rozłączony" on red: the reader is there but does not answer
    Connected,    // "Połączony" on green: the reader answers polls
};

// What the link tells the window. Calls come from the link's timer handlers; they must not call back into the
// link, except shutdown() from takeInTag.
class ReaderLinkObserver {
public:
    virtual ~ReaderLinkObserver() = default;
    // Show a state; the same state may be shown again (discovery shows "Brak" on every search that finds none).
    virtual void showState(ReaderDisplayState state) = 0;
    // A tag was read and acknowledged (or the acknowledge was tried): select the standard of `chipType` and write
    // `codeBytes` (4, 7 or 8 bytes, in the order received) into the fields. Once per read.
    virtual void takeInTag(std::uint16_t chipType, const std::vector<std::uint8_t>& codeBytes) = 0;
    // A tag of a chip type the host does not read (no code bytes for it) was read and acknowledged; it is not taken
    // in. Once per read.
    virtual void tagNotTakenIn(std::uint16_t chipType) { (void)chipType; }
    // Why the reader cannot be reached (an open or the link failed), or none once it answers. Only changes are told.
    virtual void showFailure(const AccessFailure& failure) { (void)failure; }
};

// One entry of the device list of the last successful search.
struct tUrzadzenieUsb {
    std::string DeviceSerial;      // at most 16 characters
    std::string DeviceDescription; // at most 64 characters
    std::uint32_t LocationId = 0;
};

class ReaderLink {
public:
    static constexpr const char* kReaderDescription = "Zorva Reader";
    static constexpr int kPollInterval = 500;               // TimerUsb
    static constexpr int kReplyWindow = 300;                // TimerKomunikacja after a request is written
    static constexpr int kReplyTail = 70;                   // TimerKomunikacja once a reply has begun to arrive
    static constexpr int kDetectInterval = 1000;            // TimerWykrywanieUrzadzen
    static constexpr int kReadInterval = 10;                // reads while a reply window is open
    static constexpr int kStartDetectBudget = 5;            // detection ticks after start-up
    static constexpr int kDeviceChangeBudget = 10;          // detection ticks after a device arrival or removal
    static constexpr int kLinkCountdownOnReply = 10;        // requests that may go unanswered before "Rozłączony"
    static constexpr std::int32_t kStartDeviceCount = 1000; // never equal to a real count at the first search

    // `device` is null when there is no access layer (no D2XX library on Windows): then the link never touches a
    // device or the display.
    // The link takes over the handlers of the four timers; the window keeps owning them.
    ReaderLink(DeviceAccess* device, LinkTimer& timerUsb, LinkTimer& timerKomunikacja,
               LinkTimer& timerWykrywanieUrzadzen, LinkTimer& readTimer, ReaderLinkObserver& observer);
    ~ReaderLink();
    ReaderLink(const ReaderLink&) = delete;
    ReaderLink& operator=(const ReaderLink&) = delete;

    // Window creation, once the library has loaded: switch detection on and search once.
    void start();
    // A device arrived or was removed (any device): refill the detection budget and switch detection on.
    void deviceChanged();
    // The window closes: stop polling, end an exchange in progress at once, purge and close the reader. The link
    // makes no device call afterwards.
    void shutdown();

    bool readerOpen() const { return FReaderOpen; }
    int linkCountdown() const { return FLinkCountdown; }
    std::int32_t deviceCount() const { return FDeviceCount; }
    std::int32_t readerIndex() const { return FReaderIndex; }
    int detectCountdown() const { return FDetectCountdown; }
    DeviceAccess::Handle readerHandle() const { return FReaderHandle; }
    std::uint16_t sequence() const { return FRequestHeader.Sequence; }
    bool readAcknowledged() const { return FReadAcknowledged; }
    std::uint16_t readId() const { return FReadId; }
    std::uint16_t readerChipType() const { return FReaderChipType; }
    const std::vector<tUrzadzenieUsb>& usbDevices() const { return FUsbDevices; }
    const std::vector<std::uint8_t>& lastFrameSent() const { return FLastFrameSent; }
    std::optional<ReaderDisplayState> displayState() const { return m_shown; }
    const AccessFailure& failure() const { return m_failure; }
    bool exchangeInProgress() const { return m_stage != Stage::Idle; }

private:
    // What the tick does once the reply window of the current request has closed.
    enum class Stage { Idle, Poll, AcknowledgeRead, RepeatAcknowledge };

    struct RequestHeader {
        std::uint8_t Kind = 0;
        std::uint16_t Sequence = 0;
        std::uint8_t Status = 0;
    };
    struct Request {
        std::uint16_t Command = 0;
        std::uint16_t Parameter = 0;
        std::vector<std::uint8_t> Data;
    };

    // Discovery (readerlink.cpp).
    void TimerWykrywanieUrzadzenTimer();
    void WyszukajUrzadzeniaUsb();
    void TryOpenReader();

    // Exchange (readerexchange.cpp).
    void TimerUsbTimer();
    void openReader();
    void loseLink();
    void ReaderCommand(std::uint16_t command, std::uint16_t parameter);
    void SendRequestFrame();
    void beginReceiveReply();
    void readTimerTick();
    void readOnce();
    void TimerKomunikacjaTimer();
    void applyReply();
    void exchangeDone();
    void takeInTag();

    void show(ReaderDisplayState state);
    void noteFailure(const AccessFailure& failure);

    DeviceAccess* m_device;
    LinkTimer& TimerUsb;
    LinkTimer& TimerKomunikacja;
    LinkTimer& TimerWykrywanieUrzadzen;
    LinkTimer& m_readTimer;
    ReaderLinkObserver& m_observer;

    // Discovery.
    std::vector<tUrzadzenieUsb> FUsbDevices;
    std::int32_t FDeviceCount = 0;
    std::int32_t FReaderIndex = -1;
    int FDetectCountdown = kStartDetectBudget;

    // Link and exchange.
    DeviceAccess::Handle FReaderHandle = 0;
    bool FReaderOpen = false;
    int FLinkCountdown = 0;
    bool FReadAcknowledged = true;
    std::uint16_t FReadId = 0;
    std::uint16_t FReaderChipType = 0;
    int FReaderCodeLength = 0;
    std::array<std::uint8_t, kMaxCodeBytes> FCodeBytes{};
    RequestHeader FRequestHeader;
    Request FRequest;
    std::vector<std::uint8_t> FLastFrameSent;
    std::vector<std::uint8_t> FReceiveBuffer;

    Stage m_stage = Stage::Idle;
    bool m_awaitingReply = false;
    bool m_shutDown = false;
    std::optional<ReaderDisplayState> m_shown;
    AccessFailure m_failure;
};

} // namespace codarvine
