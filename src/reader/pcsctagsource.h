// Cards presented on PC/SC contactless readers (pcsc-lite on Linux, WinSCard on Windows, the PCSC framework on
// macOS) as tags for the same intake as the program's own reader. The readers are watched on a thread of its own;
// the window's thread only receives finished reads through queued signals. Without a PC/SC service or without a
// reader nothing is reported and nothing is shown: the service is looked for again every second.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace codarvine {

class PcscTagSource : public QObject {
    Q_OBJECT
public:
    explicit PcscTagSource(QObject* parent = nullptr);
    ~PcscTagSource() override; // stops the watcher and waits for it (it answers within a few milliseconds)

    // Whether the program was built with PC/SC; without it start() does nothing.
    static bool supported();
    // The readers present now, asked of the service once, without a watcher; empty without service.
    static QStringList presentReaders();

    void start();
    const QStringList& readers() const { return m_readers; }

signals:
    // A card was laid on `reader`: the chip type of its catalogue entry and its UID (4 or 7 bytes). Once per
    // presentation: a card left lying is not reported again, one taken away and laid down again is.
    void tagPresented(qint32 chipType, const QByteArray& uid, const QString& reader);
    // A card that gives no UID the catalogue can hold (an error status, a UID of another length, no connection).
    void cardIgnored(const QString& reader, const QString& reason);
    // The readers present changed (names as the PC/SC service gives them; empty without service).
    void readersChanged(const QStringList& readers);

private:
    void setReaders(const QStringList& readers);

    struct Watcher;
    std::unique_ptr<Watcher> m_watcher;
    QStringList m_readers;
};

} // namespace codarvine
