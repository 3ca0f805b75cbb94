// Entry of codarvine-read. Cards come from the PC/SC readers (a watcher thread) and the Zorva Reader (its link on
// this thread's timers); each row is written and flushed on this thread as a whole, and Ctrl+C is taken in through
// the event loop, so the output always ends with a complete row.
#include "commandline.h"
#include "d2xxunit1.h"
#include "devicemonitor.h"
#include "pcsctagsource.h"
#include "qtlinktimer.h"
#include "readcli.h"
#include "readerlink.h"
#include "serialportaccess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

using namespace codarvine;

#ifndef _WIN32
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

// The program's own reader, found and polled as the window does it, reporting its tags to `take`.
class ZorvaReader final : public ReaderLinkObserver {
public:
    explicit ZorvaReader(std::function<void(std::uint16_t, const std::vector<std::uint8_t>&)> take)
        : m_take(std::move(take)) {
        m_d2xx = std::make_unique<D2xxLibrary>();
        m_d2xx->LoadD2xxLibrary(); // a library without every call is not used; the serial port serves instead
        if (m_d2xx->D2xxLoaded()) {
            m_d2xx->setD2xxErrorReports(false);
            m_device = std::make_unique<D2xxAccess>(*m_d2xx);
        }
#ifndef _WIN32
        if (!m_device) {
            m_device = std::make_unique<SerialPortAccess>();
        }
#endif
        const int intervals[] = {ReaderLink::kPollInterval, 1000, ReaderLink::kDetectInterval,
                                 ReaderLink::kReadInterval};
        for (int interval : intervals) {
            auto timer = std::make_unique<QTimer>();
            timer->setInterval(interval);
            m_linkTimers.push_back(std::make_unique<QtLinkTimer>(timer.get()));
            m_timers.push_back(std::move(timer));
        }
        m_link = std::make_unique<ReaderLink>(m_device.get(), *m_linkTimers[0], *m_linkTimers[1], *m_linkTimers[2],
                                              *m_linkTimers[3], *this);
        QObject::connect(&m_monitor, &DeviceMonitor::deviceChanged, [this] { m_link->deviceChanged(); });
        if (m_device) {
            m_link->start();
        }
    }
    ~ZorvaReader() override {
        m_link->shutdown();
        if (m_d2xx) {
            m_d2xx->UnloadD2xxLibrary();
        }
    }

private:
    void showState(ReaderDisplayState) override {}
    void takeInTag(std::uint16_t chipType, const std::vector<std::uint8_t>& codeBytes) override {
        m_take(chipType, codeBytes);
    }

    std::function<void(std::uint16_t, const std::vector<std::uint8_t>&)> m_take;
    std::unique_ptr<D2xxLibrary> m_d2xx;
    std::unique_ptr<DeviceAccess> m_device;
    std::vector<std::unique_ptr<QTimer>> m_timers;
    std::vector<std::unique_ptr<QtLinkTimer>> m_linkTimers;
    std::unique_ptr<ReaderLink> m_link;
    DeviceMonitor m_monitor;
};

} // namespace

int main(int argc, char** argv) {
    const ChipCatalogue catalogue = BuildChipCatalogue();
    const ReadOptions options = ParseReadCommandLine(std::vector<std::string>(argv + 1, argv + argc), catalogue);
    if (const std::optional<int> status = AnswerArguments("codarvine-read", options, ReadUsageText())) {
        return *status;
    }

    QCoreApplication app(argc, argv);
#ifndef _WIN32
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

    PcscTagSource pcsc;
    QObject::connect(
        &pcsc, &PcscTagSource::tagPresented, [&](qint32 chipType, const QByteArray& uid, const QString& reader) {
            const std::vector<std::uint8_t> code(uid.begin(), uid.end());
            std::int32_t type = chipType;
            if (options.forcedEntry) {
                const std::optional<std::int32_t> forced = ForcedChipType(catalogue, *options.forcedEntry, code.size());
                if (!forced) {
                    std::fprintf(stderr,
                                 "codarvine-read: %s: a %zu-byte UID does not fit the standard %s; not printed\n",
                                 reader.toLocal8Bit().constData(), code.size(),
                                 catalogue[static_cast<std::size_t>(*options.forcedEntry)].Name.c_str());
                    return;
                }
                type = *forced;
            }
            print(reader, type, code);
        });
    QObject::connect(&pcsc, &PcscTagSource::cardIgnored, [](const QString& reader, const QString& reason) {
        std::fprintf(stderr, "codarvine-read: %s: card not taken in (%s)\n", reader.toLocal8Bit().constData(),
                     reason.toLocal8Bit().constData());
    });

    QElapsedTimer clock;
    clock.start();
    RepeatFilter repeats;
    const QString zorvaName = QString::fromLatin1(ReaderLink::kReaderDescription);
    ZorvaReader zorva([&](std::uint16_t chipType, const std::vector<std::uint8_t>& code) {
        if (!repeats.isRepeat(zorvaName.toStdString(), code, clock.elapsed())) {
            print(zorvaName, chipType, code);
        }
    });
    pcsc.start();

    const int status = app.exec();
    return written ? status : 2;
}
