/*
 * Turns codarvine-read's arguments into a ReadOptions and holds its help text.
 * ParseReadCommandLine hands the shared OptionsFromArguments the argument rules and a callback,
 * which matches one argument by name and stores its value in the options. The callback and the
 * Take functions share one convention: std::nullopt means the value was taken, a text is the
 * complaint for the user. Numbers are checked strictly here, so the reading gets only a positive
 * count or timeout, or the 0 that stands for none.
 */
#include "cli/readcli.h"

#include "cli/commandline.h"
#include "conversion/readerintake.h"
#include "conversion/standardselection.h"

#include <algorithm>
#include <charconv>

namespace codarvine {

namespace {

// A name listed here also needs its branch in ParseReadCommandLine, or the callback answers it
// with UnknownOption.
const ArgumentRules kArguments{
    {"--format", "--count", "--standard", "--timeout", "--output", "--serial-125khz"}, {"--list-readers"}, false};

// Whole seconds or seconds with a decimal fraction, to the millisecond.
constexpr std::int64_t kLongestTimeoutSeconds = 1000000000;

// `count` may already hold the refused number when a complaint comes back: "0" and "-3" are parsed
// into it before the range test.
std::optional<std::string> TakeCount(const std::string& value, long& count) {
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), count);
    // An empty text, "abc" and a number too large for a long fail by ec. "12x" parses as 12 but
    // stops before the end of the text, so the end test refuses it.
    if (ec != std::errc() || end != value.data() + value.size() || count < 1) {
        return "--count needs a whole number of cards above 0, not \"" + value + "\"";
    }
    return std::nullopt;
}

// Seconds as "90" or "2.5": digits, and at most three after a point.
std::optional<std::string> TakeTimeout(const std::string& value, std::int64_t& timeoutMs) {
    const std::string wrong =
        "--timeout needs a number of seconds above 0 (for example 30 or 2.5), not \"" + value + "\"";
    // Without a point, npos makes the whole text the seconds. "2.5" splits into "2" and "5";
    // "1.2.3" leaves "2.3" as the fraction, which the digit test refuses.
    const std::size_t point = value.find('.');
    const std::string whole = value.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : value.substr(point + 1);
    const auto digits = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // `digits` is true for an empty text, so the empty parts need tests of their own: ".5" and
    // "2." are both refused. "2.5000" is refused for its fourth decimal, even though it is a zero.
    if (whole.empty() || !digits(whole) || !digits(fraction) || fraction.size() > 3 ||
        (point != std::string::npos && fraction.empty())) {
        return wrong;
    }
    // Leading zeros must not count towards the length test below. For "000" nothing but zeros is
    // found and the position is npos; std::min brings it down to the size, because substr throws
    // when it starts beyond the end.
    const std::string_view significant =
        std::string_view(whole).substr(std::min(whole.find_first_not_of('0'), whole.size()));
    // Ten digits are as many as the limit itself has, and any ten-digit number fits in 64 bits.
    // That is why the from_chars below cannot overflow and its result goes unchecked.
    if (significant.size() > 10) {
        return "--timeout of more than " + std::to_string(kLongestTimeoutSeconds) + " seconds";
    }
    // Stays 0 when only zeros were given, as from_chars leaves its target alone when there are no
    // digits to read.
    std::int64_t seconds = 0;
    std::from_chars(significant.data(), significant.data() + significant.size(), seconds);
    if (seconds > kLongestTimeoutSeconds) {
        return "--timeout of more than " + std::to_string(kLongestTimeoutSeconds) + " seconds";
    }
    std::int64_t ms = 0;
    std::from_chars(fraction.data(), fraction.data() + fraction.size(), ms);
    // The missing decimals count as zeros: "5" is multiplied twice to 500 ms, "05" once to 50 ms,
    // and "005" stays 5 ms. No fraction leaves 0.
    for (std::size_t i = fraction.size(); i < 3; ++i) {
        ms *= 10;
    }
    // "2.5" gives 2 * 1000 + 500 = 2500. A sum of 0, as from "0" or "0.000", is refused because 0
    // in ReadOptions means no timeout at all; the shortest one possible is "0.001".
    timeoutMs = seconds * 1000 + ms;
    return timeoutMs > 0 ? std::nullopt : std::optional<std::string>(wrong);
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
            if (a.name == "--timeout") {
                return TakeTimeout(a.value, o.timeoutMs);
            }
            if (a.name == "--output") {
                // An empty outputFile means standard output, so an empty value would silently send
                // the rows there.
                if (a.value.empty()) {
                    return std::string("--output needs a file name");
                }
                o.outputFile = a.value;
                return std::nullopt;
            }
            if (a.name == "--serial-125khz") {
                // An empty port means no module in ReadOptions, so it cannot be let through as a
                // value.
                if (a.value.empty()) {
                    return std::string(
                        "--serial-125khz needs the module's serial port (for example /dev/ttyUSB0 or COM5)");
                }
                o.serial125kHzPort = a.value;
                return std::nullopt;
            }
            if (a.name == "--list-readers") {
                if (a.kind != Argument::Kind::Flag) {
                    return std::string("--list-readers takes no value");
                }
                o.command = ReadOptions::Command::ListReaders;
                return std::nullopt;
            }
            if (a.name == "--standard") {
                // The position goes into forcedEntry only after TakeStandard has accepted the
                // name, so a refused name leaves no standard forced. The complaint's hint names
                // codarvine-convert because codarvine-read has no --list-standards of its own.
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

// Keep this in step with kArguments and the Take functions, and the exit statuses with what
// ListReaders and ReadRun::exec return.
std::string ReadUsageText() {
    return "Usage: codarvine-read [--format text|json|csv] [--count N] [--timeout SECONDS] [--output FILE]\n"
           "                      [--standard NAME] [--serial-125khz PORT]\n"
           "       codarvine-read --list-readers | --help | --version\n"
           "\n"
           "Watches the Zorva Reader and every PC/SC contactless reader and prints one row per card presented,\n"
           "with every form of its number, as codarvine-convert does, and the reader and the time in front.\n"
           "A card left lying on a reader is printed once; taken away and presented again, it is printed again.\n"
           "\n"
           "  --format F         text (default), json (one object per line) or csv (reader,time, the fields, then\n"
           "                     the standard)\n"
           "  --count N          end after N cards; without it, Ctrl+C ends the reading after a complete row\n"
           "  --timeout SECONDS  end when no new card has been read for so long (for example 30 or 2.5)\n"
           "  --output FILE      append the rows to FILE instead of standard output (the csv header only when\n"
           "                     FILE is new or empty); each row is on the disk before the next card is read\n"
           "  --standard NAME    the chip standard for cards on PC/SC readers (by its name in the list, case\n"
           "                     ignored); a card whose UID does not fit the standard is not printed\n"
           "  --serial-125khz PORT\n"
           "                     also read the 125 kHz UART reader module (RDM6300 and the like, 9600 baud) on\n"
           "                     serial port PORT: EM4100 tags of the reader \"125 kHz PORT\"; a port that cannot\n"
           "                     be opened, or goes away, is tried again every second\n"
           "  --list-readers     print the readers present (the Zorva Reader with its serial port or serial\n"
           "                     number, each PC/SC reader) and end\n"
           "\n"
           "Rows are written out as soon as a card is read. Cards that cannot be taken in are reported on\n"
           "standard error; so are, when it is a terminal, the readers watched and the wait for cards.\n"
           "Exit status: 0 done or interrupted; 1 --timeout ended the reading before any card was read, or\n"
           "--list-readers found no reader; 2 usage error, or the output not written.\n";
}

} // namespace codarvine
