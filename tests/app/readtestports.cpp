// codarvine-read as the tests build it: the readers the program's own build reaches, and besides the system's serial
// ports the pseudo-terminal named by CODARVINE_TEST_READER_TERMINAL as the Zorva Reader's, while it exists (the
// simulated reader's program ends it when the reader is unplugged).
#include "cli/readsessionoptions.h"

#include <QFileInfo>
#include <QString>

codarvine::ReaderSessionOptions ReadSessionOptions() {
    codarvine::ReaderSessionOptions options;
    const QString terminal = qEnvironmentVariable("CODARVINE_TEST_READER_TERMINAL");
    options.serialPorts = [terminal] {
        std::vector<codarvine::SerialPortEntry> ports = codarvine::SystemSerialPorts();
        if (!terminal.isEmpty() && QFileInfo::exists(terminal)) {
            ports.push_back({"pts", "Zorva Reader", terminal.toStdString(), "ZR2400117"});
        }
        return ports;
    };
    return options;
}
