// The readers present at one moment, found the way the reader session reaches them: the Zorva Reader through the
// vendor's D2XX library and through the system's serial ports, and the PC/SC readers. For a user who asks which
// readers a program would watch.
#pragma once

#include "reader/readersession.h"

#include <QString>

#include <vector>

namespace codarvine {

struct FoundReader {
    TagSource source = TagSource::ZorvaReader;
    QString name;         // "Zorva Reader", or the PC/SC reader's name
    QString path;         // the Zorva Reader's serial port, when the system gives it one
    QString serialNumber; // the Zorva Reader's USB serial number, when known
};

// The Zorva Readers first (one entry per reader: the D2XX library's entry and the serial port of the same serial
// number are one reader), then the PC/SC readers in the service's order.
std::vector<FoundReader> FindReaders(const ReaderSessionOptions& options);

// "Zorva Reader /dev/ttyUSB0 (serial number ZR2400117)", "ACS ACR122U PICC Interface 00 00 (PC/SC)".
QString ReaderLine(const FoundReader& reader);

} // namespace codarvine
