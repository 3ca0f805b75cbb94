/*
 * Sends device calls to a primary access layer until it has repeatedly failed to open a device
 * that it lists, then to a fallback created at that moment. Listings feed the set of known
 * descriptions, and openByDescription consults that set to count failures and make the switch.
 * There is no way back to the primary. Handles go to whichever layer is active, so a handle must
 * not be carried across the switch.
 */
#include "reader/fallbackaccess.h"

#include <utility>

namespace codarvine {

FallbackAccess::FallbackAccess(std::unique_ptr<DeviceAccess> primary,
                               std::function<std::unique_ptr<DeviceAccess>()> makeFallback)
    : m_primary(std::move(primary)), m_makeFallback(std::move(makeFallback)) {}

FallbackAccess::~FallbackAccess() = default;

std::optional<std::uint32_t> FallbackAccess::countDevices() {
    return active().countDevices();
}

std::optional<std::vector<DeviceListEntry>> FallbackAccess::listDevices(std::uint32_t count) {
    std::optional<std::vector<DeviceListEntry>> entries = active().listDevices(count);
    // A failed listing keeps the previous descriptions, so one bad query does not stop failed
    // opens from counting.
    if (entries && !switched()) {
        m_listed.clear();
        for (const DeviceListEntry& entry : *entries) {
            m_listed.insert(entry.description);
        }
    }
    return entries;
}

DeviceAccess::Handle FallbackAccess::openByDescription(const std::string& description) {
    if (!switched()) {
        const Handle handle = m_primary->openByDescription(description);
        if (handle != 0) {
            // Only failures in a row count, so a success starts the count afresh.
            m_failedOpens = 0;
            return handle;
        }
        // A reader the library does not list is simply not there; only a listed one that will not open counts.
        if (m_listed.count(description) == 0 || ++m_failedOpens < kOpenAttempts) {
            // The first two failed opens of a listed device end here and the third goes on. An
            // unlisted description neither raises nor resets the count.
            return 0;
        }
        // Saved before the switch, because lastFailure() asks the fallback afterwards.
        m_switchReason = m_primary->lastFailure();
        m_fallback = m_makeFallback();
        // Without a fallback the primary stays active and the count stays at its limit, so the
        // next failed open of a listed device tries to make one again.
        if (!m_fallback) {
            return 0;
        }
    }
    return m_fallback->openByDescription(description);
}

void FallbackAccess::close(Handle handle) {
    active().close(handle);
}

void FallbackAccess::configure(Handle handle) {
    active().configure(handle);
}

bool FallbackAccess::queueStatus(Handle handle) {
    return active().queueStatus(handle);
}

void FallbackAccess::purge(Handle handle, std::uint32_t mask) {
    active().purge(handle, mask);
}

void FallbackAccess::write(Handle handle, const std::vector<std::uint8_t>& bytes) {
    active().write(handle, bytes);
}

std::vector<std::uint8_t> FallbackAccess::read(Handle handle) {
    return active().read(handle);
}

AccessFailure FallbackAccess::lastFailure() const {
    if (!switched()) {
        return m_primary->lastFailure();
    }
    AccessFailure failure = m_fallback->lastFailure();
    if (failure.problem == AccessProblem::None && m_failedOpens >= kOpenAttempts) {
        // Until the port itself fails, the tooltip says why the port is used.
        failure = AccessFailure{AccessProblem::SwitchedToPort, m_switchReason.device, m_switchReason.detail};
    }
    return failure;
}

} // namespace codarvine
