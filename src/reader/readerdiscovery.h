// Finding the Zorva Reader among the FTDI devices: the detection budget of searches after start-up and after a device
// change, the device list of the last search, and the probe open that hands the reader over to the exchange.
#pragma once

#include "reader/deviceaccess.h"
#include "reader/linktimer.h"
#include "reader/readerlinkstate.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace codarvine {

// One entry of the device list of the last successful search.
struct tUrzadzenieUsb {
    std::string DeviceSerial;      // at most 16 characters
    std::string DeviceDescription; // at most 64 characters
    std::uint32_t LocationId = 0;
};

class ReaderDiscovery {
public:
    static constexpr const char* kReaderDescription = "Zorva Reader";
    static constexpr int kDetectInterval = 1000;            // TimerWykrywanieUrzadzen
    static constexpr int kStartDetectBudget = 5;            // detection ticks after start-up
    static constexpr int kDeviceChangeBudget = 10;          // detection ticks after a device arrival or removal
    static constexpr std::int32_t kStartDeviceCount = 1000; // never equal to a real count at the first search

    // `device` is null when there is no access layer: then discovery never touches a device or the display.
    // `readerProbed` is called when a probe open has found the reader: the exchange takes over from there.
    ReaderDiscovery(DeviceAccess* device, LinkTimer& timerWykrywanieUrzadzen, ReaderLinkState& link,
                    std::function<void()> readerProbed);
    ~ReaderDiscovery();
    ReaderDiscovery(const ReaderDiscovery&) = delete;
    ReaderDiscovery& operator=(const ReaderDiscovery&) = delete;

    // Window creation: switch detection on and search once.
    void start();
    // A device arrived or was removed (any device): refill the detection budget and switch detection on.
    void deviceChanged();
    // The exchange has opened the reader for good: detection waits until the link is lost or a device changes.
    void readerOpened() { TimerWykrywanieUrzadzen.stop(); }
    // The link was lost: the next search lists the devices anew, whatever their count.
    void linkLost() { FDeviceCount = 0; }
    void stop() { TimerWykrywanieUrzadzen.stop(); }

    std::int32_t deviceCount() const { return FDeviceCount; }
    std::int32_t readerIndex() const { return FReaderIndex; }
    int detectCountdown() const { return FDetectCountdown; }
    const std::vector<tUrzadzenieUsb>& usbDevices() const { return FUsbDevices; }

private:
    void TimerWykrywanieUrzadzenTimer();
    void WyszukajUrzadzeniaUsb();
    void TryOpenReader();

    DeviceAccess* m_device;
    LinkTimer& TimerWykrywanieUrzadzen;
    ReaderLinkState& m_link;
    std::function<void()> m_readerProbed;

    std::vector<tUrzadzenieUsb> FUsbDevices;
    std::int32_t FDeviceCount = 0;
    std::int32_t FReaderIndex = -1;
    int FDetectCountdown = kStartDetectBudget;
};

} // namespace codarvine
