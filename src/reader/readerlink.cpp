/*
 * Joins discovery and exchange over one shared link state, lets discovery start the polling, and
 * on shutdown stops both before the shared handle is purged and closed.
 */
#include "reader/readerlink.h"

namespace codarvine {

// The callback names m_exchange before that member is constructed, so discovery must not call it
// from its own constructor.
ReaderLink::ReaderLink(DeviceAccess* device, LinkTimer& timerUsb, LinkTimer& timerKomunikacja,
                       LinkTimer& timerWykrywanieUrzadzen, LinkTimer& readTimer, ReaderLinkObserver& observer)
    : m_device(device), m_state(observer),
      m_discovery(device, timerWykrywanieUrzadzen, m_state, [this] { m_exchange.startPolling(); }),
      m_exchange(device, timerUsb, timerKomunikacja, readTimer, m_state, m_discovery) {}

void ReaderLink::shutdown() {
    if (m_state.shutDown) {
        return;
    }
    m_state.shutDown = true;
    m_exchange.stop();
    m_discovery.stop();
    if (m_device != nullptr && m_state.FReaderHandle != 0) {
        m_device->purge(m_state.FReaderHandle, DeviceAccess::kPurgeReceiveAndTransmit);
        m_device->close(m_state.FReaderHandle);
        m_state.FReaderHandle = 0;
    }
}

} // namespace codarvine
