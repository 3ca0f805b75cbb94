#include "outputs/reportformat.h"

#include <algorithm>
#include <array>

// The report's words are marked for Qt's translation tools; this library itself does without Qt and writes them as
// they are.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace codarvine {

namespace {

constexpr std::array<ReportRow, 12> kRows{{
    {QT_TRANSLATE_NOOP("Report", "Kod [hex]"), FieldId::EditHex, FieldId::EditHexR},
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

// The caption column: ": " after the caption, at least 11 characters, as wide as the longest caption needs.
std::size_t LabelWidth(const ReportLabels& labels) {
    std::size_t width = 11;
    for (const std::string& caption : labels.captions) {
        width = std::max(width, caption.size() + 2);
    }
    return width;
}

void AppendRightAligned(std::string& line, std::string_view value, std::string_view suffix, std::size_t width) {
    const std::size_t length = value.size() + suffix.size();
    if (length < width) {
        line.append(width - length, ' ');
    }
    line.append(value).append(suffix);
}

} // namespace

std::span<const ReportRow> ReportRows() {
    return kRows;
}

ReportLabels DefaultReportLabels() {
    ReportLabels labels{QT_TRANSLATE_NOOP("Report", "Standard/chip"), QT_TRANSLATE_NOOP("Report", "Dane [hex]"),
                        QT_TRANSLATE_NOOP("Report", "Normalny"),      QT_TRANSLATE_NOOP("Report", "Rewersyjny"),
                        QT_TRANSLATE_NOOP("Report", "Wygenerowano"),  {}};
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        labels.captions.at(i) = std::string(kRows.at(i).caption);
    }
    return labels;
}

std::string FormatReportRow(std::string_view caption, std::string_view normal, std::string_view reversed,
                            std::size_t labelWidth) {
    std::string line;
    line.reserve(64);
    AppendRightAligned(line, caption, ": ", labelWidth);
    AppendRightAligned(line, normal, " ", 21);
    AppendRightAligned(line, reversed, " ", 21);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::vector<std::string> ReportBodyLines(const FieldModel& model, std::string_view standardName,
                                         const ReportLabels& labels) {
    // The data's label ends where the standard's does; the column headings end five characters before the values
    // below them.
    const std::size_t headWidth = std::max(labels.standard.size(), labels.data.size());
    const std::size_t labelWidth = LabelWidth(labels);
    std::vector<std::string> lines;
    lines.reserve(17);
    std::string line;
    AppendRightAligned(line, labels.standard, ": ", headWidth + 2);
    lines.push_back(line + std::string(standardName));
    lines.emplace_back();
    line.clear();
    AppendRightAligned(line, labels.data, ": ", headWidth + 2);
    lines.push_back(line + model.text(FieldId::EditDane));
    lines.emplace_back();
    line.clear();
    AppendRightAligned(line, labels.normal, "", labelWidth + 15);
    AppendRightAligned(line, labels.reversed, "", 21);
    lines.push_back(line);
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const ReportRow& row = kRows.at(i);
        lines.push_back(
            FormatReportRow(labels.captions.at(i), model.text(row.normal), model.text(row.reversed), labelWidth));
    }
    return lines;
}

std::vector<std::string> ReportLines(const FieldModel& model, std::string_view standardName, std::string_view webHost,
                                     std::string_view generatedAt, const ReportLabels& labels) {
    const std::string indent(19, ' ');
    std::vector<std::string> lines;
    lines.reserve(23);
    lines.push_back(indent + "Codarvine RFID");
    lines.emplace_back();
    lines.push_back(indent + std::string(webHost));
    lines.emplace_back();
    for (std::string& body : ReportBodyLines(model, standardName, labels)) {
        lines.push_back(std::move(body));
    }
    lines.emplace_back();
    lines.push_back(labels.generated + ": " + std::string(generatedAt));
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
    const auto start = name.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : name.substr(start, name.find_last_not_of(' ') - start + 1);
}

} // namespace codarvine
