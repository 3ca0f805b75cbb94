// The lines of the results report: the chosen standard, the tag data and a table of every form in normal and
// reversed byte order. Pure text; the window adds the file handling.
#pragma once

#include "conversion/fieldmodel.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine {

struct ReportRow {
    std::string_view caption; // the caption of the label beside the fields in the window
    FieldId normal;
    FieldId reversed;
};

// The twelve rows of the table, in report order.
std::span<const ReportRow> ReportRows();

// The report's own words, in Polish as the program is written; a window in another language gives their
// translation. The table's label column widens to the longest caption, so a translated caption keeps the columns
// straight.
struct ReportLabels {
    std::string standard;                 // "Standard/chip"
    std::string data;                     // "Dane [hex]"
    std::string normal;                   // "Normalny", the heading of the normal column
    std::string reversed;                 // "Rewersyjny"
    std::string generated;                // "Wygenerowano"
    std::array<std::string, 12> captions; // the rows' captions, in ReportRows() order
};
ReportLabels DefaultReportLabels();

// One table row: three right-aligned columns of at least `labelWidth`, 21 and 21 characters, trailing spaces removed.
std::string FormatReportRow(std::string_view caption, std::string_view normal, std::string_view reversed,
                            std::size_t labelWidth = 11);

// From "Standard/chip: " to the last table row.
std::vector<std::string> ReportBodyLines(const FieldModel& model, std::string_view standardName,
                                         const ReportLabels& labels = DefaultReportLabels());

// The whole report, 23 lines without their line ends; `generatedAt` is the local date and time text.
std::vector<std::string> ReportLines(const FieldModel& model, std::string_view standardName, std::string_view webHost,
                                     std::string_view generatedAt, const ReportLabels& labels = DefaultReportLabels());

// The lines joined with CR LF after each, the last one too.
std::string JoinReportLines(const std::vector<std::string>& lines);

} // namespace codarvine

namespace codarvine {

// The file name offered when saving: the standard's name and the tag data, keeping ASCII letters, digits and
// single spaces only, so the proposal is a valid name on every system.
std::string ProposedReportFileName(std::string_view standardName, std::string_view data);

} // namespace codarvine
