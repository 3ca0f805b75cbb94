// The link to the Zorva Reader: its discovery finds it among the FTDI devices and probes it, its exchange opens it,
// polls it for tags and acknowledges them; together they keep the connection state display up to date.
// Event-driven: a reply is awaited as a state (timers and reads), never in a nested event loop, so the window stays
// responsive and tests run it in virtual time.
#pragma once

#include "reader/deviceaccess.h"
#include "reader/linktimer.h"
#include "reader/readerdiscovery.h"
#include "reader/readerexchange.h"
#include "reader/readerlinkstate.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace codarvine {

class ReaderLink {
public:
    static constexpr const char* kReaderDescription = ReaderDiscovery::kReaderDescription;
    static constexpr int kPollInterval = ReaderExchange::kPollInterval;
    static constexpr int kReplyWindow = ReaderExchange::kReplyWindow;
    static constexpr int kReplyTail = ReaderExchange::kReplyTail;
    static constexpr int kDetectInterval = ReaderDiscovery::kDetectInterval;
    static constexpr int kReadInterval = ReaderExchange::kReadInterval;
    static constexpr int kStartDetectBudget = ReaderDiscovery::kStartDetectBudget;
    static constexpr int kDeviceChangeBudget = ReaderDiscovery::kDeviceChangeBudget;
    static constexpr int kLinkCountdownOnReply = ReaderExchange::kLinkCountdownOnReply;
    static constexpr std::int32_t kStartDeviceCount = ReaderDiscovery::kStartDeviceCount;

    // `device` is null when there is no access layer (no D2XX library on Windows): then the link never touches a
    // device or the display.
    // The link takes over the handlers of the four timers; the window keeps owning them.
    ReaderLink(DeviceAccess* device, LinkTimer& timerUsb, LinkTimer& timerKomunikacja,
               LinkTimer& timerWykrywanieUrzadzen, LinkTimer& readTimer, ReaderLinkObserver& observer);
    ReaderLink(const ReaderLink&) = delete;
    ReaderLink& operator=(const ReaderLink&) = delete;

    // Window creation, once the library has loaded: switch detection on and search once.
    void start() { m_discovery.start(); }
    // A device arrived or was removed (any device): refill the detection budget and switch detection on.
    void deviceChanged() { m_discovery.deviceChanged(); }
    // The window closes: stop polling, end an exchange in progress at once, purge and close the reader. The link
    // makes no device call afterwards.
    void shutdown();

    bool readerOpen() const { return m_state.FReaderOpen; }
    int linkCountdown() const { return m_state.FLinkCountdown; }
    std::int32_t deviceCount() const { return m_discovery.deviceCount(); }
    std::int32_t readerIndex() const { return m_discovery.readerIndex(); }
    int detectCountdown() const { return m_discovery.detectCountdown(); }
    DeviceAccess::Handle readerHandle() const { return m_state.FReaderHandle; }
    std::uint16_t sequence() const { return m_exchange.sequence(); }
    bool readAcknowledged() const { return m_exchange.readAcknowledged(); }
    std::uint16_t readId() const { return m_exchange.readId(); }
    std::uint16_t readerChipType() const { return m_exchange.readerChipType(); }
    const std::vector<tUrzadzenieUsb>& usbDevices() const { return m_discovery.usbDevices(); }
    const std::vector<std::uint8_t>& lastFrameSent() const { return m_exchange.lastFrameSent(); }
    std::optional<ReaderDisplayState> displayState() const { return m_state.shown(); }
    const AccessFailure& failure() const { return m_state.failure(); }
    bool exchangeInProgress() const { return m_exchange.inProgress(); }

private:
    DeviceAccess* m_device;
    ReaderLinkState m_state;
    ReaderDiscovery m_discovery;
    ReaderExchange m_exchange;
};

} // namespace codarvine
