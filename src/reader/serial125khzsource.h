// Tags read by a 125 kHz UART reader module (RDM6300 and the like) on a serial port given by name: the port is opened
// at 9600 baud 8N1 (ModulePort: the same on every system), what arrives is fed to the frame decoder as it comes (no
// waiting), and each good frame becomes an EM4100 tag with the 8-byte frame a reader gives for it. A port that cannot
// be opened, or that goes away (the USB adapter unplugged), is tried again every second under the same name.
#pragma once

#include "reader/serial125khzframes.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QTimer;

namespace codarvine {

class ModulePort;

// The 8 bytes of the EM4100 frame of a module's code (ten hexadecimal digits), as the Zorva Reader gives an EM4100
// tag; empty when `code` is not ten digits.
std::vector<std::uint8_t> Serial125kHzTagBytes(const std::string& code);

class Serial125kHzSource final : public QObject {
    Q_OBJECT
public:
    static constexpr int kReopenInterval = 1000;

    explicit Serial125kHzSource(QString portName, QObject* parent = nullptr);
    // Reads through `port` instead of this system's (tests).
    Serial125kHzSource(QString portName, std::unique_ptr<ModulePort> port, QObject* parent = nullptr);
    ~Serial125kHzSource() override;

    const QString& readerName() const { return m_readerName; }

    // Opens the port, or keeps trying.
    void start();
    bool isOpen() const;
    const Serial125kHzDecoder::Counts& counts() const { return m_decoder.counts(); }

signals:
    // One good frame: EM4100 (chip type 1) and its 8 frame bytes. Every frame: the repeats while the tag lies on the
    // module are left to the reading policy.
    void tagPresented(const QByteArray& frame);
    // Bytes were skipped or frames thrown away by the last data: the running counts.
    void faultsCounted(const codarvine::Serial125kHzDecoder::Counts& counts);
    // The port was opened (again).
    void portOpened();
    // The port could not be opened or went away: why, in the system's words. Told once until the port opens again.
    void portLost(const QString& why);

private:
    void tryOpen();
    void take(const QByteArray& bytes);
    void lose(const QString& why);

    QString m_portName;
    QString m_readerName;
    std::unique_ptr<ModulePort> m_port;
    QTimer* m_reopen = nullptr;
    Serial125kHzDecoder m_decoder;
    bool m_lostTold = false;
};

} // namespace codarvine
