/*
 * Takes a single snapshot of the readers present, without starting a link or leaving anything
 * running. The Zorva Reader is looked up by its exact description, first through the device access
 * and then, outside Windows, among the serial ports, where a matching serial number merges the two
 * finds. PC/SC names are appended last. A separate function turns one found entry into a line of
 * text.
 */
#include "reader/readerlisting.h"

#include "reader/d2xxunit1.h"
#include "reader/readerlink.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace codarvine {

namespace {

// A device list's text up to its first zero byte.
QString ListedText(const std::string& text) {
    // Without a zero byte find() gives npos, and substr() then keeps the whole text.
    return QString::fromLatin1(text.substr(0, text.find('\0')));
}

// A failed count, a count of zero and a failed listing all leave `found` as it was, so the caller
// cannot tell an error from no reader.
void AddZorvaReaders(DeviceAccess& access, std::vector<FoundReader>& found) {
    const std::optional<std::uint32_t> count = access.countDevices();
    if (!count || *count == 0) {
        return;
    }
    for (const DeviceListEntry& entry : access.listDevices(*count).value_or(std::vector<DeviceListEntry>{})) {
        if (ListedText(entry.description) == QLatin1String(ReaderLink::kReaderDescription)) {
            found.push_back({TagSource::ZorvaReader,
                             QString::fromLatin1(ReaderLink::kReaderDescription),
                             {},
                             ListedText(entry.serial)});
        }
    }
}

} // namespace

std::vector<FoundReader> FindReaders(const ReaderSessionOptions& options) {
    std::vector<FoundReader> found;
    // Once an access factory is given, the system's library and ports are not consulted, even when
    // the factory returns null.
    if (options.deviceAccess) {
        if (const std::unique_ptr<DeviceAccess> access = options.deviceAccess()) {
            AddZorvaReaders(*access, found);
        }
    } else {
        D2xxLibrary library(options.d2xxFileName.empty() ? d2xx::D2xxLibraryFileName() : options.d2xxFileName);
        library.LoadD2xxLibrary();
        if (library.D2xxLoaded()) {
            library.setD2xxErrorReports(false);
            D2xxAccess access(library);
            AddZorvaReaders(access, found);
        }
#if !defined(_WIN32)
        // The serial port of a reader the library listed completes its entry; any other is a reader of its own.
        for (const SerialPortEntry& port : options.serialPorts()) {
            if (port.description != ReaderLink::kReaderDescription) {
                continue;
            }
            const QString serial = QString::fromStdString(port.serialNumber);
            // Only an entry still without a path can match, so each listed reader takes one port
            // at most. With ZR2400117 listed, the first port of that serial number fills its path;
            // a second such port, or one with no serial number, becomes an entry of its own.
            const auto same = std::find_if(found.begin(), found.end(), [&](const FoundReader& r) {
                return r.path.isEmpty() && !serial.isEmpty() && r.serialNumber == serial;
            });
            const QString path = QString::fromStdString(port.systemLocation);
            if (same != found.end()) {
                same->path = path;
            } else {
                found.push_back(
                    {TagSource::ZorvaReader, QString::fromLatin1(ReaderLink::kReaderDescription), path, serial});
            }
        }
#endif
    }
    // A test's source tells the readers it knows; the system's service is asked once.
    QStringList pcsc;
    if (!options.pcscSource) {
        pcsc = PcscTagSource::presentReaders();
    } else if (const std::unique_ptr<PcscTagSource> source = options.pcscSource()) {
        pcsc = source->readers();
    }
    for (const QString& name : pcsc) {
        found.push_back({TagSource::Pcsc, name, {}, {}});
    }
    return found;
}

QString ReaderLine(const FoundReader& reader) {
    if (reader.source == TagSource::Pcsc) {
        return reader.name + QStringLiteral(" (PC/SC)");
    }
    // Path and serial number are added only when known: with no path the line is "Zorva Reader
    // (serial number ZR2400117)".
    QString line = reader.name;
    if (!reader.path.isEmpty()) {
        line += QLatin1Char(' ') + reader.path;
    }
    if (!reader.serialNumber.isEmpty()) {
        line += QStringLiteral(" (serial number %1)").arg(reader.serialNumber);
    }
    return line;
}

} // namespace codarvine
