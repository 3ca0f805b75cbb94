/*
 * Runs a pcscd of the test process's own, with a two-slot virtual reader, and questions it as an
 * ordinary PC/SC client. start() writes a reader configuration, launches the daemon in a private
 * mount namespace and returns once both slots are listed; stop() ends it. Daemon and client meet
 * at a socket in one temporary folder shared by the whole process, so one daemon at a time can
 * serve it. useOwnSocket() has to point the client library there before any PC/SC call.
 */
#include "pcscdaemon.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <PCSC/winscard.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace codarvine::test {

namespace {

constexpr const char* kDriver = "/usr/lib/pcsc/drivers/serial/libifdvpcd.so";

// With folders given, findExecutable looks in these alone and not in PATH, which often lacks the
// sbin folders for ordinary users.
QString DaemonPath() {
    return QStandardPaths::findExecutable(
        QStringLiteral("pcscd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")});
}

// Made on first use and kept until the process ends, so the path given to the client library stays
// valid across daemon restarts.
QTemporaryDir& SocketFolder() {
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/codarvine-pcscd-XXXXXX"));
    return folder;
}

bool PortFree(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) {
        return false;
    }
    // Without SO_REUSEADDR a port with old connections still in TIME_WAIT would count as taken; a
    // port somebody listens on fails the bind either way.
    const int one = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    const bool free = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return free;
}

// Two free ports in a row for the two slots of the virtual reader, away from vpcd's usual 35963.
int FreePortPair() {
    // The process id spreads parallel test runs over different ports: id 12345 gives 41000 + 345 *
    // 2 = 41690. Being static, it moves on with each call, so a second daemon object starts its
    // search at another pair.
    static int next = 41000 + static_cast<int>(::getpid() % 4000) * 2;
    for (int tries = 0; tries < 200; ++tries) {
        const int port = next;
        next += 2;
        if (next > 60000) {
            next = 41000;
        }
        if (PortFree(port) && PortFree(port + 1)) {
            return port;
        }
    }
    // Zero stands for no pair found in 200 tries; start() turns it into an error.
    return 0;
}

// The readers the daemon at our socket lists; empty when it is not there.
QStringList ListedReaders() {
    SCARDCONTEXT context = 0;
    if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS) {
        return {};
    }
    QStringList names;
    // The first call only asks for the length, the second fills the buffer. The names come back
    // separated by NULs with one more at the end, hence the empty pieces skipped below.
    DWORD size = 0;
    if (SCardListReaders(context, nullptr, nullptr, &size) == SCARD_S_SUCCESS) {
        QByteArray buffer(static_cast<qsizetype>(size) + 1, '\0');
        if (SCardListReaders(context, nullptr, buffer.data(), &size) == SCARD_S_SUCCESS) {
            for (const QByteArray& name : buffer.split('\0')) {
                if (!name.isEmpty()) {
                    names << QString::fromUtf8(name);
                }
            }
        }
    }
    SCardReleaseContext(context);
    return names;
}

} // namespace

// The condition is checked before the deadline, so it gets a last look after the final wait. qWait
// keeps the event loop running, which QProcess needs to notice that the daemon has ended.
bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

QString PcscDaemon::unavailableReason() {
    // Worked out once per process, cheapest checks first; an empty reason means that all of them
    // passed.
    static const QString reason = [] {
        if (DaemonPath().isEmpty()) {
            return QStringLiteral("pcscd is not installed (Debian package pcscd)");
        }
        if (!QFileInfo::exists(QString::fromLatin1(kDriver))) {
            return QStringLiteral("the virtual reader driver %1 is missing (Debian package vsmartcard-vpcd)")
                .arg(QString::fromLatin1(kDriver));
        }
        if (::geteuid() != 0) {
            return QStringLiteral("a pcscd of the tests' own needs root (its socket folder is mounted privately)");
        }
        // Being root is not enough in some containers, so a namespace is really made, around a
        // command that does nothing.
        QProcess probe;
        probe.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                                QStringLiteral("private"), QStringLiteral("true")});
        if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
            return QStringLiteral("no mount namespace can be made here (unshare --mount failed: %1)")
                .arg(QString::fromLocal8Bit(probe.readAllStandardError()).trimmed());
        }
        return QString();
    }();
    return reason;
}

void PcscDaemon::useOwnSocket() {
    qputenv("PCSCLITE_CSOCK_NAME", socketPath().toLocal8Bit());
}

