#include "reader/readerdiscovery.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace codarvine {

namespace {

// A device list text: its characters up to the first zero, at most `limit` of them.
std::string listText(const std::string& text, std::size_t limit) {
    const std::size_t end = text.find('\0');
    return text.substr(0, std::min(end == std::string::npos ? text.size() : end, limit));
}

} // namespace

ReaderDiscovery::ReaderDiscovery(DeviceAccess* device, LinkTimer& timerWykrywanieUrzadzen, ReaderLinkState& link,
                                 std::function<void()> readerProbed)
    : m_device(device), TimerWykrywanieUrzadzen(timerWykrywanieUrzadzen), m_link(link),
      m_readerProbed(std::move(readerProbed)) {
    TimerWykrywanieUrzadzen.setInterval(kDetectInterval);
    TimerWykrywanieUrzadzen.setHandler([this] { TimerWykrywanieUrzadzenTimer(); });
}

ReaderDiscovery::~ReaderDiscovery() {
    // The window's timer may outlive discovery.
    TimerWykrywanieUrzadzen.setHandler({});
}

void ReaderDiscovery::start() {
    if (m_device == nullptr || m_link.shutDown) {
        return;
    }
    FDeviceCount = kStartDeviceCount;
    TimerWykrywanieUrzadzen.start();
    WyszukajUrzadzeniaUsb();
}

void ReaderDiscovery::deviceChanged() {
    if (m_link.shutDown) {
        return;
    }
    FDetectCountdown = kDeviceChangeBudget;
    // A running countdown keeps running: the next search comes at most a second later.
    if (!TimerWykrywanieUrzadzen.isActive()) {
        TimerWykrywanieUrzadzen.start();
    }
}

void ReaderDiscovery::TimerWykrywanieUrzadzenTimer() {
    TimerWykrywanieUrzadzen.stop();
    if (m_device == nullptr || m_link.shutDown || FDetectCountdown <= 0) {
        return;
    }
    --FDetectCountdown;
    // While the reader is open the ticks only use up the budget.
    if (!m_link.FReaderOpen) {
        WyszukajUrzadzeniaUsb();
    }
    TimerWykrywanieUrzadzen.start();
}

void ReaderDiscovery::WyszukajUrzadzeniaUsb() {
    if (m_device == nullptr) {
        return;
    }
    const std::optional<std::uint32_t> count = m_device->countDevices();
    if (!count) {
        return;
    }
    // Nothing has changed since a search that found a device to hold.
    if (static_cast<std::int64_t>(*count) == FDeviceCount && m_link.FReaderHandle != 0) {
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
        m_link.FLinkCountdown = 0;
    }
    // A reader that is answering keeps its display.
    if (m_link.FLinkCountdown == 0) {
        if (FReaderIndex == -1) {
            m_link.show(ReaderDisplayState::Absent);
        } else {
            m_link.show(ReaderDisplayState::Disconnected);
            TryOpenReader();
        }
    }
}

void ReaderDiscovery::TryOpenReader() {
    TimerWykrywanieUrzadzen.stop();
    DeviceAccess::Handle probe = 0;
    if (FReaderIndex >= 0 && static_cast<std::size_t>(FReaderIndex) < FUsbDevices.size()) {
        // A handle still held from an earlier probe or from a lost link would keep the device busy and make
        // every later open fail: release it before opening again.
        if (m_link.FReaderHandle != 0) {
            m_device->close(m_link.FReaderHandle);
            m_link.FReaderHandle = 0;
        }
        // The index only proves that the reader is listed; the open goes by its description.
        probe = m_device->openByDescription(kReaderDescription);
        m_link.FReaderHandle = probe;
    }
    if (probe != 0) {
        m_readerProbed();
    } else {
        m_link.noteFailure(m_device->lastFailure());
        TimerWykrywanieUrzadzen.start();
    }
}

} // namespace codarvine
