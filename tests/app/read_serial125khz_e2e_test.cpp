// codarvine-read with a 125 kHz UART reader module: the simulated module on its pseudo-terminal sends two tags, each
// read again and again while it lies there, with line noise, a frame of a wrong checksum and a frame broken off
// between them; each tag is one csv row and the faults are told on standard error.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int exitCode = -1;
    QStringList rows; // the csv rows after the header
    QString errors;
};

QProcessEnvironment WithoutPcsc() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PCSCLITE_CSOCK_NAME"), QStringLiteral("/nonexistent/pcscd.comm")); // no PC/SC reader
    return env;
}

// Runs codarvine-read until it ends (at most 30 s).
Outcome RunRead(const QStringList& arguments) {
    QProcess program;
    program.setProcessEnvironment(WithoutPcsc());
    program.start(QStringLiteral(READ_BINARY), arguments);
    Outcome run;
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
    }
    run.errors = QString::fromLocal8Bit(program.readAllStandardError());
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    QStringList lines = QString::fromUtf8(program.readAllStandardOutput()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty()) {
        lines.removeFirst(); // the header
    }
    lines.removeAll(QString());
    run.rows = lines;
    return run;
}

// The simulated module's terminal: its first line, read within 20 s.
QString ModuleTerminal(QProcess& module) {
    while (!module.canReadLine()) {
        if (!module.waitForReadyRead(20000)) {
            return {};
        }
    }
    return QString::fromLocal8Bit(module.readLine()).trimmed();
}

TEST(ReadProgramWithSerial125kHzModule, EachTagLyingOnTheModuleIsOneRowAndTheFaultsAreTold) {
    QProcess module;
    module.start(QStringLiteral(SERIAL125KHZ_SIM), {"gap=50", "noise=4", "0400A1B2C3*5", "noise=3", "bad=0400A1B2C3",
                                                    "cut=1A002B3C4D", "1A002B3C4D*5", "hold=20000"});
    ASSERT_TRUE(module.waitForStarted());
    const QString terminal = ModuleTerminal(module);
    ASSERT_FALSE(terminal.isEmpty()) << module.readAllStandardError().toStdString();

    const Outcome run = RunRead({"--serial-125khz", terminal, "--count", "2", "--format", "csv"});
    module.waitForFinished(30000);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_EQ(run.rows.size(), 2) << run.rows.join(QLatin1Char('|')).toStdString() << run.errors.toStdString();

    // reader, time, Dane (the EM4100 frame the reader gives), Hex, and the 8H10D number of the ID's four bytes: the
    // module's port names the reader, the tag's ten digits are its code.
    const std::string reader = "125 kHz " + terminal.toStdString();
    struct Row {
        std::string dane;
        std::string hex;
        std::string decimal;
        const char* end; // the standard and the frames W26, W34
    };
    const Row expected[] = {
        {"FF8120050772E0D2", "0400A1B2C3", "0010597059", ",Unique 125 kHz (EM4100),1436586,201436587"},
        {"FF8E80016E6C2768", "1A002B3C4D", "0002833485", ",Unique 125 kHz (EM4100),056789B,00056789B"}};
    for (qsizetype i = 0; i < 2; ++i) {
        const QString& row = run.rows.at(i);
        SCOPED_TRACE(row.toStdString());
        const auto field = [&row](int n) { return row.section(QLatin1Char(','), n, n).toStdString(); };
        EXPECT_EQ(field(0), reader);
        EXPECT_EQ(field(2), expected[i].dane);
        EXPECT_EQ(field(3), expected[i].hex);
        EXPECT_EQ(field(9), expected[i].decimal);
        EXPECT_TRUE(row.endsWith(QString::fromLatin1(expected[i].end)));
    }
    // The line's faults, counted as they came: the 7 noise bytes, the frame of a wrong checksum, the broken frame.
    EXPECT_TRUE(run.errors.contains(QStringLiteral("7 bytes skipped"))) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("a frame with a wrong checksum thrown away")))
        << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("1 wrong checksums, 1 broken frames"))) << run.errors.toStdString();
}

// A port that cannot be opened is told and tried again; --timeout ends the wait with status 1, as without a reader.
TEST(ReadProgramWithSerial125kHzModule, APortThatCannotBeOpenedIsToldAndTheTimeoutEndsTheWait) {
    const Outcome run = RunRead({"--serial-125khz", "/nonexistent/ttyUSB9", "--timeout", "1.5", "--format", "csv"});
    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    EXPECT_TRUE(run.rows.isEmpty());
    EXPECT_EQ(run.errors.count(QStringLiteral("125 kHz /nonexistent/ttyUSB9: the port cannot be read")), 1)
        << "told once, not at every try: " << run.errors.toStdString();
}

#ifdef COMPLETION_SCRIPT
// The bash completion of the option and of its port, as bash calls it: the words on the line and the one completed.
std::string Complete(const std::vector<std::string>& words) {
    std::string command = "bash --norc --noprofile -c '";
    command += "[ -r /usr/share/bash-completion/bash_completion ] && . /usr/share/bash-completion/bash_completion; ";
    command += ". \"$0\"; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _codarvine_read"
               "; printf \"%s\\n\" \"${COMPREPLY[@]}\"' '" COMPLETION_SCRIPT "'";
    for (const std::string& w : words) {
        command += " '" + w + "'";
    }
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) {
            out.append(buf, n);
        }
        ::pclose(p);
    }
    return out;
}

TEST(ReadProgramWithSerial125kHzModule, BashCompletesTheOptionAndItsPort) {
    struct Case {
        std::vector<std::string> words;
        std::string reply;
    };
    const Case cases[] = {
        {{"codarvine-read", "--ser"}, "--serial-125khz\n"},
        {{"codarvine-read", "--serial-125khz", "/dev/nul"}, "/dev/null\n"},
        {{"codarvine-read", "--count", "2", "--serial-125khz", "/dev/nul"}, "/dev/null\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.words));
        EXPECT_EQ(Complete(c.words), c.reply);
    }
}
#endif

} // namespace