QString PcscDaemon::socketPath() {
    return SocketFolder().path() + QStringLiteral("/pcscd.comm");
}

QString PcscDaemon::readerName(int slot) {
    // pcscd adds a reader number and a slot number to the configured name: slot 1 ends in "00 01".
    return QStringLiteral("%1 00 %2").arg(QString::fromLatin1(kReaderName)).arg(slot, 2, 10, QLatin1Char('0'));
}

PcscDaemon::PcscDaemon() = default;

PcscDaemon::~PcscDaemon() {
    stop();
}

bool PcscDaemon::start(QString* error) {
    stop();
    if (m_port == 0) {
        m_port = FreePortPair(); // kept across restarts: the cards know the port
    }
    if (m_port == 0) {
        *error = QStringLiteral("no two free ports for the virtual reader");
        return false;
    }
    // The daemon reads every file of its configuration folder: the log stays outside it.
    const QString confFolder = m_config.path() + QStringLiteral("/reader.conf.d");
    QDir().mkpath(confFolder);
    QFile conf(confFolder + QStringLiteral("/vpcd"));
    if (!conf.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1").arg(conf.fileName());
        return false;
    }
    // The port in hexadecimal, 41690 becoming 0xA2DA; the driver's device name and channel both
    // carry it.
    const QByteArray channel = "0x" + QByteArray::number(m_port, 16).toUpper();
    conf.write("FRIENDLYNAME \"" + QByteArray(kReaderName) + "\"\n" + "DEVICENAME /dev/null:" + channel + "\n" +
               "LIBPATH " + QByteArray(kDriver) + "\n" + "CHANNELID " + channel + "\n");
    conf.close();
    // A socket file left by an earlier daemon must not be taken for the new one's.
    QFile::remove(socketPath());

    m_process.setProgram(QStringLiteral("unshare"));
    // The bind mount puts our folder over /run/pcscd for this daemon alone, so the socket it makes
    // there appears at socketPath() outside. The second "sh" fills $0, which leaves folder, daemon
    // and configuration as $1 to $3. Thanks to exec the daemon replaces the shell and receives the
    // signals stop() sends.
    m_process.setArguments({QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                            QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                            QStringLiteral("mkdir -p /run/pcscd && mount --bind \"$1\" /run/pcscd && "
                                           "exec \"$2\" --foreground --config \"$3\""),
                            QStringLiteral("sh"), SocketFolder().path(), DaemonPath(), confFolder});
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_config.path() + QStringLiteral("/pcscd.log"));
    m_process.start();
    if (!m_process.waitForStarted(10000)) {
        *error = QStringLiteral("pcscd did not start: %1").arg(m_process.errorString());
        return false;
    }
    const QStringList expected{readerName(0), readerName(1)};
    // A daemon that dies ends the wait at once instead of using up the time; the state check
    // further down tells the two outcomes apart. The list must match exactly, both slots in order.
    if (!WaitFor([&] { return m_process.state() != QProcess::Running || ListedReaders() == expected; })) {
        *error = QStringLiteral("pcscd did not list the virtual reader in time:\n%1").arg(log());
        stop();
        return false;
    }
    if (m_process.state() != QProcess::Running) {
        *error = QStringLiteral("pcscd ended at once:\n%1").arg(log());
        return false;
    }
    return true;
}

void PcscDaemon::stop() {
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    // SIGTERM first, so that the daemon can shut down by itself; it is killed only after ten
    // seconds without an end.
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool PcscDaemon::cardPresent(int slot) const {
    SCARDCONTEXT context = 0;
    if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context) != SCARD_S_SUCCESS) {
        return false;
    }
    const QByteArray name = readerName(slot).toUtf8();
    SCARD_READERSTATE state{};
    state.szReader = name.constData();
    // UNAWARE with a timeout of zero makes the call report the current state immediately rather
    // than wait for a change.
    state.dwCurrentState = SCARD_STATE_UNAWARE;
    const bool present = SCardGetStatusChange(context, 0, &state, 1) == SCARD_S_SUCCESS &&
                         (state.dwEventState & SCARD_STATE_PRESENT) != 0;
    SCardReleaseContext(context);
    return present;
}

bool PcscDaemon::running() const {
    return m_process.state() == QProcess::Running;
}

QString PcscDaemon::log() const {
    // QProcess empties the file at each start, so this is the output of the latest run, still
    // readable after the daemon has ended.
    QFile file(m_config.path() + QStringLiteral("/pcscd.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

} // namespace codarvine::test
