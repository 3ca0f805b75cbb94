// codarvine-read: every card presented on the program's own reader, on a PC/SC reader or on a 125 kHz UART reader
// module as one row, in the
// formats and columns of codarvine-convert, with the reader and the time in front.
#pragma once

#include "conversion/chipcatalogue.h"
#include "conversion/fieldmodel.h"
#include "outputs/rowwriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine {

struct ReadOptions {
    enum class Command { Read, ListReaders, Help, Version, UsageError };
    Command command = Command::Read;
    OutputFormat format = OutputFormat::Text;
    long count = 0;                 // 0: until interrupted
    std::int64_t timeoutMs = 0;     // --timeout: the end after so long without a new card; 0: none
    std::string outputFile;         // --output: the file the rows are appended to; empty: standard output
    std::optional<int> forcedEntry; // --standard: catalogue position for readers that cannot tell the chip
    std::string serial125kHzPort;   // --serial-125khz: a 125 kHz UART reader module's serial port; empty: none
    std::string error;              // for UsageError
};

ReadOptions ParseReadCommandLine(const std::vector<std::string>& args, const ChipCatalogue& catalogue);
std::string ReadUsageText();

} // namespace codarvine
