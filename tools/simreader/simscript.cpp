/*
 * Turns the text of a simulation script into a SimScript and chooses which text to use.
 * ParseSimScript cuts the text into lines, Words splits a line, and Directive passes the words
 * through a Cursor to the code for the first word, which adds to the one script being built. A
 * mistake in a line is thrown as a ParseError; ParseSimScript turns it into a message with the
 * line number and returns nothing, so a half-read script never gets out. ScriptFromEnvironment
 * puts the default script in place of one that cannot be read or parsed, and reports why.
 */
#include "simscript.h"

#include "chiptypes/hextext.h"

#include <charconv>
#include <fstream>

namespace codarvine::sim {

namespace {

constexpr std::int64_t kMaxDelay = 60'000;

struct ParseError {
    std::string message;
};

// The words of one line: blanks separate them, double quotes keep blanks inside one, '#' starts a comment.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            // Blanks and '#' are plain characters between the quotes. There is no escape, so a
            // quoted text cannot contain a double quote.
            const std::size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) {
                throw ParseError{"a quoted text is not closed"};
            }
            words.emplace_back(line.substr(i, end + 1 - i)); // keeps its quotes, so it is known as a quoted text
            i = end + 1;
        } else {
            std::size_t end = i;
            // A quote or '#' ends a word even without a blank before it: delay 15#slow gives the
            // words delay and 15.
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
                   line[end] != '"' && line[end] != '#') {
                ++end;
            }
            words.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

