/*
 * Keeps one module port open and turns its bytes into tag signals. Received bytes go through
 * take() to the decoder, and each code is expanded to frame bytes before it is emitted. A failed
 * open and a lost port both end in lose(), which arms the timer that calls tryOpen() again.
 */
#include "reader/serial125khzsource.h"

#include "conversion/tagdumpparts.h"
#include "reader/moduleport.h"
#include "reader/readersession.h"

#include <QTimer>

#include <span>
#include <utility>

namespace codarvine {

std::vector<std::uint8_t> Serial125kHzTagBytes(const std::string& code) {
    if (code.size() != 10) {
        return {};
    }
    const QByteArray id = QByteArray::fromHex(QByteArray::fromStdString(code));
    // fromHex skips characters that are no digits, so the size alone proves little: 00123456G8
    // still gives five bytes, but they read back as 0001234568 and the comparison rejects them.
    if (id.size() != 5 || id.toHex().toUpper() != QByteArray::fromStdString(code).toUpper()) {
        return {}; // a character that is no hexadecimal digit
    }
    return dumpparts::Em4100FrameBytes(std::vector<std::uint8_t>(id.begin(), id.end()));
}

Serial125kHzSource::Serial125kHzSource(QString portName, QObject* parent)
    : Serial125kHzSource(std::move(portName), MakeModulePort(), parent) {}

// The reader name is built from the member, as the parameter has been moved from; m_portName must
// therefore stay declared before m_readerName.
Serial125kHzSource::Serial125kHzSource(QString portName, std::unique_ptr<ModulePort> port, QObject* parent)
    : QObject(parent), m_portName(std::move(portName)), m_readerName(Serial125kHzReaderName(m_portName)),
      m_port(std::move(port)) {
    m_reopen = new QTimer(this);
    m_reopen->setSingleShot(true);
    m_reopen->setInterval(kReopenInterval);
    connect(m_reopen, &QTimer::timeout, this, [this] { tryOpen(); });
    connect(m_port.get(), &ModulePort::received, this, [this](const QByteArray& bytes) { take(bytes); });
    connect(m_port.get(), &ModulePort::lost, this, [this](const QString& why) { lose(why); });
}

// Defined here, where ModulePort is complete, as the unique_ptr needs to delete it.
Serial125kHzSource::~Serial125kHzSource() = default;

void Serial125kHzSource::start() {
    tryOpen();
}

bool Serial125kHzSource::isOpen() const {
    return m_port->isOpen();
}

void Serial125kHzSource::tryOpen() {
    if (const std::optional<QString> why = m_port->open(m_portName)) {
        lose(*why);
        return;
    }
    // Lets the next loss be told again.
    m_lostTold = false;
    emit portOpened();
}

void Serial125kHzSource::take(const QByteArray& bytes) {
    // A copy, because counts() refers to the decoder's live counters, which feed() changes.
    const Serial125kHzDecoder::Counts before = m_decoder.counts();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const std::vector<std::string> codes =
        m_decoder.feed(std::span<const std::uint8_t>(data, static_cast<std::size_t>(bytes.size())));
    const Serial125kHzDecoder::Counts& after = m_decoder.counts();
    if (after.strayBytes != before.strayBytes || after.badChecksums != before.badChecksums ||
        after.badFrames != before.badFrames) {
        emit faultsCounted(after);
    }
    for (const std::string& code : codes) {
        const std::vector<std::uint8_t> frame = Serial125kHzTagBytes(code);
        if (!frame.empty()) {
            emit tagPresented(
                QByteArray(reinterpret_cast<const char*>(frame.data()), static_cast<qsizetype>(frame.size())));
        }
    }
}

void Serial125kHzSource::lose(const QString& why) {
    m_port->close();
    if (!m_lostTold) {
        m_lostTold = true;
        emit portLost(why);
    }
    // Armed on each failure, told or not: three failed opens in a row emit portLost once but
    // schedule three retries. Being single-shot, the timer waits for the outcome of one attempt
    // before the next is scheduled.
    m_reopen->start();
}

} // namespace codarvine
