// The reader link's life cycle and the discovery of the reader among the FTDI devices.
#include "reader/readerlink.h"

#include <algorithm>
#include <utility>

namespace codarvine {

namespace {

// A device list text: its characters up to the first zero, at most `limit` of them.
std::string listText(const std::string& text, std::size_t limit) {
    const std::size_t end = text.find('\0');
    return text.substr(0, std::min(end == std::string::npos ? text.size() : end, limit));
}

} // namespace

ReaderLink::ReaderLink(DeviceAccess* device, LinkTimer& timerUsb, LinkTimer& timerKomunikacja,
                       LinkTimer& timerWykrywanieUrzadzen, LinkTimer& readTimer, ReaderLinkObserver& observer)
    : m_device(device), TimerUsb(timerUsb), TimerKomunikacja(timerKomunikacja),
      TimerWykrywanieUrzadzen(timerWykrywanieUrzadzen), m_readTimer(readTimer), m_observer(observer) {
    TimerUsb.setInterval(kPollInterval);
    TimerWykrywanieUrzadzen.setInterval(kDetectInterval);
    m_readTimer.setInterval(kReadInterval);
    TimerUsb.setHandler([this] { TimerUsbTimer(); });
    TimerKomunikacja.setHandler([this] { TimerKomunikacjaTimer(); });
    TimerWykrywanieUrzadzen.setHandler([this] { TimerWykrywanieUrzadzenTimer(); });
    m_readTimer.setHandler([this] { readTimerTick(); });
}

ReaderLink::~ReaderLink() {
    // The window's timers may outlive the link.
    TimerUsb.setHandler({});
    TimerKomunikacja.setHandler({});
    TimerWykrywanieUrzadzen.setHandler({});
    m_readTimer.setHandler({});
}

void ReaderLink::start() {
    if (m_device == nullptr || m_shutDown) {
        return;
    }
    FDeviceCount = kStartDeviceCount;
    TimerWykrywanieUrzadzen.start();
    WyszukajUrzadzeniaUsb();
}

void ReaderLink::deviceChanged() {
    if (m_shutDown) {
        return;
    }
    FDetectCountdown = kDeviceChangeBudget;
    // A running countdown keeps running: the next search comes at most a second later.
    if (!TimerWykrywanieUrzadzen.isActive()) {
        TimerWykrywanieUrzadzen.start();
    }
}

void ReaderLink::shutdown() {
    if (m_shutDown) {
        return;
    }
    m_shutDown = true;
    TimerUsb.stop();
    TimerKomunikacja.stop();
    TimerWykrywanieUrzadzen.stop();
    m_readTimer.stop();
    // A reply being awaited is abandoned: its tick ends here without reading, acknowledging or taking in a tag.
    m_awaitingReply = false;
    m_stage = Stage::Idle;
    if (m_device != nullptr && FReaderHandle != 0) {
        m_device->purge(FReaderHandle, DeviceAccess::kPurgeReceiveAndTransmit);
        m_device->close(FReaderHandle);
        FReaderHandle = 0;
    }
}

void ReaderLink::show(ReaderDisplayState state) {
    m_shown = state;
    m_observer.showState(state);
    if (state == ReaderDisplayState::Connected) {
        noteFailure({}); // the reader answers: nothing stands in the way any more
    }
}

void ReaderLink::noteFailure(const AccessFailure& failure) {
    if (failure != m_failure) {
        m_failure = failure;
        m_observer.showFailure(failure);
    }
}

void ReaderLink::TimerWykrywanieUrzadzenTimer() {
    TimerWykrywanieUrzadzen.stop();
    if (m_device == nullptr || m_shutDown || FDetectCountdown <= 0) {
        return;
    }
    --FDetectCountdown;
    // While the reader is open the ticks only use up the budget.
    if (!FReaderOpen) {
        WyszukajUrzadzeniaUsb();
    }
    TimerWykrywanieUrzadzen.start();
}

void ReaderLink::WyszukajUrzadzeniaUsb() {
    if (m_device == nullptr) {
        return;
    }
    const std::optional<std::uint32_t> count = m_device->countDevices();
    if (!count) {
        return;
    }
    // Nothing has changed since a search that found a device to hold.
    if (static_cast<std::int64_t>(*count) == FDeviceCount && FReaderHandle != 0) {
        return;
    }
    // A failed listing keeps the previous list and reader index; the display follows them.
    if (const std::optional<std::vector<DeviceListEntry>> nodes = m_device->listDevices(*count)) {
        FUsbDevices.clear();
        FUsbDevices.reserve(nodes->size());
        FReaderIndex = -1;
        FDeviceCount = 0;
        for (const DeviceListEntry& node : *nodes) {
            tUrzadzenieUsb entry;
            entry.DeviceDescription = listText(node.description, 64);
            entry.DeviceSerial = listText(node.serial, 16);
            entry.LocationId = node.locationId;
            // Exactly the reader's description: a longer one or another letter case is some other device.
            if (entry.DeviceDescription == kReaderDescription && FReaderIndex == -1) {
                FReaderIndex = FDeviceCount;
            }
            FUsbDevices.push_back(std::move(entry));
            ++FDeviceCount;
        }
    }
    if (FDeviceCount == 0 || FReaderIndex == -1) {
        FLinkCountdown = 0;
    }
    // A reader that is answering keeps its display.
    if (FLinkCountdown == 0) {
        if (FReaderIndex == -1) {
            show(ReaderDisplayState::Absent);
        } else {
            show(ReaderDisplayState::Disconnected);
            TryOpenReader();
        }
    }
}

void ReaderLink::TryOpenReader() {
    TimerWykrywanieUrzadzen.stop();
    DeviceAccess::Handle probe = 0;
    if (FReaderIndex >= 0 && static_cast<std::size_t>(FReaderIndex) < FUsbDevices.size()) {
        // A handle still held from an earlier probe or from a lost link would keep the device busy and make
        // every later open fail: release it before opening again.
        if (FReaderHandle != 0) {
            m_device->close(FReaderHandle);
            FReaderHandle = 0;
        }
        // The index only proves that the reader is listed; the open goes by its description.
        probe = m_device->openByDescription(kReaderDescription);
        FReaderHandle = probe;
    }
    if (probe != 0) {
        TimerUsb.start(); // its first tick opens and configures the reader anew
    } else {
        noteFailure(m_device->lastFailure());
        TimerWykrywanieUrzadzen.start();
    }
}

} // namespace codarvine
