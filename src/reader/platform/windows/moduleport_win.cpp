// Windows: the module's COM port through the Win32 calls (Qt for Windows is built without its serial port module),
// read by a timer: each tick takes what the driver holds without waiting. At 9600 baud a frame takes about 15 ms
// and the driver holds kilobytes, so nothing is lost between ticks.
#include "reader/moduleport.h"
#include "reader/platform/windows/commport.h"

#include <QTimer>

#include <string>
#include <vector>

namespace codarvine {

namespace {

class WindowsModulePort final : public ModulePort {
public:
    static constexpr int kReadInterval = 20;

    WindowsModulePort() {
        m_reads.setInterval(kReadInterval);
        connect(&m_reads, &QTimer::timeout, this, [this] { readWaiting(); });
    }

    std::optional<QString> open(const QString& name) override {
        close();
        if (const std::optional<std::string> why = m_port.open(name.toStdWString())) {
            return QString::fromStdString(*why);
        }
        m_reads.start();
        return std::nullopt;
    }

    bool isOpen() const override { return m_port.isOpen(); }

    void close() override {
        m_reads.stop();
        m_port.close();
    }

private:
    void readWaiting() {
        m_bytes.clear();
        if (const std::optional<std::string> why = m_port.readWaiting(m_bytes)) {
            close();
            emit lost(QString::fromStdString(*why));
            return;
        }
        if (!m_bytes.empty()) {
            emit received(
                QByteArray(reinterpret_cast<const char*>(m_bytes.data()), static_cast<qsizetype>(m_bytes.size())));
        }
    }

    CommPort m_port;
    QTimer m_reads;
    std::vector<std::uint8_t> m_bytes;
};

} // namespace

std::unique_ptr<ModulePort> MakeModulePort() {
    return std::make_unique<WindowsModulePort>();
}

} // namespace codarvine
