// codarvine-read end to end against a real pcscd: cards presented on the virtual reader's two slots become csv
// rows, a card lying still is printed once, and Ctrl+C ends the program after a complete row.
#include "pcscdaemontest.h"
#include "virtualcard.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>

namespace {

using codarvine::test::PcscDaemon;
using codarvine::test::WaitFor;
using codarvine::test::WithPcscDaemon;
using codarvine::vcard::Iso14443Part4Atr;
using codarvine::vcard::StorageCardAtr;
using codarvine::vcard::UidAnswer;
using codarvine::vcard::VirtualCard;

class ReadProgramTest : public WithPcscDaemon {
protected:
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    }

    void run(const QStringList& arguments) {
        program.start(QStringLiteral(READ_BINARY), arguments); // the test's PCSCLITE_CSOCK_NAME goes along
        ASSERT_TRUE(program.waitForStarted(10000));
    }
    // The complete lines printed so far.
    QStringList lines() {
        output += program.readAllStandardOutput();
        QStringList all = QString::fromUtf8(output).split(QStringLiteral("\r\n"));
        all.removeLast(); // what follows the last line end: empty, or a line still being written
        return all;
    }
    QString column(const QString& line, int index) { return line.split(QLatin1Char(',')).value(index); }

    QProcess program;
    QByteArray output;
};

TEST_F(ReadProgramTest, ThreeCardsBecomeThreeCsvRows) {
    run({QStringLiteral("--format"), QStringLiteral("csv"), QStringLiteral("--count"), QStringLiteral("3")});
    ASSERT_TRUE(WaitFor([&] { return lines().size() == 1; }));
    EXPECT_EQ(column(lines().at(0), 0), QStringLiteral("reader"));
    EXPECT_EQ(column(lines().at(0), 1), QStringLiteral("time"));
    EXPECT_EQ(column(lines().at(0), 3), QStringLiteral("Hex"));
    // reader, time, the 25 fields, the standard and the frames W26 and W34
    EXPECT_EQ(lines().at(0).count(QLatin1Char(',')), 29);
    EXPECT_TRUE(lines().at(0).endsWith(QStringLiteral(",standard,W26,W34")));

    VirtualCard first(daemon.port(0), {StorageCardAtr(0x0001), UidAnswer({0x04, 0xA1, 0xB2, 0xC3})});
    VirtualCard second(daemon.port(1), {Iso14443Part4Atr(), UidAnswer({0x04, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66})});
    ASSERT_TRUE(first.present());
    ASSERT_TRUE(WaitFor([&] { return lines().size() == 2; })) << program.readAllStandardError().toStdString();
    ASSERT_TRUE(second.present());
    ASSERT_TRUE(WaitFor([&] { return lines().size() == 3; }));
    first.remove();
    ASSERT_TRUE(WaitFor([&] { return !daemon.cardPresent(0); }));
    ASSERT_TRUE(first.present()); // the second card still lies there: only the first is printed again
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    const QStringList rows = lines();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(output.endsWith("\r\n"));
    const QRegularExpression time(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d)$"));
    const struct {
        int reader;
        const char* hex;
        const char* decimal8h10d;
    } expected[] = {{0, "04A1B2C3", "0077705923"}, {1, "04112233445566", nullptr}, {0, "04A1B2C3", "0077705923"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows.at(i + 1).toStdString());
        EXPECT_EQ(column(rows.at(i + 1), 0), PcscDaemon::readerName(expected[i].reader));
        EXPECT_TRUE(time.match(column(rows.at(i + 1), 1)).hasMatch());
        EXPECT_EQ(column(rows.at(i + 1), 3), QString::fromLatin1(expected[i].hex));
        if (expected[i].decimal8h10d) {
            EXPECT_EQ(column(rows.at(i + 1), 9), QString::fromLatin1(expected[i].decimal8h10d)); // 8H10D
            EXPECT_TRUE(rows.at(i + 1).endsWith(QStringLiteral(",1436586,009436587"))); // W26 and W34 of A1B2C3
        }
    }
    EXPECT_EQ(second.uidRequests(), 1);
}

TEST_F(ReadProgramTest, CtrlCEndsAfterACompleteRow) {
    run({QStringLiteral("--format"), QStringLiteral("json")});
    VirtualCard card(daemon.port(0), {StorageCardAtr(0x0002), UidAnswer({0x0A, 0x0B, 0x0C, 0x0D})});
    ASSERT_TRUE(card.present());
    ASSERT_TRUE(WaitFor([&] {
        output += program.readAllStandardOutput();
        return output.endsWith("\n");
    }));
    ::kill(static_cast<pid_t>(program.processId()), SIGINT);
    ASSERT_TRUE(program.waitForFinished(10000));
    output += program.readAllStandardOutput();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(output.count('\n'), 1);
    EXPECT_TRUE(output.startsWith("{\"reader\":\"Codarvine Test PCD 00 00\",\"time\":\"")) << output.toStdString();
    EXPECT_TRUE(output.contains("\"standard\":\"Mifare 4B 4KB\",\"chipType\":26,\"fields\":{\"Dane\":"));
    EXPECT_TRUE(output.contains("\"Hex\":{\"text\":\"0A0B0C0D\""));
}

} // namespace
