// codarvine-read with the Zorva Reader: the simulated reader library loaded by its file name, as the program loads
// the vendor's, presents two tags; each becomes one csv row, the first however often the reader reports it. Also the
// readers it lists, the end after a quiet time, rows appended to a file that survive Ctrl+C, and what it tells a
// person at a terminal.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#if defined(READ_TESTPORTS_BINARY)
#include "ptyreaderprogram.h"
#endif

namespace {

struct Outcome {
    int exitCode = -1;
    QStringList lines; // the output split at its line ends
    QString errors;
};

// Runs `binary` until it ends (at most 30 s) with the simulated library playing `script`, or with no reader
// library at all when `script` is null. No PC/SC reader is reachable.
QProcessEnvironment Environment(const char* script, const QProcessEnvironment& extra) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (script != nullptr) {
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(SIMREADER_LIB_DIR));
        env.insert(QStringLiteral("CODARVINE_SIMREADER"), QString::fromUtf8(script));
    }
    env.insert(QStringLiteral("PCSCLITE_CSOCK_NAME"), QStringLiteral("/nonexistent/pcscd.comm")); // no PC/SC reader
    env.insert(extra);
    return env;
}

Outcome Finish(QProcess& program) {
    Outcome run;
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
    }
    run.errors = QString::fromLocal8Bit(program.readAllStandardError());
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    run.lines = QString::fromUtf8(program.readAllStandardOutput()).split(QStringLiteral("\r\n"));
    return run;
}

Outcome RunRead(const QString& binary, const char* script, const QStringList& arguments,
                const QProcessEnvironment& extra = {}) {
    QProcess program;
    program.setProcessEnvironment(Environment(script, extra));
    program.start(binary, arguments);
    return Finish(program);
}

// Waits, for at most 30 s, until `done` holds, looking again whenever 50 ms have passed.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 30000) {
            return false;
        }
        ::poll(nullptr, 0, 50);
    }
    return true;
}

QByteArray FileContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The Hex column of each csv row of a file (the header left out).
QStringList HexColumn(const QByteArray& csv) {
    QStringList codes;
    const QStringList lines = QString::fromUtf8(csv).split(QStringLiteral("\r\n"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines.at(i).isEmpty()) {
            codes << lines.at(i).section(QLatin1Char(','), 3, 3);
        }
    }
    return codes;
}

TEST(ReadProgramWithZorvaReader, TimeoutEndsTheReadingWithStatusOneOnlyWhenNoCardWasRead) {
    // No reader at all: nothing comes, the program ends with status 1 and only the header.
    const Outcome none = RunRead(QStringLiteral(READ_BINARY), nullptr, {"--format=csv", "--timeout=0.5"});
    EXPECT_EQ(none.exitCode, 1) << none.errors.toStdString();
    ASSERT_EQ(none.lines.size(), 2) << none.lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(none.lines.at(0).startsWith(QStringLiteral("reader,time,Dane,")));
    EXPECT_FALSE(none.errors.contains(QStringLiteral("waiting"))) << "standard error is no terminal here";

    // A card lying on the reader is one new card however often the reader reports it; the quiet time after it ends
    // the reading, with status 0.
    const Outcome one = RunRead(QStringLiteral(READ_BINARY), "reader \"Zorva Reader\";tag 2 04A1B2C3 at 0",
                                {"--format=csv", "--timeout=8"});
    EXPECT_EQ(one.exitCode, 0) << one.errors.toStdString();
    ASSERT_EQ(one.lines.size(), 3) << one.lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(one.lines.at(1).section(QLatin1Char(','), 3, 3), QStringLiteral("04A1B2C3"));
}

// Rows go into the file as each card is read: they are there while the program still runs, Ctrl+C leaves them whole,
// and the next run adds its cards under the same header.
TEST(ReadProgramWithZorvaReader, OutputFileKeepsEveryRowThroughCtrlCAndGrowsOnTheNextRun) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString cards = folder.filePath(QStringLiteral("cards.csv"));

    QProcess first;
    first.setProcessEnvironment(Environment(
        "reader \"Zorva Reader\";tag 2 04A1B2C3 at 0 for 600;tag 26 0A0B0C0D at 1000", QProcessEnvironment()));
    first.start(QStringLiteral(READ_BINARY), {"--format=csv", "--output", cards});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(WaitFor([&] {
        return HexColumn(FileContents(cards)).size() == 2 || first.state() != QProcess::Running;
    })) << FileContents(cards).toStdString();
    ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(first.processId()), SIGINT);
    const Outcome interrupted = Finish(first);
    EXPECT_EQ(interrupted.exitCode, 0) << interrupted.errors.toStdString();
    EXPECT_EQ(interrupted.lines, QStringList{QString()}) << "the rows went into the file, not to standard output";

    const QByteArray afterFirst = FileContents(cards);
    EXPECT_TRUE(afterFirst.startsWith("reader,time,Dane,Hex,")) << afterFirst.toStdString();
    EXPECT_TRUE(afterFirst.endsWith("\r\n"));
    EXPECT_EQ(HexColumn(afterFirst), (QStringList{"04A1B2C3", "0A0B0C0D"}));

    const Outcome second = RunRead(QStringLiteral(READ_BINARY), "reader \"Zorva Reader\";tag 2 11223344 at 0",
                                   {"--format=csv", "--count=1", "--output=" + cards});
    EXPECT_EQ(second.exitCode, 0) << second.errors.toStdString();
    const QByteArray afterSecond = FileContents(cards);
    EXPECT_TRUE(afterSecond.startsWith(afterFirst)) << afterSecond.toStdString();
    EXPECT_EQ(afterSecond.count("reader,time,"), 1) << "one header";
    EXPECT_EQ(HexColumn(afterSecond), (QStringList{"04A1B2C3", "0A0B0C0D", "11223344"}));

    // A file that cannot be written is a failure before any reading.
    const Outcome unwritable = RunRead(QStringLiteral(READ_BINARY), nullptr,
                                       {"--output", folder.filePath(QStringLiteral("no-such-folder/cards.csv"))});
    EXPECT_EQ(unwritable.exitCode, 2);
    EXPECT_TRUE(unwritable.errors.contains(QStringLiteral("no-such-folder/cards.csv: ")))
        << unwritable.errors.toStdString();
}

