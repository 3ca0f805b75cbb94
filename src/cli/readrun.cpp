#include "cli/readrun.h"

#include "cli/commandline.h"
#include "reader/readerlisting.h"

#include <QDateTime>
#include <QSocketNotifier>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace codarvine {

namespace {

#ifdef _WIN32
// Runs on a thread of the console's own: the loop is asked to end on its thread, between two rows.
BOOL WINAPI OnConsoleControl(DWORD) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    return TRUE;
}
#else
int g_signalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &byte, 1);
}
#endif

// Whether a person is watching standard error, to be told what the program is doing while it waits.
bool StandardErrorIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) != 0;
#endif
}

void Tell(const QString& text) {
    std::fprintf(stderr, "codarvine-read: %s\n", text.toLocal8Bit().constData());
}

QString PcscReadersText(const QStringList& readers) {
    return readers.isEmpty() ? QStringLiteral("no PC/SC reader")
                             : QStringLiteral("PC/SC readers: ") + readers.join(QStringLiteral("; "));
}

// The --output path as the file layer takes it: UTF-8 (the arguments come in the system's code page on Windows).
std::string FileName(const std::string& argument) {
#ifdef _WIN32
    return QString::fromLocal8Bit(argument.c_str()).toStdString();
#else
    return argument;
#endif
}

// What the last data of a 125 kHz module threw away, and the running counts of each kind.
QString ModuleFaults(const Serial125kHzDecoder::Counts& before, const Serial125kHzDecoder::Counts& now) {
    QStringList fresh;
    if (now.strayBytes != before.strayBytes) {
        fresh << QStringLiteral("bytes outside a frame skipped");
    }
    if (now.badChecksums != before.badChecksums) {
        fresh << QStringLiteral("a frame with a wrong checksum thrown away");
    }
    if (now.badFrames != before.badFrames) {
        fresh << QStringLiteral("a broken frame thrown away");
    }
    return fresh.join(QStringLiteral("; ")) +
           QStringLiteral(" (so far %1 bytes skipped, %2 wrong checksums, %3 broken frames)")
               .arg(now.strayBytes)
               .arg(now.badChecksums)
               .arg(now.badFrames);
}

} // namespace

int ListReaders(const ReaderSessionOptions& sessionOptions) {
    const std::vector<FoundReader> readers = FindReaders(sessionOptions);
    std::string lines;
    for (const FoundReader& reader : readers) {
        lines += ReaderLine(reader).toStdString() + "\n";
    }
    if (!WriteOut(lines)) {
        Tell(QStringLiteral("could not write the output"));
        return 2;
    }
    if (readers.empty()) {
        Tell(QStringLiteral("no reader found (neither the Zorva Reader nor a PC/SC reader)"));
        return 1;
    }
    return 0;
}

