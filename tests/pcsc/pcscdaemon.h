// A pcscd of the test's own with the vsmartcard virtual reader driver: started in a mount namespace of its own, so
// its fixed socket folder /run/pcscd is a temporary folder and a system daemon is left alone. The test process
// reaches it through PCSCLITE_CSOCK_NAME, set once before any PC/SC call (useOwnSocket()).
#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>

namespace codarvine::test {

// Runs the event loop until `done` holds or `timeoutMs` has passed; whether it holds.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000);

class PcscDaemon {
public:
    static constexpr const char* kReaderName = "Codarvine Test PCD";

    // Why the daemon cannot run on this machine, or empty when it can.
    static QString unavailableReason();
    // Points this process's PC/SC calls at the test daemons' socket. Call before anything talks to PC/SC.
    static void useOwnSocket();
    // The socket the test daemons listen on (the folder is made by useOwnSocket()).
    static QString socketPath();

    PcscDaemon();
    ~PcscDaemon();
    PcscDaemon(const PcscDaemon&) = delete;
    PcscDaemon& operator=(const PcscDaemon&) = delete;

    // Starts the daemon and waits until it lists both slots of the virtual reader; false (and why) when it does not.
    bool start(QString* error);
    // Stops it (SIGTERM) and waits for it to end: every reader of it disappears.
    void stop();
    bool running() const;

    // The port of a slot of the virtual reader (0 or 1) that a virtual card connects to.
    std::uint16_t port(int slot) const { return static_cast<std::uint16_t>(m_port + slot); }
    // Whether the daemon sees a card on a slot, as any PC/SC client would ask it. A card taken away is noticed at the
    // daemon's next look (about 0.4 s); one laid down again before that is, for the daemon, one that never left.
    bool cardPresent(int slot) const;
    // The reader name of a slot as the daemon lists it.
    static QString readerName(int slot);
    QString log() const;

private:
    QTemporaryDir m_config;
    QProcess m_process;
    int m_port = 0;
};

} // namespace codarvine::test
