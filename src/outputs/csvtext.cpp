#include "outputs/csvtext.h"

namespace codarvine {

namespace {

enum class RecordEnd { LineEnd, TextEnd, OpenQuote };

// Reads the record that starts at `at` into `fields` and moves `at` past it (and past its line feed). Where
// `lineFeedEnds` is false, the text is one record and a line feed outside quotes an ordinary character.
RecordEnd ReadRecord(std::string_view text, std::size_t& at, char delimiter, bool lineFeedEnds,
                     std::vector<std::string>& fields) {
    fields.clear();
    for (;;) {
        std::string field;
        // Blanks before an opening quote are not part of the field.
        std::size_t start = at;
        while (start < text.size() && (text[start] == ' ' || text[start] == '\t') && text[start] != delimiter) {
            ++start;
        }
        const bool quoted = start < text.size() && text[start] == '"';
        if (quoted) {
            at = start + 1;
            for (;;) {
                if (at >= text.size()) {
                    fields.push_back(std::move(field));
                    return RecordEnd::OpenQuote;
                }
                if (text[at] == '"') {
                    if (at + 1 < text.size() && text[at + 1] == '"') {
                        field.push_back('"');
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                field.push_back(text[at++]);
            }
        }
        // Up to the delimiter or the line end: the whole field, or what follows a closing quote.
        while (at < text.size() && text[at] != delimiter && (text[at] != '\n' || !lineFeedEnds)) {
            field.push_back(text[at++]);
        }
        if (at < text.size() && text[at] == delimiter) {
            fields.push_back(std::move(field));
            ++at;
            continue;
        }
        if (at >= text.size()) {
            fields.push_back(std::move(field));
            return RecordEnd::TextEnd;
        }
        // A line feed: the carriage return before it is part of the line end, not of the field.
        const bool crBefore = at > 0 && text[at - 1] == '\r' && !field.empty() && field.back() == '\r';
        if (crBefore) {
            field.pop_back();
        }
        fields.push_back(std::move(field));
        ++at;
        return RecordEnd::LineEnd;
    }
}

} // namespace

bool SplitDelimited(std::string_view record, char delimiter, std::vector<std::string>& fields) {
    std::size_t at = 0;
    return ReadRecord(record, at, delimiter, false, fields) != RecordEnd::OpenQuote;
}

std::vector<std::vector<std::string>> ReadCsvRecords(std::string_view text, char delimiter, std::size_t* complete) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    std::size_t at = 0;
    std::size_t kept = 0;
    while (at < text.size()) {
        if (ReadRecord(text, at, delimiter, true, fields) != RecordEnd::LineEnd) {
            break;
        }
        records.push_back(std::move(fields));
        kept = at;
    }
    if (complete) {
        *complete = kept;
    }
    return records;
}

std::string CsvLine(const std::vector<std::string>& fields, char separator, CsvCommas commas) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            line.push_back(separator);
        }
        AppendCsvField(line, fields[i], separator, commas);
    }
    line.append("\r\n");
    return line;
}

} // namespace codarvine
