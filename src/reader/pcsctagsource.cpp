#include "reader/pcsctagsource.h"

#include "chiptypes/hextext.h"
#include "reader/pcsccard.h"

#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifdef CODARVINE_HAVE_PCSC
#include "pcscapi.h" // the platform's PC/SC service, from its folder under platform/
#endif

namespace codarvine {

#ifdef CODARVINE_HAVE_PCSC

namespace {

using namespace std::chrono_literals;

// How long one status wait lasts: the stop request cancels it at once, this only bounds a missed cancel.
constexpr DWORD kStatusWaitMs = 500;
// How often a missing PC/SC service is looked for again.
constexpr auto kServiceRetry = 1000ms;
// The pseudo-reader whose state changes when a reader is attached or removed.
constexpr const char* kPnpNotification = "\\\\?PnP?\\Notification";

// The event counter that the service keeps in the high word of a reader's state: it moves on every card
// insertion and removal, so a card swapped between two looks is still seen as a new presentation.
unsigned EventCount(DWORD state) {
    return static_cast<unsigned>((state >> 16) & 0xFFFF);
}

struct ReaderSlot {
    std::string name;
    DWORD state = SCARD_STATE_UNAWARE;
    bool cardTaken = false; // the card lying on the reader has been read (or ignored) already
    unsigned eventCount = 0;
};

// The readers the service knows through `context`; nothing when the service has gone.
std::optional<std::vector<std::string>> ListReaders(SCARDCONTEXT context) {
    DWORD size = 0;
    LONG rv = CODARVINE_SCARD(SCardListReaders)(context, nullptr, nullptr, &size);
    if (rv == static_cast<LONG>(SCARD_E_NO_READERS_AVAILABLE)) {
        return std::vector<std::string>{};
    }
    if (rv != SCARD_S_SUCCESS) {
        return std::nullopt;
    }
    std::vector<char> buffer(size + 1, '\0');
    rv = CODARVINE_SCARD(SCardListReaders)(context, nullptr, buffer.data(), &size);
    if (rv == static_cast<LONG>(SCARD_E_NO_READERS_AVAILABLE)) {
        return std::vector<std::string>{};
    }
    if (rv != SCARD_S_SUCCESS) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (const char* p = buffer.data(); *p != '\0' && p < buffer.data() + buffer.size(); p += std::strlen(p) + 1) {
        names.emplace_back(p);
    }
    return names;
}

} // namespace

struct PcscTagSource::Watcher {
    explicit Watcher(PcscTagSource& owner) : m_owner(owner) {}

    ~Watcher() { stop(); }

    void start() {
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { run(); });
        }
    }

    void stop() {
        if (!m_thread.joinable()) {
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        // A cancel may come just before the thread enters its next wait; repeat it until the thread has ended.
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                if (m_context != 0) {
                    SCardCancel(m_context);
                }
                if (m_wake.wait_for(lock, 20ms, [this] { return m_finished; })) {
                    break;
                }
            }
        }
        m_thread.join();
    }

