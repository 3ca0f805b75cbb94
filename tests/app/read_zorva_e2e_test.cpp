// codarvine-read with the Zorva Reader: the simulated reader library loaded by its file name, as the program loads
// the vendor's, presents two tags; each becomes one csv row, the first however often the reader reports it.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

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
Outcome RunRead(const QString& binary, const char* script, const QStringList& arguments,
                const QProcessEnvironment& extra = {}) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (script != nullptr) {
        env.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(SIMREADER_LIB_DIR));
        env.insert(QStringLiteral("CODARVINE_SIMREADER"), QString::fromUtf8(script));
    }
    env.insert(QStringLiteral("PCSCLITE_CSOCK_NAME"), QStringLiteral("/nonexistent/pcscd.comm")); // no PC/SC reader
    env.insert(extra);
    program.setProcessEnvironment(env);
    program.start(binary, arguments);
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
#endif

} // namespace

// The simulated reader's program on its terminal is watched on the event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
