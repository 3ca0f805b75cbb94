// The 125 kHz module's tag source: each code becomes the EM4100 frame the Zorva Reader gives for it; what the source
// does with its port, the same on every system, against a port the test plays; and the real serial code (open, data
// arriving, the line's faults, the port going away and coming back under its name) against pseudo-terminals.
#include "eventwait.h"
#include "ptypair.h"
#include "reader/moduleport.h"
#include "reader/serial125khzsource.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>

namespace codarvine {
namespace {

TEST(Serial125kHzSource, EachCodeIsTheEm4100FrameOfItsTenDigits) {
    struct Row {
        const char* code;
        const char* frame; // hexadecimal; empty: no tag
    };
    const Row rows[] = {
        {"0400A1B2C3", "FF8120050772E0D2"},
        {"1A002B3C4D", "FF8E80016E6C2768"},
        {"1a002b3c4d", "FF8E80016E6C2768"},
        {"0000000000", "FF80000000000000"},
        {"0400A1B2C", ""},
        {"0400A1B2C3D", ""},
        {"0400A1B2CG", ""},
        {"04 0A1B2C3", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        const std::vector<std::uint8_t> bytes = Serial125kHzTagBytes(row.code);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))
                      .toHex()
                      .toUpper(),
                  QByteArray(row.frame));
    }
}

// A port played by the test: each open answers as scripted (a failure's words, or opened), bytes and losses come when
// the test says.
class PlayedPort final : public ModulePort {
public:
    std::deque<std::optional<QString>> answers; // the opens' answers in turn; opened once they run out
    QStringList opened;                         // the names opened, one per open that succeeded

    std::optional<QString> open(const QString& name) override {
        std::optional<QString> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        m_open = !answer.has_value();
        if (m_open) {
            opened << name;
        }
        return answer;
    }
    bool isOpen() const override { return m_open; }
    void close() override { m_open = false; }

    void send(const std::vector<std::uint8_t>& bytes) {
        emit received(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    }
    void unplug(const QString& why) {
        m_open = false;
        emit lost(why);
    }

private:
    bool m_open = false;
};

// A port not there at first is told once and tried again each second until it opens; a frame split across two
// arrivals is one tag; a port that goes away is told once more, however many tries fail, and opened again.
TEST(Serial125kHzSource, ToldOncePerLossAndTriedAgainUntilItOpens) {
    auto owned = std::make_unique<PlayedPort>();
    PlayedPort& port = *owned;
    port.answers = {QStringLiteral("no such port"), QStringLiteral("no such port")};
    Serial125kHzSource source(QStringLiteral("COM5"), std::move(owned));
    EXPECT_EQ(source.readerName(), QStringLiteral("125 kHz COM5"));
    QStringList lost;
    QList<QByteArray> tags;
    int opened = 0;
    QObject::connect(&source, &Serial125kHzSource::portLost, [&](const QString& why) { lost << why; });
    QObject::connect(&source, &Serial125kHzSource::portOpened, [&] { ++opened; });
    QObject::connect(&source, &Serial125kHzSource::tagPresented, [&](const QByteArray& frame) { tags << frame; });

    source.start();
    EXPECT_EQ(lost, QStringList{QStringLiteral("no such port")});
    EXPECT_FALSE(source.isOpen());
    ASSERT_TRUE(test::WaitOnEvents([&] { return source.isOpen(); }));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(lost.size(), 1) << "told once while the tries failed";
    EXPECT_EQ(port.opened, QStringList{QStringLiteral("COM5")});

    const std::vector<std::uint8_t> frame = BuildSerial125kHzFrame("1A002B3C4D");
    port.send({'Z', frame[0], frame[1], frame[2]});
    EXPECT_TRUE(tags.isEmpty());
    port.send(std::vector<std::uint8_t>(frame.begin() + 3, frame.end()));
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags.front().toHex().toUpper(), QByteArray("FF8E80016E6C2768"));
    EXPECT_EQ(source.counts().strayBytes, 1U);

    port.answers = {QStringLiteral("still gone"), QStringLiteral("still gone")};
    port.unplug(QStringLiteral("the port is gone"));
    EXPECT_FALSE(source.isOpen());
    ASSERT_TRUE(test::WaitOnEvents([&] { return source.isOpen(); }));
    EXPECT_EQ(lost, (QStringList{QStringLiteral("no such port"), QStringLiteral("the port is gone")}));
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(port.opened.size(), 2);
}

// The module's line: a tag among noise and a bad frame; then the adapter is unplugged and another takes its name.
TEST(Serial125kHzSource, ReadsTheLineAndReopensThePortWhenItComesBack) {
    pty::PtyPair first;
    pty::PtyPair second;
    ASSERT_TRUE(first.ok() && second.ok());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString port = folder.filePath(QStringLiteral("ttyRFID"));
    ASSERT_TRUE(QFile::link(QString::fromStdString(first.terminal()), port));

    Serial125kHzSource source(port);
    EXPECT_EQ(source.readerName(), QStringLiteral("125 kHz ") + port);
    QList<QByteArray> tags;
    int faults = 0;
    int lost = 0;
    int opened = 0;
    QObject::connect(&source, &Serial125kHzSource::tagPresented, [&](const QByteArray& frame) { tags << frame; });
    QObject::connect(&source, &Serial125kHzSource::faultsCounted, [&] { ++faults; });
    QObject::connect(&source, &Serial125kHzSource::portLost, [&] { ++lost; });
    QObject::connect(&source, &Serial125kHzSource::portOpened, [&] { ++opened; });
    source.start();
    ASSERT_TRUE(source.isOpen());
    EXPECT_EQ(opened, 1);

    std::vector<std::uint8_t> line{'x', 'y', 0x03};
    const std::vector<std::uint8_t> bad = {0x02, '0', '4', '0', '0', 'A', '1', 'B', '2', 'C', '3', '0', '0', 0x03};
    const std::vector<std::uint8_t> good = BuildSerial125kHzFrame("0400A1B2C3");
    line.insert(line.end(), bad.begin(), bad.end());
    line.insert(line.end(), good.begin(), good.end());
    ASSERT_TRUE(first.send(line));
    ASSERT_TRUE(test::WaitOnEvents([&] { return !tags.isEmpty(); }));
    EXPECT_EQ(tags.takeFirst().toHex().toUpper(), QByteArray("FF8120050772E0D2"));
    EXPECT_EQ(source.counts().strayBytes, 3U);
    EXPECT_EQ(source.counts().badChecksums, 1U);
    EXPECT_GT(faults, 0);

    // Unplugged: told, and the port's name tried again.
    first.hangUp();
    ASSERT_TRUE(test::WaitOnEvents([&] { return lost > 0; }));
    EXPECT_FALSE(source.isOpen());
    ASSERT_TRUE(QFile::remove(port));

    // Another adapter under the same name: opened again, and its tags come through.
    ASSERT_TRUE(QFile::link(QString::fromStdString(second.terminal()), port));
    ASSERT_TRUE(test::WaitOnEvents([&] { return source.isOpen(); }));
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(lost, 1) << "told once until the port came back";
    ASSERT_TRUE(second.send(BuildSerial125kHzFrame("1A002B3C4D")));
    ASSERT_TRUE(test::WaitOnEvents([&] { return !tags.isEmpty(); }));
    EXPECT_EQ(tags.takeFirst().toHex().toUpper(), QByteArray("FF8E80016E6C2768"));
}

} // namespace
} // namespace codarvine
