// Entry of codarvine-read: the arguments, then the reading (src/cli/readrun.h) wired to the application's event loop
// and to the readers that ReadSessionOptions names.
#include "cli/commandline.h"
#include "cli/readcli.h"
#include "cli/readrun.h"
#include "cli/readsessionoptions.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    using namespace codarvine;
    const ChipCatalogue catalogue = BuildChipCatalogue();
    const ReadOptions options = ParseReadCommandLine(std::vector<std::string>(argv + 1, argv + argc), catalogue);
    if (const std::optional<int> status = AnswerArguments("codarvine-read", options, ReadUsageText())) {
        return *status;
    }

    QCoreApplication app(argc, argv);
    if (options.command == ReadOptions::Command::ListReaders) {
        return ListReaders(ReadSessionOptions());
    }
    ReaderSessionOptions readers = ReadSessionOptions();
    readers.serial125kHzPort = options.serial125kHzPort;
    // No window of its own: on Windows a message-only window hears the USB devices come and go.
    readers.monitorSources.messageWindow = true;
    if (!EndOnInterrupt(app)) {
        return 2;
    }
    ReadRun run(options, catalogue);
    if (!run.begin()) {
        return 2;
    }
    return run.exec(app, readers);
}
