/*
 * Turns the arguments of codarvine-read into ReadOptions and holds the parts that deal with a card
 * once it is read. CardRows makes a row from a card's chip type and code bytes, ForcedChipType
 * finds the chip type that a chosen standard gives a UID, and RepeatFilter tells a card still
 * being reported from a new one. CardRows and RepeatFilter keep state between cards; the rest
 * depends on its arguments alone.
 */
#include "app/readcli.h"

#include "app/commandline.h"
#include "chiptypes/chipgroups.h"
#include "conversion/readerintake.h"
#include "conversion/standardselection.h"

#include <charconv>

namespace codarvine {

namespace {

const ArgumentRules kArguments{{"--format", "--count", "--standard"}, {}, false};

// `count` is written before its range is checked, so "0" and "-3" are stored and then refused.
// "5x" is refused because the parsing stops before the end.
std::optional<std::string> TakeCount(const std::string& value, long& count) {
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
    if (ec != std::errc() || end != value.data() + value.size() || count < 1) {
        return "--count needs a whole number of cards above 0, not \"" + value + "\"";
    }
    return std::nullopt;
}

} // namespace

ReadOptions ParseReadCommandLine(const std::vector<std::string>& args, const ChipCatalogue& catalogue) {
    return OptionsFromArguments<ReadOptions>(
        args, kArguments, [&](ReadOptions& o, const Argument& a) -> std::optional<std::string> {
            if (a.name == "--format") {
                return TakeFormat(a.value, o.format);
            }
            if (a.name == "--count") {
                return TakeCount(a.value, o.count);
            }
            if (a.name == "--standard") {
                // A local variable keeps `forcedEntry` untouched unless the name was found.
                int entry = -1;
                if (std::optional<std::string> wrong =
                        TakeStandard(a.value, catalogue, "codarvine-convert --list-standards", entry)) {
                    return wrong;
                }
                o.forcedEntry = entry;
                return std::nullopt;
            }
            return UnknownOption(a);
        });
}

std::string ReadUsageText() {
    return "Usage: codarvine-read [--format text|json|csv] [--count N] [--standard NAME]\n"
           "       codarvine-read --help | --version\n"
           "\n"
           "Watches the Zorva Reader and every PC/SC contactless reader and prints one row per card presented,\n"
           "with every form of its number, as codarvine-convert does, and the reader and the time in front.\n"
           "A card left lying on a reader is printed once; taken away and presented again, it is printed again.\n"
           "\n"
           "  --format F       text (default), json (one object per line) or csv (reader,time, then the fields)\n"
           "  --count N        end after N cards; without it, Ctrl+C ends the reading after a complete row\n"
           "  --standard NAME  the chip standard for cards on PC/SC readers (by its name in the list, case\n"
           "                   ignored); a card whose UID does not fit the standard is not printed\n"
           "\n"
           "Rows are written out as soon as a card is read. Cards that cannot be taken in are reported on\n"
           "standard error. Exit status: 0 done or interrupted, 2 usage error or output not written.\n";
}

// No standard is selected here, because the chip type comes with each card.
CardRows::CardRows(const ChipCatalogue& catalogue, OutputFormat format)
    : m_catalogue(catalogue), m_rows(catalogue, format, {{"reader", "Reader", false}, {"time", "Time", false}}) {
    StartUp(m_fresh, m_catalogue);
}

std::string CardRows::header() const {
    return m_rows.header();
}

bool CardRows::append(std::string& out, std::string_view reader, std::string_view time, std::int32_t chipType,
                      const std::vector<std::uint8_t>& codeBytes) {
    // Starting from a copy keeps a card that was refused halfway from leaving anything in the next
    // row. On refusal `out` is unchanged.
    m_working = m_fresh;
    if (!RunReaderIntake(m_working, m_catalogue, chipType, codeBytes, {})) {
        return false;
    }
    const std::string_view values[] = {reader, time};
    m_rows.append(out, values, m_working);
    return true;
}

std::optional<std::int32_t> ForcedChipType(const ChipCatalogue& catalogue, int entry, std::size_t uidLength) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= catalogue.size()) {
        return std::nullopt;
    }
    // The entry's first chip type alone decides, so its list must not be empty. If that type is 2,
    // a 4-byte UID gives 2 and a 7-byte UID gives nothing.
    const std::int32_t chipType = catalogue[static_cast<std::size_t>(entry)].ChipTypes.front();
    // UidByteCount is 0 for a chip without a UID, such as type 12, so without the first test an
    // empty UID would fit it.
    const bool fits = uidLength != 0 && UidByteCount(chipType) == uidLength;
    return fits ? std::optional<std::int32_t>(chipType) : std::nullopt;
}

// The time is renewed on repeats too, so the window runs from the latest report, and a card
// reported steadily stays a repeat however long it lies there. Only the latest card is remembered:
// A, B, A gives no repeat.
bool RepeatFilter::isRepeat(std::string_view reader, const std::vector<std::uint8_t>& code, std::int64_t nowMs) {
    const bool repeat = m_any && reader == m_reader && code == m_code && nowMs - m_lastMs < kWindowMs;
    m_any = true;
    m_reader = reader;
    m_code = code;
    m_lastMs = nowMs;
    return repeat;
}

} // namespace codarvine
