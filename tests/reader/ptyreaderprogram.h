// simreader-pty as its own program: the simulated reader on a pseudo-terminal, listed under the reader's description
// by the test's own serial port lister (pseudo-terminals are not in the system's list).
#pragma once

#include "eventwait.h"
#include "reader/serialportaccess.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <string>
#include <vector>

namespace codarvine::test {

class PtyReaderProgram {
public:
    explicit PtyReaderProgram(const QString& script) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CODARVINE_SIMREADER"), script);
        environment.remove(QStringLiteral("CODARVINE_SIMREADER_SCRIPT"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(CODARVINE_SIMREADER_PTY), {});
        if (m_process.waitForStarted(10000) &&
            WaitOnEvents([&] { return m_process.canReadLine() || m_process.state() != QProcess::Running; }, 10000)) {
            m_terminal = QString::fromLocal8Bit(m_process.readLine()).trimmed().toStdString();
        }
    }
    ~PtyReaderProgram() { unplug(); }
    PtyReaderProgram(const PtyReaderProgram&) = delete;
    PtyReaderProgram& operator=(const PtyReaderProgram&) = delete;

    const std::string& terminal() const { return m_terminal; }
    bool running() const { return m_process.state() == QProcess::Running; }
    void unplug() {
        if (running()) {
            m_process.terminate();
            m_process.waitForFinished(10000);
        }
    }

    // The machine's serial ports: the reader's terminal while the program runs.
    std::vector<SerialPortEntry> ports() const {
        if (!running()) {
            return {};
        }
        return {{"pts", "Zorva Reader", m_terminal, "ZR2400117"}};
    }

private:
    QProcess m_process;
    std::string m_terminal;
};

} // namespace codarvine::test
