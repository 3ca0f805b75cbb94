// Csv text, written and read in one place: every csv row the programs write (codarvine-convert's and codarvine-read's
// rows, cards.csv, the list's export) is written by PutCsvField / AppendCsvField (textescapes.h), and every csv text
// they read (cards.csv, the converter's --column input) is read here, so that what one writes the other reads back.
#pragma once

#include "outputs/textescapes.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine {

// How a csv text is read, one rule for every reader: fields part at `delimiter`, records at a line feed (a carriage
// return just before it belongs to the line end). A field that starts with a double quote, blanks before it
// allowed, may hold the delimiter, line breaks and doubled quotes; what follows its closing quote up to the
// delimiter is kept as it is. A quote anywhere else is an ordinary character.

// Splits one record (its line breaks inside quotes given as line feeds, without the record's own line end) into its
// fields. False when a quoted field is still open at the end: the record goes on in the next line, to be added after
// a line feed; `fields` then holds what there is so far.
bool SplitDelimited(std::string_view record, char delimiter, std::vector<std::string>& fields);

// The complete records of a csv text. A last record without its line end, torn by a crash in the middle of a write,
// is left out; `complete` is set to the length of the text that the kept records take.
std::vector<std::vector<std::string>> ReadCsvRecords(std::string_view text, char delimiter = ',',
                                                     std::size_t* complete = nullptr);

// One record as a csv line: the fields written by AppendCsvField with `separator` between them, and CR LF.
std::string CsvLine(const std::vector<std::string>& fields, char separator = ',', CsvCommas commas = CsvCommas::Quoted);

} // namespace codarvine
