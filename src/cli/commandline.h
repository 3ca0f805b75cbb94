// What the command-line programs share around their own work: reading the arguments, answering --help, --version
// and a mistake in the arguments, and writing the output.
#pragma once

#include "conversion/chipcatalogue.h"
#include "outputs/rowwriter.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace codarvine {

// One argument as the program's own rules take it in.
struct Argument {
    enum class Kind { Value, Flag, Option };
    Kind kind = Kind::Value;
    std::string name;  // a flag's or an option's
    std::string value; // an option's or the value itself
};

// Which arguments a program takes besides --help, -h and --version.
struct ArgumentRules {
    std::vector<std::string_view> valueOptions; // given as "--name VALUE" or "--name=VALUE"
    std::vector<std::string_view> flags;        // given on their own
    // Whether every argument that does not begin with "-" ("-" alone included), and every one after "--", is one of
    // the program's values; otherwise such an argument is a mistake.
    bool takesValues = false;
    // Short names and the long option or flag each stands for ("-f", "--format", "-V", "--version"); -h is always
    // known.
    std::vector<std::pair<std::string_view, std::string_view>> shortNames = {};
};

// What the arguments ask the program to do.
enum class Asked { Work, Help, Version, Mistake };

struct ArgumentsRead {
    Asked asked = Asked::Work;
    std::string mistake; // for Asked::Mistake
};

// Reads the arguments in order, up to --help, --version or the first mistake. Each value, flag and option goes to
// `take`, which answers the mistake it makes, if any; an option that `take` does not know is a mistake it names
// with UnknownOption.
ArgumentsRead ReadArguments(const std::vector<std::string>& args, const ArgumentRules& rules,
                            const std::function<std::optional<std::string>(const Argument&)>& take);

std::string UnknownOption(const Argument& option);
// --format: "text", "json" or "csv".
std::optional<std::string> TakeFormat(const std::string& value, OutputFormat& format);
// --standard: a catalogue entry by its position in the list (1 to its size), its full name (ASCII case ignored) or
// a part of a name that only one entry's name contains (case ignored); a part that several names contain is a
// mistake naming them. `listing` is the command that lists the names.
std::optional<std::string> TakeStandard(const std::string& value, const ChipCatalogue& catalogue,
                                        std::string_view listing, int& entry);

// A program's options read from its arguments: `take` takes each value, flag and option into them (as for
// ReadArguments), and their `command` and `error` say what the arguments asked.
template <typename Options, typename Take>
Options OptionsFromArguments(const std::vector<std::string>& args, const ArgumentRules& rules, Take take) {
    using Command = decltype(Options::command);
    Options options;
    const ArgumentsRead read =
        ReadArguments(args, rules, [&](const Argument& a) -> std::optional<std::string> { return take(options, a); });
    switch (read.asked) {
    case Asked::Help:
        options.command = Command::Help;
        break;
    case Asked::Version:
        options.command = Command::Version;
        break;
    case Asked::Mistake:
        options.command = Command::UsageError;
        options.error = read.mistake;
        break;
    case Asked::Work:
        break;
    }
    return options;
}

// Answers --help and --version on standard output and a mistake on standard error, with the usage after it; returns
// the exit status, or nothing when the program is to do its work.
std::optional<int> AnswerArguments(std::string_view program, Asked asked, std::string_view mistake,
                                   std::string_view usage);
// The same for a program's options, whose `command` and `error` say what the arguments asked.
template <typename Options>
std::optional<int> AnswerArguments(std::string_view program, const Options& options, std::string_view usage) {
    using Command = decltype(Options::command);
    const Command c = options.command;
    const Asked asked = c == Command::Help         ? Asked::Help
                        : c == Command::Version    ? Asked::Version
                        : c == Command::UsageError ? Asked::Mistake
                                                   : Asked::Work;
    return AnswerArguments(program, asked, options.error, usage);
}

// Writes all of `text` to standard output at once, past any buffer, so that a row is out as soon as it is written;
// false when it could not be written.
bool WriteOut(std::string_view text);

} // namespace codarvine
