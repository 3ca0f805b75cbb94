// Entry of codarvine-convert: reads the command line, answers help, version and mistakes in it, and leaves the rest to
// RunConvertCommand.
#include "cli/commandline.h"
#include "cli/convertcli.h"
#include "cli/convertrun.h"

#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

using namespace codarvine;

int main(int argc, char** argv) {
#ifdef _WIN32
    // The output is the same bytes as on every other system (csv writes its own CR LF), and input is read as it
    // comes: a text-mode stream would turn each line end into CR LF and end the input at the first Ctrl+Z byte.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    const ChipCatalogue catalogue = BuildChipCatalogue();
    const CliOptions options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), catalogue);
    if (const std::optional<int> status = AnswerArguments("codarvine-convert", options, UsageText())) {
        return *status;
    }
    return RunConvertCommand(catalogue, options);
}
