#include "readcli.h"

#include "chipgroups.h"
#include "readerintake.h"
#include "standardselection.h"

#include <charconv>

namespace codarvine {

namespace {

ReadOptions Usage(std::string message) {
    ReadOptions o;
    o.command = ReadOptions::Command::UsageError;
    o.error = std::move(message);
    return o;
}

} // namespace

ReadOptions ParseReadCommandLine(const std::vector<std::string>& args, const ChipCatalogue& catalogue) {
    ReadOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            o.command = ReadOptions::Command::Help;
            return o;
        }
        if (arg == "--version") {
            o.command = ReadOptions::Command::Version;
            return o;
        }
        std::string name = arg;
        std::string value;
        if (const std::size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        } else if (name == "--format" || name == "--count" || name == "--standard") {
            if (i + 1 >= args.size()) {
                return Usage("option " + name + " needs a value");
            }
            value = args[++i];
        } else {
            return Usage("unknown argument " + arg);
        }
        if (name == "--format") {
            if (value == "text") {
                o.format = OutputFormat::Text;
            } else if (value == "json") {
                o.format = OutputFormat::Json;
            } else if (value == "csv") {
                o.format = OutputFormat::Csv;
            } else {
                return Usage("unknown format \"" + value + "\"; one of: text json csv");
            }
        } else if (name == "--count") {
            long count = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
            if (ec != std::errc() || end != value.data() + value.size() || count < 1) {
                return Usage("--count needs a whole number of cards above 0, not \"" + value + "\"");
            }
            o.count = count;
        } else if (name == "--standard") {
            const int entry = FindEntryByName(catalogue, value);
            if (entry < 0) {
                return Usage("unknown standard \"" + value + "\" (see codarvine-convert --list-standards)");
            }
            o.forcedEntry = entry;
        } else {
            return Usage("unknown option " + name);
        }
    }
    return o;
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

CardRows::CardRows(const ChipCatalogue& catalogue, OutputFormat format) : m_catalogue(catalogue), m_format(format) {
    StartUp(m_fresh, m_catalogue);
}

std::string CardRows::header() const {
    return m_format == OutputFormat::Csv ? CsvHeader({"reader", "time"}) : std::string();
}

bool CardRows::append(std::string& out, std::string_view reader, std::string_view time, std::int32_t chipType,
                      const std::vector<std::uint8_t>& codeBytes) {
    m_working = m_fresh;
    if (!TakeInReaderTag(m_working, m_catalogue, chipType, codeBytes)) {
        return false;
    }
    EndReaderIntake(m_working);
    const tPozycjaKarta& entry = m_catalogue[static_cast<std::size_t>(m_working.standardIndex)];
    switch (m_format) {
    case OutputFormat::Text:
        if (m_rows > 0) {
            out.push_back('\n');
        }
        out.append("Reader: ").append(reader).push_back('\n');
        out.append("Time: ").append(time).push_back('\n');
        AppendTextRecord(out, m_working, entry.Name);
        break;
    case OutputFormat::Json:
        out.append("{\"reader\":");
        AppendJsonString(out, reader);
        out.append(",\"time\":");
        AppendJsonString(out, time);
        out.append(",\"standard\":");
        AppendJsonString(out, entry.Name);
        out.append(",\"chipType\":").append(std::to_string(m_working.FChipType)).push_back(',');
        AppendJsonFields(out, m_working);
        out.append("}\n");
        break;
    case OutputFormat::Csv:
        AppendCsvRow(out, {reader, time}, m_working);
        break;
    }
    ++m_rows;
    return true;
}

std::optional<std::int32_t> ForcedChipType(const ChipCatalogue& catalogue, int entry, std::size_t uidLength) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= catalogue.size()) {
        return std::nullopt;
    }
    const std::int32_t chipType = catalogue[static_cast<std::size_t>(entry)].ChipTypes.front();
    const bool fits = uidLength != 0 && UidByteCount(chipType) == uidLength;
    return fits ? std::optional<std::int32_t>(chipType) : std::nullopt;
}

bool RepeatFilter::isRepeat(std::string_view reader, const std::vector<std::uint8_t>& code, std::int64_t nowMs) {
    const bool repeat = m_any && reader == m_reader && code == m_code && nowMs - m_lastMs < kWindowMs;
    m_any = true;
    m_reader = reader;
    m_code = code;
    m_lastMs = nowMs;
    return repeat;
}

} // namespace codarvine
