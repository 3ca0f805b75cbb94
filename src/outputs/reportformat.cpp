/*
 * Builds the results report as plain text lines from a field model's texts and a few strings given
 * by the caller. A constant table pairs a caption with its normal and reversed fields, and one
 * formatter turns each entry into an aligned row. The body can be taken alone or wrapped in a
 * heading and a closing time line; joining adds the line ends. A separate function reduces a
 * standard's name and tag data to a plain file name.
 */
#include "outputs/reportformat.h"

#include <array>

namespace codarvine {

namespace {

constexpr std::array<ReportRow, 12> kRows{{
    {"Kod [hex]", FieldId::EditHex, FieldId::EditHexR},
    {"6H8D", FieldId::Edit6H8D, FieldId::Edit6H8DR},
    {"8H8D", FieldId::Panel8H8D, FieldId::Panel8H8DR},
    {"8H10D", FieldId::Edit8H10D, FieldId::Edit8H10DR},
    {"9H10D", FieldId::Edit9H10D, FieldId::Edit9H10DR},
    {"10H7D", FieldId::Panel10H7D, FieldId::Panel10H7DR},
    {"10H13D", FieldId::Edit10H13D, FieldId::Edit10H13DR},
    {"12H15D", FieldId::Edit12H15D, FieldId::Edit12H15DR},
    {"14H17D", FieldId::Edit14H17D, FieldId::Edit14H17DR},
    {"16H20D", FieldId::Edit16H20D, FieldId::Edit16H20DR},
    {"WEG24A", FieldId::EditWEG24A, FieldId::EditWEG24AR},
    {"WEG32A", FieldId::EditWEG32A, FieldId::EditWEG32AR},
}};

void AppendRightAligned(std::string& line, std::string_view value, std::string_view suffix, std::size_t width) {
    const std::size_t length = value.size() + suffix.size();
    // A text of full width or more gets no padding and is not cut; the check also keeps the
    // unsigned subtraction from wrapping. "WEG24A" with ": " is 8 characters, so 3 spaces go
    // before it in a column of 11.
    if (length < width) {
        line.append(width - length, ' ');
    }
    line.append(value).append(suffix);
}

} // namespace

std::span<const ReportRow> ReportRows() {
    return kRows;
}

std::string FormatReportRow(std::string_view caption, std::string_view normal, std::string_view reversed) {
    std::string line;
    // The columns take 11 + 21 + 21 = 53 characters, so a row whose values fit them needs no
    // second allocation.
    line.reserve(64);
    AppendRightAligned(line, caption, ": ", 11);
    AppendRightAligned(line, normal, " ", 21);
    AppendRightAligned(line, reversed, " ", 21);
    // An empty reversed value leaves a column of blanks, which goes here together with the suffix
    // of the last value.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::vector<std::string> ReportBodyLines(const FieldModel& model, std::string_view standardName) {
    std::vector<std::string> lines;
    lines.reserve(17);
    lines.push_back("Standard/chip: " + std::string(standardName));
    lines.emplace_back();
    lines.push_back("   Dane [hex]: " + model.text(FieldId::EditDane));
    lines.emplace_back();
    lines.emplace_back("                  Normalny           Rewersyjny");
    for (const ReportRow& row : kRows) {
        lines.push_back(FormatReportRow(row.caption, model.text(row.normal), model.text(row.reversed)));
    }
    return lines;
}

std::vector<std::string> ReportLines(const FieldModel& model, std::string_view standardName, std::string_view webHost,
                                     std::string_view generatedAt) {
    const std::string indent(19, ' ');
    std::vector<std::string> lines;
    lines.reserve(23);
    lines.push_back(indent + "Codarvine RFID");
    lines.emplace_back();
    lines.push_back(indent + std::string(webHost));
    lines.emplace_back();
    // The temporary vector lives until the loop ends, so its strings can be moved out instead of
    // copied.
    for (std::string& body : ReportBodyLines(model, standardName)) {
        lines.push_back(std::move(body));
    }
    lines.emplace_back();
    lines.push_back("Wygenerowano: " + std::string(generatedAt));
    return lines;
}

std::string JoinReportLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out.append(line).append("\r\n");
    }
    return out;
}

} // namespace codarvine

namespace codarvine {

std::string ProposedReportFileName(std::string_view standardName, std::string_view data) {
    std::string source = std::string(standardName) + " " + std::string(data);
    const auto first = source.find_first_not_of(' ');
    source =
        first == std::string::npos ? std::string() : source.substr(first, source.find_last_not_of(' ') - first + 1);
    std::string name;
    bool lastWasSpace = false;
    // A dropped character leaves lastWasSpace as it was, so the blanks on both sides of it become
    // one: "A / B" gives "A B".
    for (char c : source) {
        const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (letterOrDigit) {
            name.push_back(c);
            lastWasSpace = false;
        } else if (c == ' ' && !lastWasSpace) {
            name.push_back(c);
            lastWasSpace = true;
        }
    }
    // Dropping characters can bare a blank at either end, as "(x) A" without its x would, so the
    // name is trimmed again; if nothing is left, the result is empty.
    const auto start = name.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : name.substr(start, name.find_last_not_of(' ') - start + 1);
}

} // namespace codarvine