bool EndOnInterrupt(QCoreApplication& app) {
#ifdef _WIN32
    // The rows are the same bytes as on every other system (csv writes its own CR LF); a text-mode stream would
    // turn each of its line ends into CR CR LF. The console's handler reaches the loop through the instance.
    (void)app;
    _setmode(_fileno(stdout), _O_BINARY);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
#else
    std::signal(SIGPIPE, SIG_IGN);
    if (::pipe(g_signalPipe) != 0) {
        std::perror("codarvine-read");
        return false;
    }
    auto* interrupted = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(interrupted, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
#endif
    return true;
}

ReadRun::ReadRun(const ReadOptions& options, const ChipCatalogue& catalogue)
    : m_options(options), m_catalogue(catalogue), m_policy(catalogue, options.forcedEntry) {
    m_quiet.setSingleShot(true);
}

ReadRun::~ReadRun() = default;

bool ReadRun::begin() {
    if (const std::optional<std::string> why =
            m_output.open(FileName(m_options.outputFile), m_options.format, m_catalogue)) {
        std::fprintf(stderr, "codarvine-read: %s: %s\n", m_options.outputFile.c_str(), why->c_str());
        return false;
    }
    m_rows = std::make_unique<CardRows>(m_catalogue, m_options.format, m_output.columns());
    return said(m_output.begin(m_rows->header()));
}

bool ReadRun::write(std::string_view text) {
    return said(m_output.write(text));
}

bool ReadRun::said(const std::optional<std::string>& failure) const {
    if (!failure) {
        return true;
    }
    if (m_output.toFile()) {
        std::fprintf(stderr, "codarvine-read: %s: %s\n", m_options.outputFile.c_str(), failure->c_str());
    } else {
        std::fprintf(stderr, "codarvine-read: could not write the output\n");
    }
    return false;
}

void ReadRun::waitForQuiet() {
    m_quiet.start(static_cast<int>(std::min<qint64>(m_quietUntil.remainingTime(), INT_MAX)));
}

void ReadRun::restartQuiet() {
    if (m_options.timeoutMs > 0) {
        m_quietUntil.setRemainingTime(m_options.timeoutMs);
        waitForQuiet();
    }
}

void ReadRun::take(const ReadTag& tag) {
    const ReadingPolicy::Decision decision = m_policy.take(tag);
    if (decision.verdict == ReadingPolicy::Verdict::DoesNotFit) {
        std::fprintf(stderr, "codarvine-read: %s: a %zu-byte UID does not fit the standard %s; not printed\n",
                     tag.reader.toLocal8Bit().constData(), tag.code.size(), m_policy.forcedName().c_str());
    }
    if (decision.verdict == ReadingPolicy::Verdict::Take) {
        print(tag.reader, decision.chipType, tag.code);
    }
}

void ReadRun::print(const QString& reader, std::int32_t chipType, const std::vector<std::uint8_t>& code) {
    if (!m_written || (m_options.count > 0 && m_printed >= m_options.count)) {
        return;
    }
    std::string out;
    const QString time = ReadingPolicy::RowTime(QDateTime::currentDateTime());
    if (!m_rows->append(out, reader.toStdString(), time.toStdString(), chipType, code)) {
        std::fprintf(stderr, "codarvine-read: %s: a chip of type %d that no standard lists; not printed\n",
                     reader.toLocal8Bit().constData(), chipType);
        return;
    }
    m_written = write(out);
    ++m_printed;
    if (!m_written) {
        m_app->exit(2);
        return;
    }
    if (m_terminal && m_output.toFile()) {
        Tell(QStringLiteral("card %1 written to %2").arg(m_printed).arg(QString::fromStdString(m_options.outputFile)));
    }
    if (m_options.count > 0 && m_printed >= m_options.count) {
        m_app->quit();
    } else {
        restartQuiet();
    }
}

// Which readers are there now, and later what changes: the Zorva Reader coming and going, PC/SC readers.
void ReadRun::tellReaders(ReaderSession& readers, const ReaderSessionOptions& sessionOptions) {
    QStringList present;
    QStringList pcsc;
    for (const FoundReader& reader : FindReaders(sessionOptions)) {
        present << ReaderLine(reader);
        if (reader.source == TagSource::Pcsc) {
            pcsc << reader.name;
        }
    }
    if (!sessionOptions.serial125kHzPort.empty()) {
        present << Serial125kHzReaderName(QString::fromStdString(sessionOptions.serial125kHzPort));
    }
    Tell(present.isEmpty() ? QStringLiteral("no reader found yet; watching for the Zorva Reader and PC/SC readers")
                           : QStringLiteral("watching ") + present.join(QStringLiteral("; ")));
    QObject::connect(&readers, &ReaderSession::pcscReadersChanged, [pcsc](const QStringList& now) mutable {
        if (now != pcsc) {
            pcsc = now;
            Tell(PcscReadersText(now));
        }
    });
    QObject::connect(
        &readers, &ReaderSession::stateShown, [shown = ReaderDisplayState::Absent](ReaderDisplayState state) mutable {
            if (state != shown && (state == ReaderDisplayState::Connected || shown == ReaderDisplayState::Connected)) {
                Tell(state == ReaderDisplayState::Connected ? QStringLiteral("Zorva Reader connected")
                                                            : QStringLiteral("Zorva Reader no longer answers"));
            }
            shown = state;
        });
    Tell(QStringLiteral("waiting for cards (Ctrl+C ends)"));
}

// A 125 kHz module's port that cannot be read, and what its line threw away: always told, as cards not taken in are.
void ReadRun::tellModule(ReaderSession& readers) {
    QObject::connect(&readers, &ReaderSession::serial125kHzPortLost, [](const QString& reader, const QString& why) {
        Tell(reader + QStringLiteral(": the port cannot be read (") + why +
             QStringLiteral("); trying it again every second"));
    });
    QObject::connect(&readers, &ReaderSession::serial125kHzPortOpened, [this](const QString& reader) {
        if (m_terminal) {
            Tell(reader + QStringLiteral(": port opened"));
        }
    });
    QObject::connect(&readers, &ReaderSession::serial125kHzFaults,
                     [before = Serial125kHzDecoder::Counts()](const QString& reader,
                                                              const Serial125kHzDecoder::Counts& now) mutable {
                         Tell(reader + QStringLiteral(": ") + ModuleFaults(before, now));
                         before = now;
                     });
}

int ReadRun::exec(QCoreApplication& app, const ReaderSessionOptions& sessionOptions) {
    m_app = &app;
    m_terminal = StandardErrorIsTerminal();
    QObject::connect(&m_quiet, &QTimer::timeout, &app, [this] {
        if (m_quietUntil.hasExpired()) {
            m_timedOut = true;
            m_app->quit();
        } else {
            waitForQuiet();
        }
    });
    // The Zorva Reader, found and polled as the window does it (with the same fallback to its serial port), and the
    // PC/SC readers.
    ReaderSession readers(sessionOptions);
    QObject::connect(&readers, &ReaderSession::tagRead, &app, [this](const ReadTag& tag) { take(tag); });
    QObject::connect(&readers, &ReaderSession::tagIgnored, [](const QString& reader, const QString& reason) {
        std::fprintf(stderr, "codarvine-read: %s: card not taken in (%s)\n", reader.toLocal8Bit().constData(),
                     reason.toLocal8Bit().constData());
    });
    tellModule(readers);
    if (m_terminal) {
        tellReaders(readers, sessionOptions);
    }
    restartQuiet();
    readers.start(); // a D2XX library without every call is not used; the serial port serves instead

    const int status = app.exec();
    if (!m_written) {
        return 2;
    }
    return m_timedOut && m_printed == 0 ? 1 : status;
}

} // namespace codarvine
