// codarvine-read's reading: cards from the PC/SC readers, the Zorva Reader and a 125 kHz module become rows (CardRows,
// after the ReadingPolicy that the window's list follows too), written to standard output or appended to the --output
// file (RowOutput), until Ctrl+C, --count cards or --timeout without a card. Each row is written on the event loop's
// thread as a whole, and Ctrl+C is taken in through the event loop, so the output always ends with a complete row.
#pragma once

#include "cli/readcli.h"
#include "cli/rowfile.h"
#include "outputs/cardrows.h"
#include "reader/readersession.h"
#include "reader/readingpolicy.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace codarvine {

// --list-readers: one line per reader present; status 1 when there is none.
int ListReaders(const ReaderSessionOptions& sessionOptions);

// Ctrl+C and a polite kill (SIGTERM; the console's control events on Windows) end `app`'s loop between two rows; a
// closed pipe is an error of the write, not a kill. False when it cannot be arranged.
bool EndOnInterrupt(QCoreApplication& app);

class ReadRun {
public:
    ReadRun(const ReadOptions& options, const ChipCatalogue& catalogue);
    ~ReadRun();

    // Opens where the rows go and writes what comes before the first row; false, said on standard error, when it
    // cannot.
    bool begin();
    // Reads cards until the reading ends; the program's exit status: 0, 1 when --timeout ended it before any card,
    // 2 when a row could not be written.
    int exec(QCoreApplication& app, const ReaderSessionOptions& sessionOptions);

private:
    bool write(std::string_view text);
    // Says on standard error why the output could not be written, if it could not; whether it could.
    bool said(const std::optional<std::string>& failure) const;
    void take(const ReadTag& tag);
    void print(const QString& reader, std::int32_t chipType, const std::vector<std::uint8_t>& code);
    void restartQuiet();
    void waitForQuiet();
    void tellReaders(ReaderSession& readers, const ReaderSessionOptions& sessionOptions);
    void tellModule(ReaderSession& readers);

    const ReadOptions& m_options;
    const ChipCatalogue& m_catalogue;
    ReadingPolicy m_policy;
    RowOutput m_output;
    std::unique_ptr<CardRows> m_rows;
    QCoreApplication* m_app = nullptr;
    bool m_terminal = false;
    bool m_written = true;
    long m_printed = 0;
    // --timeout: the reading ends when no new card has come for so long; a timer runs at most INT_MAX ms at a time.
    bool m_timedOut = false;
    QDeadlineTimer m_quietUntil;
    QTimer m_quiet;
};

} // namespace codarvine
