// The lines of the results report: the chosen standard, the tag data and a table of every form in normal and
// reversed byte order. Pure text; the window adds the file handling.
#pragma once

#include "conversion/fieldmodel.h"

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

// One table row: three right-aligned columns of at least 11, 21 and 21 characters, trailing spaces removed.
std::string FormatReportRow(std::string_view caption, std::string_view normal, std::string_view reversed);

// From "Standard/chip: " to the last table row.
std::vector<std::string> ReportBodyLines(const FieldModel& model, std::string_view standardName);

// The whole report, 23 lines without their line ends; `generatedAt` is the local date and time text.
std::vector<std::string> ReportLines(const FieldModel& model, std::string_view standardName, std::string_view webHost,
                                     std::string_view generatedAt);

// The lines joined with CR LF after each, the last one too.
std::string JoinReportLines(const std::vector<std::string>& lines);

} // namespace codarvine

namespace codarvine {

// The file name offered when saving: the standard's name and the tag data, keeping ASCII letters, digits and
// single spaces only, so the proposal is a valid name on every system.
std::string ProposedReportFileName(std::string_view standardName, std::string_view data);

} // namespace codarvine
