/*
 * Sorts a program's arguments into values, flags and options and hands them, in order, to the
 * program's own callback, which stores them or answers a mistake. TakeFormat and TakeStandard are
 * checks that such a callback can pass an option's value to; they answer nothing on success and
 * write their result only then. The outcome goes to AnswerArguments, which prints help, version or
 * the mistake and gives the exit status, or gives nothing when the real work is to start.
 */
#include "cli/commandline.h"

#include "version.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace codarvine {

namespace {

bool Listed(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

ArgumentsRead ReadArguments(const std::vector<std::string>& args, const ArgumentRules& rules,
                            const std::function<std::optional<std::string>(const Argument&)>& take) {
    const auto mistake = [](std::string message) { return ArgumentsRead{Asked::Mistake, std::move(message)}; };
    bool onlyValues = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        Argument argument;
        // Only a whole argument is replaced: "-f" becomes "--format", but "-fjson" is not split.
        // After "--" nothing is replaced, so "-f" is then a plain value.
        if (!(rules.takesValues && onlyValues)) {
            for (const auto& [shortName, longName] : rules.shortNames) {
                if (arg == shortName) {
                    arg = longName;
                }
            }
        }
        // Tested before the option names, so "-" and an empty argument are values by their length,
        // and after "--" even "--help" is one.
        if (rules.takesValues && (onlyValues || arg.size() < 2 || arg[0] != '-')) {
            argument.value = arg;
        } else if (rules.takesValues && arg == "--") {
            onlyValues = true;
            continue;
        } else if (arg == "--help" || arg == "-h") {
            return {Asked::Help, {}};
        } else if (arg == "--version") {
            return {Asked::Version, {}};
        } else if (Listed(rules.flags, arg)) {
            argument = {Argument::Kind::Flag, arg, {}};
        } else if (const std::size_t eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            // The name is not looked up in valueOptions here, so `take` must answer for names it
            // does not know. Only the first "=" splits: "--a=b=c" gives the value "b=c".
            argument = {Argument::Kind::Option, arg.substr(0, eq), arg.substr(eq + 1)};
        } else if (Listed(rules.valueOptions, arg)) {
            if (i + 1 >= args.size()) {
                return mistake("option " + arg + " needs a value");
            }
            // The next argument is taken whatever it looks like, so "-" or "--help" can be an
            // option's value; ++i keeps the loop from reading it again.
            argument = {Argument::Kind::Option, arg, args[++i]};
        } else if (rules.takesValues) {
            return mistake("unknown option " + arg + " (use -- before a value that begins with -)");
        } else {
            return mistake("unknown argument " + arg);
        }
        // `take` runs before the next argument is read, so an earlier mistake wins over a later
        // --help.
        if (std::optional<std::string> wrong = take(argument)) {
            return mistake(std::move(*wrong));
        }
    }
    return {};
}

std::string UnknownOption(const Argument& option) {
    return "unknown option " + option.name;
}

std::optional<std::string> TakeFormat(const std::string& value, OutputFormat& format) {
    if (value == "text") {
        format = OutputFormat::Text;
    } else if (value == "json") {
        format = OutputFormat::Json;
    } else if (value == "csv") {
        format = OutputFormat::Csv;
    } else {
        return "unknown format \"" + value + "\"; one of: text json csv";
    }
    return std::nullopt;
}

std::optional<std::string> TakeStandard(const std::string& value, const ChipCatalogue& catalogue,
                                        std::string_view listing, int& entry) {
    int found = FindEntryByName(catalogue, value);
    // The limit of three digits keeps std::stoi from overflowing. "007" is position 7, index 6;
    // "0" is out of range; a longer number is tried only as part of a name.
    if (found < 0 && !value.empty() && value.size() <= 3 &&
        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const int position = std::stoi(value);
        if (position < 1 || static_cast<std::size_t>(position) > catalogue.size()) {
            return "no standard at position " + value + " (1 to " + std::to_string(catalogue.size()) + "; see " +
                   std::string(listing) + ")";
        }
        found = position - 1;
    }
    // An empty value is kept out because every name contains it; it ends as an unknown standard
    // below.
    if (found < 0 && !value.empty()) {
        // A part of a name: every entry whose name holds it, an entry listed twice under one name counted once.
        const auto lower = [](std::string s) {
            std::transform(s.begin(), s.end(), s.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
            return s;
        };
        const std::string part = lower(value);
        std::vector<std::size_t> names;
        for (std::size_t i = 0; i < catalogue.size(); ++i) {
            const bool sameAsListed = std::any_of(
                names.begin(), names.end(), [&](std::size_t n) { return catalogue[n].Name == catalogue[i].Name; });
            if (!sameAsListed && lower(catalogue[i].Name).find(part) != std::string::npos) {
                names.push_back(i);
            }
        }
        if (names.size() > 1) {
            std::string message = "standard \"" + value + "\" is part of several names; give one of:";
            for (std::size_t n : names) {
                message.append("\n  ").append(std::to_string(n + 1)).append("  ").append(catalogue[n].Name);
            }
            return message;
        }
        if (names.size() == 1) {
            found = static_cast<int>(names[0]);
        }
    }
    if (found < 0) {
        return "unknown standard \"" + value + "\" (see " + std::string(listing) + ")";
    }
    entry = found;
    return std::nullopt;
}

std::optional<int> AnswerArguments(std::string_view program, Asked asked, std::string_view mistake,
                                   std::string_view usage) {
    // The %s format needs a terminated string, which a string_view does not promise.
    const auto text = [](std::string_view s) { return std::string(s); };
    switch (asked) {
    case Asked::Mistake:
        std::fprintf(stderr, "%s: %s\n%s", text(program).c_str(), text(mistake).c_str(), text(usage).c_str());
        return 2;
    case Asked::Help:
        std::fputs(text(usage).c_str(), stdout);
        return 0;
    case Asked::Version:
        std::printf("%s %s\n", text(program).c_str(), kVersion);
        return 0;
    case Asked::Work:
        break;
    }
    return std::nullopt;
}

bool WriteOut(std::string_view text) {
#ifdef _WIN32
    const bool ok = text.empty() || std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return std::fflush(stdout) == 0 && ok;
#else
    // This goes past stdio's buffer, so text that an earlier printf left there unflushed would
    // come out after it.
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(1, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as failure too, since trying again without progress could loop for ever.
        if (n <= 0) {
            return false;
        }
        // A write may take fewer bytes than asked: if 60 of 100 went out, the next turn sends the
        // other 40.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
#endif
}

} // namespace codarvine
