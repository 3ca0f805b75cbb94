// Entry of codarvine-read. Cards come from the PC/SC readers (a watcher thread) and the Zorva Reader (its link on
// this thread's timers); each row is written and flushed on this thread as a whole, and Ctrl+C is taken in through
// the event loop, so the output always ends with a complete row.
#include "cli/commandline.h"
#include "cli/readcli.h"
#include "cli/readsessionoptions.h"
#include "cli/rowfile.h"
#include "outputs/cardrows.h"
#include "reader/readerlisting.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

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

namespace {

using namespace codarvine;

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

QString Now() {
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate);
}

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

// --list-readers: one line per reader present; status 1 when there is none.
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

QString PcscReadersText(const QStringList& readers) {
    return readers.isEmpty() ? QStringLiteral("no PC/SC reader")
                             : QStringLiteral("PC/SC readers: ") + readers.join(QStringLiteral("; "));
}

} // namespace

int main(int argc, char** argv) {
    const ChipCatalogue catalogue = BuildChipCatalogue();
    const ReadOptions options = ParseReadCommandLine(std::vector<std::string>(argv + 1, argv + argc), catalogue);
    if (const std::optional<int> status = AnswerArguments("codarvine-read", options, ReadUsageText())) {
        return *status;
    }

    QCoreApplication app(argc, argv);
    if (options.command == ReadOptions::Command::ListReaders) {
        return ListReaders(ReadSessionOptions());
    }

    // The rows go to standard output, or are appended to the file named, each one on the disk before the next.
    RowFile file;
    const bool toFile = !options.outputFile.empty();
    if (toFile) {
        if (const std::optional<std::string> why = file.open(options.outputFile)) {
            std::fprintf(stderr, "codarvine-read: %s: %s\n", options.outputFile.c_str(), why->c_str());
            return 2;
        }
    }
    const auto writeOut = [&](std::string_view text) {
        if (!toFile) {
            return WriteOut(text);
        }
        if (const std::optional<std::string> why = file.append(text)) {
            std::fprintf(stderr, "codarvine-read: %s: %s\n", options.outputFile.c_str(), why->c_str());
            return false;
        }
        return true;
    };
#ifdef _WIN32
    // The rows are the same bytes as on every other system (csv writes its own CR LF); a text-mode stream would
    // turn each of its line ends into CR CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
#else
    // Ctrl+C and a polite kill end the loop between two rows; a closed pipe is an error of the write, not a kill.
    std::signal(SIGPIPE, SIG_IGN);
    if (::pipe(g_signalPipe) != 0) {
        std::perror("codarvine-read");
        return 2;
    }
    QSocketNotifier interrupted(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&interrupted, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
#endif

    CardRows rows(catalogue, options.format);
    bool written = true;
    if (!toFile || file.wasEmpty()) {
        written = writeOut(rows.header()); // a list that grows over several runs has its header once
    } else if (file.endsInsideLine()) {
        written = writeOut(options.format == OutputFormat::Json ? "\n" : "\r\n"); // the first row on its own line
    }
    if (!written) {
        return 2;
    }
    const bool terminal = StandardErrorIsTerminal();
    long printed = 0;

    // --timeout: the reading ends when no new card has come for so long; a timer runs at most INT_MAX ms at a time.
    bool timedOut = false;
    QDeadlineTimer quietUntil;
    QTimer quiet;
    quiet.setSingleShot(true);
    const auto waitForQuiet = [&] {
        quiet.start(static_cast<int>(std::min<qint64>(quietUntil.remainingTime(), INT_MAX)));
    };
    QObject::connect(&quiet, &QTimer::timeout, [&] {
        if (quietUntil.hasExpired()) {
            timedOut = true;
            app.quit();
        } else {
            waitForQuiet();
        }
    });
    const auto restartQuiet = [&] {
        if (options.timeoutMs > 0) {
            quietUntil.setRemainingTime(options.timeoutMs);
            waitForQuiet();
        }
    };
    const auto print = [&](const QString& reader, std::int32_t chipType, const std::vector<std::uint8_t>& code) {
        if (!written || (options.count > 0 && printed >= options.count)) {
            return;
        }
        std::string out;
        if (!rows.append(out, reader.toStdString(), Now().toStdString(), chipType, code)) {
            std::fprintf(stderr, "codarvine-read: %s: a chip of type %d that no standard lists; not printed\n",
                         reader.toLocal8Bit().constData(), chipType);
            return;
        }
        written = writeOut(out);
        ++printed;
        if (!written) {
            if (!toFile) {
                std::fprintf(stderr, "codarvine-read: could not write the output\n");
            }
            app.exit(2);
            return;
        }
        if (terminal && toFile) {
            Tell(QStringLiteral("card %1 written to %2").arg(printed).arg(QString::fromStdString(options.outputFile)));
        }
        if (options.count > 0 && printed >= options.count) {
            app.quit();
        } else {
            restartQuiet();
        }
    };

    // The Zorva Reader, found and polled as the window does it (with the same fallback to its serial port), and the
    // PC/SC readers.
    QElapsedTimer clock;
    clock.start();
    RepeatFilter repeats;
    ReaderSession readers(ReadSessionOptions());
    QObject::connect(&readers, &ReaderSession::tagRead, [&](const ReadTag& tag) {
        if (tag.source == TagSource::ZorvaReader) {
            if (!repeats.isRepeat(tag.reader.toStdString(), tag.code, clock.elapsed())) {
                print(tag.reader, tag.chipType, tag.code);
            }
            return;
        }
        std::int32_t type = tag.chipType;
        if (options.forcedEntry) {
            const std::optional<std::int32_t> forced = ForcedChipType(catalogue, *options.forcedEntry, tag.code.size());
            if (!forced) {
                std::fprintf(stderr, "codarvine-read: %s: a %zu-byte UID does not fit the standard %s; not printed\n",
                             tag.reader.toLocal8Bit().constData(), tag.code.size(),
                             catalogue[static_cast<std::size_t>(*options.forcedEntry)].Name.c_str());
                return;
            }
            type = *forced;
        }
        print(tag.reader, type, tag.code);
    });
    QObject::connect(&readers, &ReaderSession::tagIgnored, [](const QString& reader, const QString& reason) {
        std::fprintf(stderr, "codarvine-read: %s: card not taken in (%s)\n", reader.toLocal8Bit().constData(),
                     reason.toLocal8Bit().constData());
    });
    if (terminal) {
        // Which readers are there now, and later what changes: the Zorva Reader coming and going, PC/SC readers.
        QStringList present;
        QStringList pcsc;
        for (const FoundReader& reader : FindReaders(ReadSessionOptions())) {
            present << ReaderLine(reader);
            if (reader.source == TagSource::Pcsc) {
                pcsc << reader.name;
            }
        }
        Tell(present.isEmpty() ? QStringLiteral("no reader found yet; watching for the Zorva Reader and PC/SC readers")
                               : QStringLiteral("watching ") + present.join(QStringLiteral("; ")));
        QObject::connect(&readers, &ReaderSession::pcscReadersChanged, [pcsc](const QStringList& now) mutable {
            if (now != pcsc) {
                pcsc = now;
                Tell(PcscReadersText(now));
            }
        });
        QObject::connect(&readers, &ReaderSession::stateShown,
                         [shown = ReaderDisplayState::Absent](ReaderDisplayState state) mutable {
                             if (state != shown &&
                                 (state == ReaderDisplayState::Connected || shown == ReaderDisplayState::Connected)) {
                                 Tell(state == ReaderDisplayState::Connected
                                          ? QStringLiteral("Zorva Reader connected")
                                          : QStringLiteral("Zorva Reader no longer answers"));
                             }
                             shown = state;
                         });
        Tell(QStringLiteral("waiting for cards (Ctrl+C ends)"));
    }
    restartQuiet();
    readers.start(); // a D2XX library without every call is not used; the serial port serves instead

    const int status = app.exec();
    if (!written) {
        return 2;
    }
    return timedOut && printed == 0 ? 1 : status;
}
