// Entry of codarvine-read. Cards come from the PC/SC readers (a watcher thread) and the Zorva Reader (its link on
// this thread's timers); each row is written and flushed on this thread as a whole, and Ctrl+C is taken in through
// the event loop, so the output always ends with a complete row.
#include "app/commandline.h"
#include "app/readcli.h"
#include "app/readsessionoptions.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSocketNotifier>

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

} // namespace

int main(int argc, char** argv) {
    const ChipCatalogue catalogue = BuildChipCatalogue();
    const ReadOptions options = ParseReadCommandLine(std::vector<std::string>(argv + 1, argv + argc), catalogue);
    if (const std::optional<int> status = AnswerArguments("codarvine-read", options, ReadUsageText())) {
        return *status;
    }

    QCoreApplication app(argc, argv);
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
    bool written = WriteOut(rows.header());
    long printed = 0;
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
        written = WriteOut(out);
        ++printed;
        if (!written) {
            std::fprintf(stderr, "codarvine-read: could not write the output\n");
            app.exit(2);
        } else if (options.count > 0 && printed >= options.count) {
            app.quit();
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
    readers.start(); // a D2XX library without every call is not used; the serial port serves instead

    const int status = app.exec();
    return written ? status : 2;
}
