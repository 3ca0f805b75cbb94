// codarvine-read with the Zorva Reader: the simulated reader library loaded by its file name, as the program loads
// the vendor's, presents two tags; each becomes one csv row, the first however often the reader reports it.
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(ReadProgramWithZorvaReader, EachTagHeldToTheReaderIsOneRow) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(SIMREADER_LIB_DIR));
    env.insert(QStringLiteral("CODARVINE_SIMREADER"),
               QStringLiteral("reader \"Zorva Reader\";tag 2 04A1B2C3 at 0 for 600;tag 2 04A1B2C3 at 800 for 600;"
                              "tag 26 0A0B0C0D at 2600"));
    env.insert(QStringLiteral("PCSCLITE_CSOCK_NAME"), QStringLiteral("/nonexistent/pcscd.comm")); // no PC/SC reader
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(READ_BINARY), {QStringLiteral("--format=csv"), QStringLiteral("--count=2")});
    ASSERT_TRUE(program.waitForFinished(30000)) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    const QStringList lines = QString::fromUtf8(program.readAllStandardOutput()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('|')).toStdString(); // header, two rows, the final line end
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("reader,time,Dane,Hex,HexR,")));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("Zorva Reader,"))) << lines.at(1).toStdString();
    EXPECT_EQ(lines.at(1).section(QLatin1Char(','), 3, 3), QStringLiteral("04A1B2C3"));
    EXPECT_EQ(lines.at(2).section(QLatin1Char(','), 3, 3), QStringLiteral("0A0B0C0D"));
    EXPECT_TRUE(lines.at(3).isEmpty());
}

} // namespace