bool Printable(std::string_view text) {
    for (const char c : text) {
        // Bytes from 0x80 up are refused whether char is signed or not: they are either negative
        // or above 0x7E.
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

// Reads the words of a line one after another, with the checks every directive shares.
class Cursor {
public:
    explicit Cursor(std::vector<std::string> words) : m_words(std::move(words)) {}

    bool atEnd() const { return m_next >= m_words.size(); }
    // Must not be called at the end of the line; the callers test atEnd first.
    const std::string& peek() const { return m_words[m_next]; }

    // The reference points into m_words and stays good as long as the Cursor does. The text in
    // what is used only for the error message.
    const std::string& word(const char* what) {
        if (atEnd()) {
            throw ParseError{std::string("missing ") + what};
        }
        return m_words[m_next++];
    }

    // Moves on only when the word matches, so callers can try one keyword after another. A quoted
    // word still has its quotes here and is not taken for a keyword.
    bool take(std::string_view keyword) {
        if (!atEnd() && peek() == keyword) {
            ++m_next;
            return true;
        }
        return false;
    }

    std::int64_t number(const char* what, std::int64_t lowest, std::int64_t highest) {
        const std::string& text = word(what);
        std::optional<std::int64_t> value = Number(text);
        if (!value || *value < lowest || *value > highest) {
            throw ParseError{std::string(what) + " must be a number from " + std::to_string(lowest) + " to " +
                             std::to_string(highest) + ", not '" + Shorten(text) + "'"};
        }
        return *value;
    }

    // Lets a directive tell an optional number from the keyword after it: in "fault late request
    // 3" the next word is no number, so the delay stays unset. The range is left to number().
    bool nextIsNumber() const { return !atEnd() && Number(peek()).has_value(); }

    std::string text(const char* what, std::size_t longest) {
        std::string value = word(what);
        // A single word without quotes is accepted as well. The quotes are taken off before the
        // length check, so they do not count towards the limit.
        if (value.size() >= 2 && value.front() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (value.size() > longest || !Printable(value)) {
            throw ParseError{std::string(what) + " must be printable text of at most " + std::to_string(longest) +
                             " characters"};
        }
        return value;
    }

    void finish() const {
        if (!atEnd()) {
            throw ParseError{"unexpected '" + Shorten(peek()) + "'"};
        }
    }

    static std::string Shorten(const std::string& text) { return text.size() > 24 ? text.substr(0, 24) + "..." : text; }

private:
    static std::optional<std::int64_t> Number(std::string_view text) {
        int base = 10;
        // from_chars does not accept a 0x prefix, so it is removed here. A leading zero alone
        // changes nothing: 010 is ten.
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            text.remove_prefix(2);
            base = 16;
        }
        std::int64_t value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
        // The whole word must be used up: 15ms stops at the m and is refused, as is a value too
        // large for 64 bits.
        if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
            return std::nullopt;
        }
        return value;
    }

    std::vector<std::string> m_words;
    std::size_t m_next = 0;
};

std::vector<std::uint8_t> HexBytes(const std::string& text) {
    if (text == "-") {
        return {};
    }
    // The length is checked on the digits, two to a byte, before anything is converted.
    if (text.size() % 2 != 0 || text.size() > 2 * kMaxCodeBytes) {
        throw ParseError{"code bytes must be an even number of hexadecimal digits, at most " +
                         std::to_string(kMaxCodeBytes) + " bytes (or - for none)"};
    }
    std::optional<std::vector<std::uint8_t>> bytes = codarvine::ParseHexBytes(text);
    if (!bytes) {
        throw ParseError{"'" + Cursor::Shorten(text) + "' is not hexadecimal"};
    }
    return *bytes;
}

void Device(Cursor& line, SimScript& script, bool reader) {
    if (script.devices.size() >= kMaxDevices) {
        throw ParseError{"more than " + std::to_string(kMaxDevices) + " devices"};
    }
    SimDevice device;
    device.reader = reader;
    device.description = line.text("description", 64);
    // Without a location the devices get one from their place in the list: the first 0x1001, the
    // third 0x1003. The options below may come in either order, and a repeated one replaces the
    // earlier value.
    device.locationId = static_cast<std::uint32_t>(0x1001 + script.devices.size());
    while (!line.atEnd()) {
        if (line.take("serial")) {
            device.serial = line.text("serial number", 16);
        } else if (line.take("location")) {
            device.locationId = static_cast<std::uint32_t>(line.number("location", 0, 0xFFFFFFFF));
        } else {
            // Always throws here, because a word is left; that is what ends the loop on an unknown
            // option.
            line.finish();
        }
    }
    script.devices.push_back(std::move(device));
}

void Tag(Cursor& line, SimScript& script) {
    if (script.tags.size() >= kMaxTags) {
        throw ParseError{"more than " + std::to_string(kMaxTags) + " tags"};
    }
    SimTag tag;
    tag.chipType = static_cast<std::uint16_t>(line.number("chip type", 0, 0xFFFF));
    tag.code = HexBytes(line.word("code bytes"));
    if (!line.take("at")) {
        throw ParseError{"a tag needs 'at <ms>'"};
    }
    tag.at = line.number("time", 0, kMaxTime);
    // Without "for" the duration stays unset, and readTagIfIdle then never counts a presentation
    // of this tag as missed.
    if (line.take("for")) {
        tag.duration = line.number("duration", 1, kMaxTime);
    }
    line.finish();
    script.tags.push_back(std::move(tag));
}

SimFaultKind FaultKind(const std::string& word) {
    static const std::pair<const char*, SimFaultKind> kNames[] = {
        {"noreply", SimFaultKind::NoReply},      {"late", SimFaultKind::LateReply},
        {"badcrc", SimFaultKind::BadCheckValue}, {"sequence", SimFaultKind::WrongSequence},
        {"kind4", SimFaultKind::Kind4},          {"status", SimFaultKind::Status},
        {"cut", SimFaultKind::CutFrame},         {"lostack", SimFaultKind::LostAckReply},
        {"unplug", SimFaultKind::Unplug},        {"failopen", SimFaultKind::FailOpen},
    };
    for (const auto& [name, kind] : kNames) {
        if (word == name) {
            return kind;
        }
    }
    throw ParseError{"unknown fault '" + Cursor::Shorten(word) + "'"};
}

void Fault(Cursor& line, SimScript& script) {
    if (script.faults.size() >= kMaxFaults) {
        throw ParseError{"more than " + std::to_string(kMaxFaults) + " faults"};
    }
    SimFault fault;
    fault.kind = FaultKind(line.word("fault kind"));
    // A status must be given, while the delay and the bytes kept may be left out; handleRequest
    // then uses its own defaults.
    switch (fault.kind) {
    case SimFaultKind::Status:
        fault.value = line.number("status", 1, 5);
        break;
    case SimFaultKind::LateReply:
        if (line.nextIsNumber()) {
            fault.value = line.number("delay", 0, kMaxDelay);
        }
        break;
    case SimFaultKind::CutFrame:
        if (line.nextIsNumber()) {
            fault.value = line.number("bytes kept", 0, 4096);
        }
        break;
    default:
        break;
    }
    // A failing open is numbered by open attempts, the other kinds by requests, so the keyword
    // differs.
    const bool opens = fault.kind == SimFaultKind::FailOpen;
    if (line.take(opens ? "open" : "request")) {
        fault.firstRequest =
            static_cast<std::uint32_t>(line.number(opens ? "open number" : "request number", 1, 0xFFFFFFFF));
        if (line.take("count")) {
            fault.count = static_cast<std::uint32_t>(line.number("count", 1, 1'000'000));
        }
        // With a request number only an unplug can have a duration. For other kinds "for" stays
        // unread and finish() below refuses it; with "at" every kind may have one.
        if (fault.kind == SimFaultKind::Unplug && line.take("for")) {
            fault.duration = line.number("duration", 1, kMaxTime);
        }
    } else if (line.take("at")) {
        fault.at = line.number("time", 0, kMaxTime);
        if (line.take("for")) {
            fault.duration = line.number("duration", 1, kMaxTime);
        }
    } else {
        throw ParseError{opens ? "a failing open needs 'open <n>' or 'at <ms>'"
                               : "a fault needs 'request <n>' or 'at <ms>'"};
    }
    line.finish();
    script.faults.push_back(fault);
}

// Devices, tags and faults add up in script order, while a repeated setting such as delay replaces
// the earlier one and holds for the whole script. The first three check the end of their line
// themselves; the settings share the finish() at the bottom.
void Directive(std::vector<std::string> words, SimScript& script) {
    Cursor line(std::move(words));
    const std::string keyword = line.word("directive");
    if (keyword == "reader" || keyword == "device") {
        Device(line, script, keyword == "reader");
        return;
    }
    if (keyword == "tag") {
        Tag(line, script);
        return;
    }
    if (keyword == "fault") {
        Fault(line, script);
        return;
    }
    if (keyword == "echo") {
        const std::string& value = line.word("on or off");
        if (value != "on" && value != "off") {
            throw ParseError{"echo is 'on' or 'off'"};
        }
        script.echo = value == "on";
    } else if (keyword == "delay") {
        script.replyDelay = line.number("delay", 0, kMaxDelay);
    } else if (keyword == "readid") {
        script.firstReadId = static_cast<std::uint16_t>(line.number("read identifier", 0, 0xFFFF));
    } else if (keyword == "repeat") {
        script.repeat = line.number("repeat period", 1, kMaxTime);
    } else {
        throw ParseError{"unknown directive '" + Cursor::Shorten(keyword) + "'"};
    }
    line.finish();
}

} // namespace