private:
    bool stopping() {
        std::lock_guard lock(m_mutex);
        return m_stopping;
    }

    // Waits for the retry interval or a stop request, whichever comes first.
    void pause() {
        std::unique_lock lock(m_mutex);
        m_wake.wait_for(lock, kServiceRetry, [this] { return m_stopping; });
    }

    void run() {
        while (!stopping()) {
            if (!establish()) {
                pause();
                continue;
            }
            if (!watchOnce()) {
                release();
                publishReaders({});
                pause();
            }
        }
        release();
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_wake.notify_all();
    }

    bool establish() {
        if (m_context != 0) {
            return true;
        }
        SCARDCONTEXT context = 0;
        if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS) {
            return false;
        }
        std::lock_guard lock(m_mutex);
        m_context = context;
        return true;
    }

    void release() {
        SCARDCONTEXT context = 0;
        {
            std::lock_guard lock(m_mutex);
            std::swap(context, m_context);
        }
        if (context != 0) {
            SCardReleaseContext(context);
        }
        m_slots.clear();
        m_pnpState = SCARD_STATE_UNAWARE;
    }

    // One look at the readers: list them, wait for a change, read the cards laid down. False when the service
    // has gone (stopped, restarted) and the context must be established again.
    bool watchOnce() {
        const std::optional<std::vector<std::string>> names = ListReaders(m_context);
        if (!names) {
            return false;
        }
        keepSlots(*names);
        publishReaders(*names);

        std::vector<PcscReaderState> states(m_slots.size() + (m_pnpSupported ? 1 : 0));
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            states[i].szReader = m_slots[i].name.c_str();
            states[i].dwCurrentState = m_slots[i].state;
        }
        if (m_pnpSupported) {
            states.back().szReader = kPnpNotification;
            states.back().dwCurrentState = m_pnpState;
        }
        if (states.empty()) {
            // No reader and no notification of new ones: look again after a while.
            pause();
            return true;
        }
        const LONG rv = CODARVINE_SCARD(SCardGetStatusChange)(m_context, kStatusWaitMs, states.data(),
                                                              static_cast<DWORD>(states.size()));
        if (rv == static_cast<LONG>(SCARD_E_TIMEOUT) || rv == static_cast<LONG>(SCARD_E_CANCELLED) ||
            rv == static_cast<LONG>(SCARD_E_UNKNOWN_READER)) {
            return true; // nothing happened, a stop request, or a reader gone since the list: list again
        }
        if (rv != SCARD_S_SUCCESS) {
            return false;
        }
        if (m_pnpSupported) {
            const DWORD pnp = states.back().dwEventState;
            if ((pnp & SCARD_STATE_UNKNOWN) != 0) {
                m_pnpSupported = false; // a service without reader notifications: the timed waits list again
            }
            m_pnpState = pnp & ~static_cast<DWORD>(SCARD_STATE_CHANGED);
        }
        for (std::size_t i = 0; i < m_slots.size() && !stopping(); ++i) {
            look(m_slots[i], states[i]);
        }
        return true;
    }

    // Keeps what is known of the readers still present, in the service's order; new readers start unaware.
    void keepSlots(const std::vector<std::string>& names) {
        std::vector<ReaderSlot> kept;
        kept.reserve(names.size());
        for (const std::string& name : names) {
            ReaderSlot slot;
            slot.name = name;
            for (const ReaderSlot& known : m_slots) {
                if (known.name == name) {
                    slot = known;
                }
            }
            kept.push_back(std::move(slot));
        }
        m_slots = std::move(kept);
    }

    void look(ReaderSlot& slot, const PcscReaderState& state) {
        const DWORD event = state.dwEventState;
        slot.state = event & ~static_cast<DWORD>(SCARD_STATE_CHANGED);
        if ((event & (SCARD_STATE_UNKNOWN | SCARD_STATE_UNAVAILABLE)) != 0 || (event & SCARD_STATE_PRESENT) == 0) {
            slot.cardTaken = false;
            return;
        }
        const unsigned count = EventCount(event);
        if (slot.cardTaken && count == slot.eventCount) {
            return; // still the card read before (the change was our own connection, or another program's)
        }
        slot.cardTaken = true;
        slot.eventCount = count;
        if ((event & SCARD_STATE_MUTE) != 0) {
            ignore(slot.name, "the card does not answer");
            return;
        }
        read(slot.name,
             std::vector<std::uint8_t>(state.rgbAtr,
                                       state.rgbAtr + std::min(state.cbAtr, static_cast<DWORD>(sizeof state.rgbAtr))));
    }

    void read(const std::string& reader, const std::vector<std::uint8_t>& atr) {
        SCARDHANDLE card = 0;
        DWORD protocol = 0;
        LONG rv = CODARVINE_SCARD(SCardConnect)(m_context, reader.c_str(), SCARD_SHARE_SHARED,
                                                SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &card, &protocol);
        if (rv != SCARD_S_SUCCESS) {
            ignore(reader, "no connection to the card");
            return;
        }
        std::vector<std::uint8_t> answer(258);
        DWORD answerLength = static_cast<DWORD>(answer.size());
        rv = SCardTransmit(card, protocol == SCARD_PROTOCOL_T0 ? SCARD_PCI_T0 : SCARD_PCI_T1, kGetUidCommand.data(),
                           static_cast<DWORD>(kGetUidCommand.size()), nullptr, answer.data(), &answerLength);
        SCardDisconnect(card, SCARD_LEAVE_CARD);
        if (rv != SCARD_S_SUCCESS) {
            ignore(reader, "no answer to Get Data");
            return;
        }
        answer.resize(std::min<std::size_t>(answerLength, answer.size()));
        const std::optional<std::vector<std::uint8_t>> uid = UidFromGetDataAnswer(answer);
        if (!uid) {
            ignore(reader, "Get Data answered " + HexText(answer, ' '));
            return;
        }
        const std::optional<std::int32_t> chipType = ChipTypeForPcscCard(PcscCardNameFromAtr(atr), uid->size());
        if (!chipType) {
            ignore(reader, "a " + std::to_string(uid->size()) + "-byte UID " + HexText(*uid, ' '));
            return;
        }
        const QByteArray bytes(reinterpret_cast<const char*>(uid->data()), static_cast<qsizetype>(uid->size()));
        const QString name = QString::fromStdString(reader);
        const qint32 type = *chipType;
        PcscTagSource* owner = &m_owner;
        QMetaObject::invokeMethod(
            owner, [owner, type, bytes, name] { emit owner->tagPresented(type, bytes, name); }, Qt::QueuedConnection);
    }

    void ignore(const std::string& reader, const std::string& reason) {
        PcscTagSource* owner = &m_owner;
        const QString name = QString::fromStdString(reader);
        const QString why = QString::fromStdString(reason);
        QMetaObject::invokeMethod(
            owner, [owner, name, why] { emit owner->cardIgnored(name, why); }, Qt::QueuedConnection);
    }

    void publishReaders(const std::vector<std::string>& names) {
        if (names == m_published) {
            return;
        }
        m_published = names;
        QStringList list;
        for (const std::string& name : names) {
            list << QString::fromStdString(name);
        }
        PcscTagSource* owner = &m_owner;
        QMetaObject::invokeMethod(
            owner, [owner, list] { owner->setReaders(list); }, Qt::QueuedConnection);
    }

    PcscTagSource& m_owner;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_finished = false;
    SCARDCONTEXT m_context = 0; // written by the watcher under the mutex; cancelled from the owner's thread

    // The watcher's own state.
    std::vector<ReaderSlot> m_slots;
    std::vector<std::string> m_published;
    bool m_pnpSupported = true;
    DWORD m_pnpState = SCARD_STATE_UNAWARE;
};

bool PcscTagSource::supported() {
    return true;
}

QStringList PcscTagSource::presentReaders() {
    SCARDCONTEXT context = 0;
    if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS) {
        return {};
    }
    QStringList readers;
    for (const std::string& name : ListReaders(context).value_or(std::vector<std::string>{})) {
        readers << QString::fromStdString(name);
    }
    SCardReleaseContext(context);
    return readers;
}

#else

struct PcscTagSource::Watcher {
    explicit Watcher(PcscTagSource&) {}
    void start() {}
};

bool PcscTagSource::supported() {
    return false;
}

QStringList PcscTagSource::presentReaders() {
    return {};
}

#endif

PcscTagSource::PcscTagSource(QObject* parent) : QObject(parent), m_watcher(std::make_unique<Watcher>(*this)) {}

PcscTagSource::~PcscTagSource() {
    m_watcher.reset(); // joins the thread before the signals' receiver goes
}

void PcscTagSource::start() {
    m_watcher->start();
}

void PcscTagSource::setReaders(const QStringList& readers) {
    if (readers != m_readers) {
        m_readers = readers;
        emit readersChanged(m_readers);
    }
}

} // namespace codarvine
