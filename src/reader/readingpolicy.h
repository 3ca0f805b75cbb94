// What becomes of a tag read, the same for the window's list of read cards and for codarvine-read: the repeats of the
// Zorva Reader and of a 125 kHz module are dropped (they report a tag again and again while it lies there; a PC/SC
// reader reports a card once), a
// PC/SC card takes the standard forced with --standard where its UID fits it, and the reading's time is written as
// the rows give it.
#pragma once

#include "conversion/chipcatalogue.h"
#include "reader/readersession.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace codarvine {

// Repeats of one code from the program's own reader or a 125 kHz module: an offer of the same reader and code within
// the window after the previous offer is a repeat and extends the window.
class RepeatFilter {
public:
    static constexpr std::int64_t kWindowMs = 2000;
    bool isRepeat(std::string_view reader, const std::vector<std::uint8_t>& code, std::int64_t nowMs);

private:
    std::string m_reader;
    std::vector<std::uint8_t> m_code;
    std::int64_t m_lastMs = 0;
    bool m_any = false;
};

// The chip type that --standard forces for a PC/SC card with a UID of `uidLength` bytes: the entry's first chip
// type when its code holds that many bytes, else nothing.
std::optional<std::int32_t> ForcedChipType(const ChipCatalogue& catalogue, int entry, std::size_t uidLength);

class ReadingPolicy {
public:
    // `forcedEntry`: the catalogue position of the standard that PC/SC cards are read as (readers that cannot tell
    // the chip), or none.
    explicit ReadingPolicy(const ChipCatalogue& catalogue, std::optional<int> forcedEntry = std::nullopt);

    enum class Verdict {
        Take,       // a row, of `chipType`
        Repeat,     // the Zorva Reader's or a module's report of a tag it reported a moment ago: no row
        DoesNotFit, // a UID whose length the forced standard does not have: no row
    };
    struct Decision {
        Verdict verdict = Verdict::Take;
        std::int32_t chipType = 0;
    };
    // What to do with `tag`, read at `nowMs` of a steady clock; the second form reads the policy's own clock.
    Decision take(const ReadTag& tag, std::int64_t nowMs);
    Decision take(const ReadTag& tag) { return take(tag, m_clock.elapsed()); }
    // A card lying on the reader after this is a new reading again (the list was emptied).
    void forgetRepeats() { m_repeats = RepeatFilter(); }

    // The name of the forced standard, for the message that a UID does not fit it.
    std::string forcedName() const;

    // A reading's time in a row: local, to the second, with its offset from UTC (ISO 8601).
    static QString RowTime(const QDateTime& when);

private:
    const ChipCatalogue& m_catalogue;
    std::optional<int> m_forcedEntry;
    RepeatFilter m_repeats;
    QElapsedTimer m_clock;
};

} // namespace codarvine
