/*
 * Decides from the first meaningful line of a text which dump reader gets it, and turns a reader's
 * error into one line for the user. The chosen reader receives the whole text without its byte
 * order mark, so its line numbers match the file.
 */
#include "conversion/tagdump.h"

#include "conversion/tagdumpparts.h"

namespace codarvine {

namespace {

std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    // substr shortens the count at the end of the text, so fewer than three characters are no
    // problem.
    return text.substr(0, kMark.size()) == kMark ? text.substr(kMark.size()) : text;
}

std::string_view FormatName(DumpFormat format) {
    switch (format) {
    case DumpFormat::FlipperRfid:
        return "Flipper RFID file";
    case DumpFormat::FlipperNfc:
        return "Flipper NFC file";
    case DumpFormat::FlipperIButton:
        return "Flipper iButton file";
    case DumpFormat::Proxmark3Json:
        break;
    }
    return "Proxmark3 dump";
}

// The first line that says something: blanks and the comment lines Flipper files open with are passed over.
std::string_view FirstContentLine(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack a newline; `start` then passes the end and the loop stops.
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string_view::npos && line[first] != '#') {
            return line.substr(first);
        }
        start = end + 1;
    }
    return {};
}

} // namespace

// Indentation before the brace or "Filetype:" does not matter, but the case of the word does. An
// empty text, or one of comments only, is NotADump.
TagDump ReadTagDump(std::string_view fileText) {
    const std::string_view text = WithoutByteOrderMark(fileText);
    const std::string_view first = FirstContentLine(text);
    if (first.starts_with('{')) {
        return dumpparts::ReadProxmark3Dump(text); // a line of values never opens with a brace
    }
    if (first.starts_with("Filetype:")) {
        return dumpparts::ReadFlipperDump(text);
    }
    return NotADump{};
}

std::string DescribeDumpError(const DumpError& error) {
    std::string out(FormatName(error.format));
    if (error.line > 0) {
        out += ", line " + std::to_string(error.line);
    }
    if (!error.key.empty()) {
        // Without a line the key follows a comma: "Proxmark3 dump, FileType: ...".
        out += error.line > 0 ? " (" + error.key + ")" : ", " + error.key;
    }
    out += ": ";
    out += error.message;
    return out;
}

} // namespace codarvine