// A person at a terminal is told which readers are watched and that the program waits, and each card written to
// the file; all on standard error.
TEST(ReadProgramWithZorvaReader, AtATerminalStandardErrorSaysWhatIsWatchedAndThatItWaits) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const QString terminal = QString::fromLocal8Bit(::ptsname(master));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString cards = folder.filePath(QStringLiteral("cards.txt"));

    QProcess program;
    program.setProcessEnvironment(
        Environment("reader \"Zorva Reader\" serial ZR77;tag 2 04A1B2C3 at 0", QProcessEnvironment()));
    program.setStandardErrorFile(terminal);
    program.start(QStringLiteral(READ_BINARY), {"--count=1", "--output", cards});
    QByteArray told;
    const auto readTerminal = [&] {
        char chunk[512];
        for (pollfd ready{master, POLLIN, 0}; ::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0;) {
            const ssize_t got = ::read(master, chunk, sizeof chunk);
            if (got <= 0) {
                break;
            }
            told.append(chunk, got);
        }
    };
    EXPECT_TRUE(WaitFor([&] {
        readTerminal();
        return program.state() == QProcess::NotRunning || program.waitForFinished(0);
    }));
    readTerminal();
    ::close(master);
    EXPECT_EQ(program.exitCode(), 0) << told.toStdString();
    EXPECT_TRUE(told.contains("codarvine-read: watching Zorva Reader (serial number ZR77)")) << told.toStdString();
    EXPECT_TRUE(told.contains("codarvine-read: waiting for cards (Ctrl+C ends)")) << told.toStdString();
    EXPECT_TRUE(told.contains(("codarvine-read: card 1 written to " + cards).toLocal8Bit())) << told.toStdString();
    EXPECT_EQ(HexColumn(FileContents(cards)).size(), 0) << "text records, no csv";
    EXPECT_TRUE(FileContents(cards).contains("Reader: Zorva Reader"));
}

TEST(ReadProgramWithZorvaReader, EachTagHeldToTheReaderIsOneRow) {
    const Outcome run = RunRead(QStringLiteral(READ_BINARY),
                                "reader \"Zorva Reader\";tag 2 04A1B2C3 at 0 for 600;tag 2 04A1B2C3 at 800 for 600;"
                                "tag 26 0A0B0C0D at 2600",
                                {QStringLiteral("--format=csv"), QStringLiteral("--count=2")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    const QStringList& lines = run.lines;
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('|')).toStdString(); // header, two rows, the final line end
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("reader,time,Dane,Hex,HexR,")));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("Zorva Reader,"))) << lines.at(1).toStdString();
    EXPECT_EQ(lines.at(1).section(QLatin1Char(','), 3, 3), QStringLiteral("04A1B2C3"));
    EXPECT_EQ(lines.at(2).section(QLatin1Char(','), 3, 3), QStringLiteral("0A0B0C0D"));
    EXPECT_TRUE(lines.at(3).isEmpty());
}