std::optional<SimScript> ParseSimScript(std::string_view text, std::string* error) {
    // Checked before any parsing. The error pointer may be null when the caller needs no message.
    if (text.size() > kMaxScriptSize) {
        if (error != nullptr) {
            *error = "the script is longer than " + std::to_string(kMaxScriptSize) + " bytes";
        }
        return std::nullopt;
    }
    SimScript script;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    // Runs once more when start equals the size, so empty text or a final line break gives one
    // empty line, which adds nothing. Empty text therefore parses to a SimScript with its initial
    // values.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\n;", start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ++lineNumber;
        try {
            std::vector<std::string> words = Words(text.substr(start, end - start));
            if (!words.empty()) {
                Directive(std::move(words), script);
            }
        } catch (const ParseError& e) {
            if (error != nullptr) {
                *error = "line " + std::to_string(lineNumber) + ": " + e.message;
            }
            return std::nullopt;
        }
        start = end + 1;
    }
    return script;
}

// This text must always parse, because DefaultSimScript uses the result without a check. The
// period fits the four tags: after the one at 14000 the first returns at 2000 + 16000 = 18000,
// again four seconds later.
std::string_view DefaultSimScriptText() {
    return "# The reader and another FTDI adapter on the bus\n"
           "reader \"Zorva Reader\" serial ZR2400117 location 0x1011\n"
           "device \"FT232R USB UART\" serial A50285BI location 0x1012\n"
           "echo off\n"
           "delay 15\n"
           "# Four tags of different standards, one every four seconds, again and again\n"
           "repeat 16000\n"
           "tag 1 FF80032992A63E30 at 2000 for 1500   # EM4100, code 0012345678\n"
           "tag 2 9C6E1A2B at 6000 for 1500           # Mifare 4B\n"
           "tag 9 045A3B2C1D8001 at 10000 for 1500    # NTAG 7B\n"
           "tag 13 28FF4C61A11604E5 at 14000 for 1500 # Dallas 1-Wire ROM with its CRC-8\n";
}

SimScript DefaultSimScript() {
    return *ParseSimScript(DefaultSimScriptText());
}

// The file variable wins over the inline text, and an empty variable counts as unset. If the file
// fails, the inline text is not tried; the default runs, while origin still names the source that
// failed.
ScriptChoice ScriptFromEnvironment(const std::function<const char*(const char*)>& getEnvironment) {
    ScriptChoice choice;
    std::string text;
    const char* path = getEnvironment("CODARVINE_SIMREADER_SCRIPT");
    const char* inlineText = getEnvironment("CODARVINE_SIMREADER");
    if (path != nullptr && *path != '\0') {
        choice.origin = std::string("CODARVINE_SIMREADER_SCRIPT file ") + path;
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            choice.error = choice.origin + ": cannot be read";
        } else {
            // One byte more than a script may have, so an oversized file (or a device) is never read to its end.
            text.resize(kMaxScriptSize + 1);
            file.read(text.data(), static_cast<std::streamsize>(text.size()));
            // Cut to what was really read, since a file shorter than the buffer is the normal
            // case.
            text.resize(static_cast<std::size_t>(file.gcount()));
        }
    } else if (inlineText != nullptr && *inlineText != '\0') {
        choice.origin = "CODARVINE_SIMREADER";
        // The one extra byte makes ParseSimScript refuse an oversized text instead of running its
        // beginning.
        text = std::string_view(inlineText).substr(0, kMaxScriptSize + 1);
    } else {
        choice.origin = "the default script";
        choice.script = DefaultSimScript();
        return choice;
    }
    // A file that could not be opened must not get this far: its empty text would parse without
    // error and replace the default script.
    if (choice.error.empty()) {
        std::string problem;
        if (std::optional<SimScript> parsed = ParseSimScript(text, &problem)) {
            choice.script = std::move(*parsed);
            return choice;
        }
        choice.error = choice.origin + ": " + problem;
    }
    choice.script = DefaultSimScript();
    return choice;
}

} // namespace codarvine::sim
