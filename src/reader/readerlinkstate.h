// What the reader's discovery and its exchange share: the one handle to the Zorva Reader, whether it is open and
// answering, and the display state and failure the window was last told of.
#pragma once

#include "reader/accessfailure.h"
#include "reader/deviceaccess.h"

#include <cstdint>
#include <optional>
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

class ReaderLinkState {
public:
    explicit ReaderLinkState(ReaderLinkObserver& observer) : m_observer(observer) {}

    // Shows a state on the display; a reader that answers clears the failure last told.
    void show(ReaderDisplayState state);
    // Tells the window why the reader cannot be reached, when that differs from what it was told last.
    void noteFailure(const AccessFailure& failure);

    std::optional<ReaderDisplayState> shown() const { return m_shown; }
    const AccessFailure& failure() const { return m_failure; }
    ReaderLinkObserver& observer() { return m_observer; }

    // Held from discovery's probe open through the exchange's open for good until shutdown; 0: none.
    DeviceAccess::Handle FReaderHandle = 0;
    // The exchange opened and configured the reader, and polls it.
    bool FReaderOpen = false;
    // Requests that may still go unanswered before "Rozłączony"; above 0 while the reader answers.
    int FLinkCountdown = 0;
    // The window has closed: no device call any more.
    bool shutDown = false;

private:
    ReaderLinkObserver& m_observer;
    std::optional<ReaderDisplayState> m_shown;
    AccessFailure m_failure;
};

} // namespace codarvine