// A tag of a chip type the program does not read is acknowledged and left out of the rows, and standard error
// says so, as for a PC/SC card that is not taken in.
TEST(ReadProgramWithZorvaReader, ATagOfAChipTypeNoStandardListsIsReportedOnStandardError) {
    const Outcome run = RunRead(QStringLiteral(READ_BINARY),
                                "reader \"Zorva Reader\";tag 29 0102030405060708 at 0 for 600;tag 2 04A1B2C3 at 1000",
                                {QStringLiteral("--format=csv"), QStringLiteral("--count=1")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.lines.size(), 3) << run.lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(run.lines.at(1).section(QLatin1Char(','), 3, 3), QStringLiteral("04A1B2C3"));
    const QString report = QStringLiteral("codarvine-read: Zorva Reader: card not taken in (chip type 29, which the "
                                          "program does not read)\n");
    EXPECT_TRUE(run.errors.contains(report)) << run.errors.toStdString();
    EXPECT_EQ(run.errors.count(QStringLiteral("not taken in")), 1) << "once per presentation";
}

#if defined(READ_TESTPORTS_BINARY)
// The program built with the tests' list of serial ports: the simulated reader's pseudo-terminal, named by
// CODARVINE_TEST_READER_TERMINAL, is the Zorva Reader's serial port.
QProcessEnvironment Terminal(const codarvine::test::PtyReaderProgram& reader) {
    QProcessEnvironment env;
    env.insert(QStringLiteral("CODARVINE_TEST_READER_TERMINAL"), QString::fromStdString(reader.terminal()));
    return env;
}

// Without the vendor library the reader is reached on its serial port.
TEST(ReadProgramWithZorvaReader, WithoutTheLibraryTheReaderIsReadOnItsSerialPort) {
    codarvine::test::PtyReaderProgram reader(QStringLiteral("reader \"Zorva Reader\";tag 2 04A1B2C3 at 0"));
    ASSERT_FALSE(reader.terminal().empty()) << "simreader-pty gave no terminal";
    const Outcome run = RunRead(QStringLiteral(READ_TESTPORTS_BINARY), nullptr,
                                {QStringLiteral("--format=csv"), QStringLiteral("--count=1")}, Terminal(reader));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.lines.size(), 3) << run.lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(run.lines.at(1).startsWith(QStringLiteral("Zorva Reader,"))) << run.lines.at(1).toStdString();
    EXPECT_EQ(run.lines.at(1).section(QLatin1Char(','), 3, 3), QStringLiteral("04A1B2C3"));
}

// The vendor library lists the reader but cannot open it (the kernel's ftdi_sio driver holds it): after three
// attempts the program reads the reader on its serial port, as the window does.
TEST(ReadProgramWithZorvaReader, ALibraryThatCannotOpenTheReaderGivesWayToItsSerialPort) {
    codarvine::test::PtyReaderProgram reader(QStringLiteral("reader \"Zorva Reader\";tag 2 04A1B2C3 at 0"));
    ASSERT_FALSE(reader.terminal().empty()) << "simreader-pty gave no terminal";
    const Outcome run = RunRead(QStringLiteral(READ_TESTPORTS_BINARY), "reader \"Zorva Reader\";fault failopen at 0",
                                {QStringLiteral("--format=csv"), QStringLiteral("--count=1")}, Terminal(reader));
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.lines.size(), 3) << run.lines.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(run.lines.at(1).startsWith(QStringLiteral("Zorva Reader,"))) << run.lines.at(1).toStdString();
    EXPECT_EQ(run.lines.at(1).section(QLatin1Char(','), 3, 3), QStringLiteral("04A1B2C3"));
}

// --list-readers: the Zorva Reader as the library lists it (its serial number) and as a serial port (its path), one
// line for one reader seen both ways; other FTDI devices are not readers; nothing found is status 1.
TEST(ReadProgramWithZorvaReader, ListReadersNamesEachZorvaReaderOnceWithItsPathOrSerialNumber) {
    codarvine::test::PtyReaderProgram port(QStringLiteral("reader \"Zorva Reader\""));
    ASSERT_FALSE(port.terminal().empty()) << "simreader-pty gave no terminal";
    const QString path = QString::fromStdString(port.terminal());
    struct Row {
        const char* library; // the simulated library's script; null: no library
        bool withPort;
        int status;
        QString listed;
    };
    const Row rows[] = {
        {"reader \"Zorva Reader\" serial ZR77", false, 0, "Zorva Reader (serial number ZR77)\n"},
        {nullptr, true, 0, "Zorva Reader " + path + " (serial number ZR2400117)\n"},
        {"reader \"Zorva Reader\" serial ZR2400117", true, 0, "Zorva Reader " + path + " (serial number ZR2400117)\n"},
        {"reader \"Zorva Reader\" serial ZR77", true, 0,
         "Zorva Reader (serial number ZR77)\nZorva Reader " + path + " (serial number ZR2400117)\n"},
        {"device \"FT232R USB UART\" serial A1;device \"Zorva Reader 2\"", false, 1, ""},
        {nullptr, false, 1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.library != nullptr ? row.library : "no library") +
                     (row.withPort ? ", the port" : ", no port"));
        QProcess program;
        program.setProcessEnvironment(Environment(row.library, row.withPort ? Terminal(port) : QProcessEnvironment()));
        program.start(QStringLiteral(READ_TESTPORTS_BINARY), {"--list-readers"});
        ASSERT_TRUE(program.waitForFinished(30000));
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_EQ(program.exitCode(), row.status) << errors.toStdString();
        EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardOutput()), row.listed);
        EXPECT_EQ(errors.contains(QStringLiteral("no reader found")), row.status == 1) << errors.toStdString();
    }
}
#endif

} // namespace

// The simulated reader's program on its terminal is watched on the event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
