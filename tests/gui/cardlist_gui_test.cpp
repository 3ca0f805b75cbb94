// The list of read cards: filled by the readers through the window's intake, a card read again counted on its row,
// exported, copied and cleared, and kept in cards.csv as codarvine-read writes its rows, from which it comes back.
#include "cardlistfixture.h"

#include <QProcess>

#include <csignal>

namespace {

using namespace cardlisttest;

// The third presentation repeats the first tag after it has left the reader (0 to 1000, then again
// from 3000), so it counts as a new reading: three beeps and three file rows, but two rows in the
// list.
TEST_F(CardListTest, TheSimulatedReadersCardsFillTheListAndACardReadAgainIsCounted) {
    openOnScript("reader \"Zorva Reader\"\n"
                 "tag 2 04A1B2C3 at 0 for 1000\n"
                 "tag 1 FF80032992A63E30 at 1500 for 1000\n"
                 "tag 2 04A1B2C3 at 3000 for 1000\n");
    QWidget* list = listWindow();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(list->isModal());
    EXPECT_EQ(list->windowTitle(), QString::fromUtf8("Lista odczytów"));
    EXPECT_EQ(headers(), QStringList({QStringLiteral("Czas"), QStringLiteral("Czytnik"), QStringLiteral("Standard"),
                                      QStringLiteral("Hex"), QStringLiteral("8H10D"), QStringLiteral("Liczba")}));
    // The beep count is the sign that all three readings have been taken in. The table and the
    // file are looked at after it, because the reader works on its own time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return beeps == 3; }, 15000)) << beeps;
    ASSERT_EQ(table()->rowCount(), 2);
    // The repeat raises Liczba to 2 on the card's existing row, which stays above the EM4100 read
    // in between. 8H10D is the code in ten decimal digits: 0x04A1B2C3 is 77705923, shown as
    // 0077705923.
    EXPECT_EQ(row(0), QStringList({shownNow(), QStringLiteral("Zorva Reader"), QStringLiteral("Mifare 4B"),
                                   QStringLiteral("04A1B2C3"), QStringLiteral("0077705923"), QStringLiteral("2")}));
    EXPECT_EQ(row(1),
              QStringList({shownNow(), QStringLiteral("Zorva Reader"), QStringLiteral("Unique 125 kHz (EM4100)"),
                           QStringLiteral("0012345678"), QStringLiteral("0305419896"), QStringLiteral("1")}));

    // cards.csv has every reading, the repeat too, as codarvine-read prints them.
    const std::string mifareRow = Row("Zorva Reader", kNowText, kMifareFields, kMifare4BName);
    // The file is a log of readings in the order they came, so the Mifare row stands twice, around
    // the EM4100 row, where the list merged the two.
    EXPECT_EQ(ReadAll(cardsFile()).toStdString(),
              std::string(kHeader) + mifareRow + Row("Zorva Reader", kNowText, kEm4100Fields, kEm4100Name) + mifareRow);
}

// One list of two cards goes out three ways: to a file with commas, to a file with semicolons and
// to the clipboard with tabs. Liczba shows the merged count, 2 for the card read twice.
TEST_F(CardListTest, ExportWritesTheListAsShownWithTheChosenSeparator) {
    openWindow();
    // The tags are signalled straight from the session, with no simulated reader. The checks
    // follow without waiting, so the intake has to run within the emit.
    emit session->tagRead(kMifare);
    emit session->tagRead(kEm4100);
    emit session->tagRead(kMifare);
    // A Wiegand column: its comma is quoted where the comma parts the fields.
    auto* columns = listWindow()->findChild<QToolButton*>(QStringLiteral("ButtonKolumny"));
    ASSERT_NE(columns, nullptr);
    QAction* weg = columns->menu()->findChild<QAction*>(QStringLiteral("ActionKolumnaEditWEG24A"));
    ASSERT_NE(weg, nullptr);
    weg->trigger();
    // Six columns are shown by default and the chosen one makes seven. It goes in before Liczba,
    // which stays last.
    ASSERT_EQ(headers().size(), 7);

    const QString reader = kMifare.reader;
    const QString t = shownNow();
    struct Case {
        QChar separator;
        QString expected;
    };
    // WEG24A is the third byte from the end, padded to three digits, then the last two bytes as
    // one number: 04A1B2C3 gives 0xA1 = 161 and 0xB2C3 = 45763; 0012345678 gives 0x34 = 052 and
    // 0x5678 = 22136. With the semicolon as separator, the comma inside the value needs no quotes.
    const Case cases[] = {
        {QLatin1Char(','), QStringLiteral("Czas,Czytnik,Standard,Hex,8H10D,WEG24A,Liczba\r\n") + t + QLatin1Char(',') +
                               reader + QStringLiteral(",Mifare 4B,04A1B2C3,0077705923,\"161,45763\",2\r\n") + t +
                               QLatin1Char(',') + reader +
                               QStringLiteral(",Unique 125 kHz (EM4100),0012345678,0305419896,\"052,22136\",1\r\n")},
        {QLatin1Char(';'), QStringLiteral("Czas;Czytnik;Standard;Hex;8H10D;WEG24A;Liczba\r\n") + t + QLatin1Char(';') +
                               reader + QStringLiteral(";Mifare 4B;04A1B2C3;0077705923;161,45763;2\r\n") + t +
                               QLatin1Char(';') + reader +
                               QStringLiteral(";Unique 125 kHz (EM4100);0012345678;0305419896;052,22136;1\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.separator.toLatin1());
        // Both cases export to the same path, so the second also shows that an export replaces an
        // existing file instead of adding to it.
        const QString path = dataDir.filePath(QStringLiteral("eksport.csv"));
        answerExport = codarvine::CardExport{path, c.separator};
        click("ButtonEksportuj");
        EXPECT_EQ(ReadAll(path).toStdString(), c.expected.toStdString());
    }
    EXPECT_TRUE(exportErrors.isEmpty());
    const QString path = dataDir.filePath(QStringLiteral("eksport.csv"));
    EXPECT_EQ(exported, QStringList({path, path})) << "each export is confirmed with its file";

    // The directory "brak" does not exist in the test's data directory, so the file cannot be
    // created there.
    answerExport = codarvine::CardExport{dataDir.filePath(QStringLiteral("brak/eksport.csv")), QLatin1Char(',')};
    click("ButtonEksportuj");
    EXPECT_EQ(exportErrors.size(), 1) << "a file that cannot be written is an error";
    EXPECT_EQ(exported.size(), 2) << "and not confirmed";

    // The clipboard text differs from the file's: tabs between fields, a bare \n at the line ends,
    // and no quotes around the Wiegand value, since a comma does not part fields here.
    click("ButtonKopiuj");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              ("Czas\tCzytnik\tStandard\tHex\t8H10D\tWEG24A\tLiczba\n" + t + "\t" + reader +
               "\tMifare 4B\t04A1B2C3\t0077705923\t161,45763\t2\n" + t + "\t" + reader +
               "\tUnique 125 kHz (EM4100)\t0012345678\t0305419896\t052,22136\t1\n")
                  .toStdString());
}

// The choice has to outlast the window, both in the headers and in the ticks of the column menu.
TEST_F(CardListTest, TheChosenColumnsAreRemembered) {
    openWindow();
    auto* columns = listWindow()->findChild<QToolButton*>(QStringLiteral("ButtonKolumny"));
    columns->menu()->findChild<QAction*>(QStringLiteral("ActionKolumnaEditHex"))->trigger(); // off
    // Dane is switched on last yet stands before 8H10D: columns keep an order of their own,
    // whatever the order of the clicks.
    columns->menu()->findChild<QAction*>(QStringLiteral("ActionKolumnaEditDane"))->trigger();
    const QStringList chosen = headers();
    EXPECT_EQ(chosen, QStringList({QStringLiteral("Czas"), QStringLiteral("Czytnik"), QStringLiteral("Standard"),
                                   QStringLiteral("Dane"), QStringLiteral("8H10D"), QStringLiteral("Liczba")}));
    openWindow();
    EXPECT_EQ(headers(), chosen);
    // The button is looked up anew, because `columns` was found before the window was opened a
    // second time.
    EXPECT_TRUE(listWindow()
                    ->findChild<QToolButton*>(QStringLiteral("ButtonKolumny"))
                    ->menu()
                    ->findChild<QAction*>(QStringLiteral("ActionKolumnaEditDane"))
                    ->isChecked());
}

// The raw frames as columns of their own: chosen after the fields, shown and exported as cards.csv holds them,
// remembered, and worked out for the cards of a file the previous version wrote.
TEST_F(CardListTest, TheRawFramesAreColumnsToChoose) {
    const char* const reader = "Virtual PCD 00 00";
    // The file has to be in place before the window opens, since the list is restored then. Its
    // row has a standard but no frame columns, so the W26 and W34 values expected for it further
    // down must be worked out from the code.
    ASSERT_TRUE(
        WriteAll(cardsFile(), QByteArray::fromStdString(std::string(kStandardHeader) +
                                                        StandardRow(reader, kNowText, kEm4100Fields, kEm4100Name))));
    openWindow();
    emit session->tagRead(kMifare);
    auto* columns = listWindow()->findChild<QToolButton*>(QStringLiteral("ButtonKolumny"));
    columns->menu()->findChild<QAction*>(QStringLiteral("ActionKolumnaEditHex"))->trigger();   // off
    columns->menu()->findChild<QAction*>(QStringLiteral("ActionKolumnaEdit8H10D"))->trigger(); // off
    QAction* w34 = columns->menu()->findChild<QAction*>(QStringLiteral("ActionKolumnaW34"));
    ASSERT_NE(w34, nullptr);
    // W34 is chosen before W26, yet the headers below show W26 first: the order of the clicks does
    // not matter here either.
    w34->trigger();
    columns->menu()->findChild<QAction*>(QStringLiteral("ActionKolumnaW26"))->trigger();
    EXPECT_EQ(columns->menu()->actions().constLast(), w34) << "the frames after every field";
    const QStringList chosen = headers();
    EXPECT_EQ(chosen, QStringList({QStringLiteral("Czas"), QStringLiteral("Czytnik"), QStringLiteral("Standard"),
                                   QStringLiteral("W26"), QStringLiteral("W34"), QStringLiteral("Liczba")}));
    ASSERT_EQ(table()->rowCount(), 2);
    // From the code 0012345678, W26 frames the last six digits: 345678 shifted left by one is
    // 68ACF0. The first 12 data bits (345) hold five ones, so the leading even parity is 1 and
    // adds 2000000; the last 12 (678) hold six, so the trailing odd parity is 1. Together they
    // give 268ACF1.
    EXPECT_EQ(row(0).mid(3),
              QStringList({QStringLiteral("268ACF1"), QStringLiteral("22468ACF1"), QStringLiteral("1")}));
    // Here both W26 parities are 0, so the frame is just A1B2C3 shifted left by one, 1436586. In
    // W34 the last 16 bits, B2C3, hold eight ones, so the trailing parity is 1 and 04A1B2C3
    // becomes 009436587, its leading zeros kept.
    EXPECT_EQ(row(1).mid(3),
              QStringList({QStringLiteral("1436586"), QStringLiteral("009436587"), QStringLiteral("1")}));

    const QString path = dataDir.filePath(QStringLiteral("eksport.csv"));
    answerExport = codarvine::CardExport{path, QLatin1Char(',')};
    click("ButtonEksportuj");
    const std::string t = shownNow().toStdString();
    EXPECT_EQ(ReadAll(path).toStdString(), "Czas,Czytnik,Standard,W26,W34,Liczba\r\n" + t + "," + reader +
                                               ",Unique 125 kHz (EM4100),268ACF1,22468ACF1,1\r\n" + t + "," + reader +
                                               ",Mifare 4B,1436586,009436587,1\r\n");
    // The columns chosen for the list do not touch cards.csv: it keeps the full set, Hex and 8H10D
    // included, and the restored row now has its frames as well.
    EXPECT_EQ(ReadAll(cardsFile()).toStdString(), std::string(kHeader) +
                                                      Row(reader, kNowText, kEm4100Fields, kEm4100Name) +
                                                      Row(reader, kNowText, kMifareFields, kMifare4BName));
    openWindow();
    EXPECT_EQ(headers(), chosen);
}

TEST_F(CardListTest, ClearingAsksFirstAndEmptiesTheListAndItsFile) {
    openWindow();
    emit session->tagRead(kMifare);
    const QByteArray kept = ReadAll(cardsFile());

    // First the question is answered with no: it was asked, but neither the list nor the file may
    // change.
    answerClear = false;
    click("ButtonWyczysc");
    EXPECT_EQ(clearQuestions, 1);
    EXPECT_EQ(table()->rowCount(), 1);
    EXPECT_EQ(ReadAll(cardsFile()), kept);

    answerClear = true;
    click("ButtonWyczysc");
    EXPECT_EQ(clearQuestions, 2);
    EXPECT_EQ(table()->rowCount(), 0);
    // The expected rest is everything up to and including the first \n, that is the header line
    // with its line end, so that the next card can be appended under it.
    const QByteArray header = kept.left(kept.indexOf('\n') + 1);
    EXPECT_EQ(ReadAll(cardsFile()), header);

    emit session->tagRead(kMifare);
    EXPECT_EQ(row(0).last(), QStringLiteral("1")) << "counted afresh";
    // Opening again restores from the file, so the single row is the card read after clearing.
    openWindow();
    EXPECT_EQ(table()->rowCount(), 1) << "the cleared cards do not come back";
}

// A crash in the middle of a write leaves a row without its line end: the list comes back without it, and the
// next card starts a line of its own.
TEST_F(CardListTest, TheListComesBackFromCardsCsvWithoutATornLastLine) {
    const std::string header(kHeader);
    const std::string mifareRow = Row("Virtual PCD 00 00", kNowText, kMifareFields, kMifare4BName);
    const std::string em4100Row = Row("Zorva Reader", kMinuteLaterText, kEm4100Fields, kEm4100Name);
    // Half a row, cut before its line end, is what a broken write would leave.
    const std::string torn = em4100Row.substr(0, em4100Row.size() / 2);
    const std::string before = header + mifareRow + em4100Row + mifareRow;
    ASSERT_TRUE(WriteAll(cardsFile(), QByteArray::fromStdString(before + torn)));

    openWindow();
    // Three whole rows restore to two cards. The Mifare card stands twice in the file, so its
    // count of 2 is rebuilt from the rows and not stored anywhere in them.
    ASSERT_EQ(table()->rowCount(), 2);
    EXPECT_EQ(row(0), QStringList({shownNow(), QStringLiteral("Virtual PCD 00 00"), QStringLiteral("Mifare 4B"),
                                   QStringLiteral("04A1B2C3"), QStringLiteral("0077705923"), QStringLiteral("2")}))
        << "the standard as the file names it, though several read a 4-byte UID alike";
    EXPECT_EQ(row(1), QStringList({shown(now.addSecs(60)), QStringLiteral("Zorva Reader"),
                                   QStringLiteral("Unique 125 kHz (EM4100)"), QStringLiteral("0012345678"),
                                   QStringLiteral("0305419896"), QStringLiteral("1")}));
    // The cut happens on opening, before another card is read. Otherwise the next row would be
    // glued to the torn half.
    EXPECT_EQ(ReadAll(cardsFile()).toStdString(), before) << "the torn line is cut off";

    // This reading comes from "Virtual PCD 00 00", while the restored row names "Zorva Reader".
    // The count still rises on that row, so the reader's name does not tell cards apart, though
    // the file records the new reader.
    emit session->tagRead(kEm4100);
    EXPECT_EQ(row(1).last(), QStringLiteral("2"));
    EXPECT_EQ(ReadAll(cardsFile()).toStdString(),
              before + Row("Virtual PCD 00 00", kNowText, kEm4100Fields, kEm4100Name));
}

// The standard comes back as cards.csv names it, also where several standards give the same fields. A file written
// before the standard was kept still loads, its standard worked out from the fields where they tell it, and is
// written anew with the standard and frame columns so that the cards appended from now on fit under its header; so
// is a file of the version before the frames.
TEST_F(CardListTest, TheStandardComesBackAndAnOlderCardsCsvIsWrittenAnewWithIt) {
    const std::string header(kHeader);
    const std::string older(kOlderHeader);
    const std::string previous(kStandardHeader);
    const char* const reader = "Virtual PCD 00 00";
    const std::string mifareRow = Row(reader, kNowText, kMifareFields, kMifare4BName);
    // It differs from mifareRow in the standard alone, so a restore that worked the standard out
    // from the fields could not tell the two apart.
    const std::string mifare4kRow = Row(reader, kNowText, kMifareFields, kMifare4kName); // the same fields
    const std::string em4100Row = Row(reader, kNowText, kEm4100Fields, kEm4100Name);
    const std::string olderMifareRow = OlderRow(reader, kNowText, kMifareFields);
    const std::string olderEm4100Row = OlderRow(reader, kNowText, kEm4100Fields);
    const QString mifare4k = QStringLiteral("Mifare 4B 4KB");
    const QString em4100 = QStringLiteral("Unique 125 kHz (EM4100)");
    struct Case {
        const char* name;
        std::string file;
        QStringList standards; // as the list shows them, row by row
        std::string afterRestore;
    };
    // In the second case the same card was read under two standards: the list shows one row, with
    // the standard of the later reading, while the file keeps both rows as they are.
    const Case cases[] = {
        {"current", header + mifare4kRow + em4100Row, {mifare4k, em4100}, header + mifare4kRow + em4100Row},
        {"current, a card read under two standards",
         header + mifareRow + mifare4kRow,
         {mifare4k},
         header + mifareRow + mifare4kRow},
        // An older file: a 4-byte UID names no standard of its own; the EM4100's code names its one.
        {"older",
         older + olderMifareRow + olderEm4100Row,
         {QString(), em4100},
         header + Row(reader, kNowText, kMifareFields, "") + em4100Row},
        {"older, a torn last line", older + olderEm4100Row + "Virtual PCD,2026", {em4100}, header + em4100Row},
        // The previous version's file: its standard kept, the frames worked out from each row's code.
        {"previous",
         previous + StandardRow(reader, kNowText, kMifareFields, kMifare4kName) +
             StandardRow(reader, kNowText, kEm4100Fields, kEm4100Name),
         {mifare4k, em4100},
         header + mifare4kRow + em4100Row},
        {"previous, a torn last line",
         previous + StandardRow(reader, kNowText, kEm4100Fields, kEm4100Name) + "Virtual PCD,2026,FF",
         {em4100},
         header + em4100Row},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteAll(cardsFile(), QByteArray::fromStdString(c.file)));
        openWindow();
        // The row count is asserted, not just expected, because the loop uses the table's row
        // numbers as indexes into `standards`.
        ASSERT_EQ(table()->rowCount(), c.standards.size());
        for (int r = 0; r < table()->rowCount(); ++r) {
            EXPECT_EQ(row(r).at(2), c.standards.at(r)) << r;
        }
        EXPECT_EQ(listWindow()->findChild<QLabel*>(QStringLiteral("LabelProblem"))->text(), QString());
        EXPECT_EQ(ReadAll(cardsFile()).toStdString(), c.afterRestore);

        // The appended row names Mifare 4B even where the list has just shown this card as Mifare
        // 4B 4KB or without a standard: the new reading brings its own.
        emit session->tagRead(kMifare);
        EXPECT_EQ(ReadAll(cardsFile()).toStdString(), c.afterRestore + mifareRow) << "under the same header";
        // The window goes before the next case writes its file, so that no open list is left
        // working on a cards.csv replaced beneath it.
        window.reset();
    }
    // The cases share one directory, so a single look at the end covers them all: files of older
    // columns were rewritten in place, not put aside as foreign, and no helper file was left
    // behind.
    EXPECT_EQ(QDir(dataDir.path()).entryList(QDir::Files), QStringList({QStringLiteral("cards.csv")}))
        << "no file set aside";
}

// The program killed outright, cards still coming: cards.csv holds whole rows only, and every card that the
// program had taken in before.
TEST(CardListKilled, CardsCsvIsCompleteAfterSigkill) {
    // The real program runs as a process of its own, with its data and settings in a temporary
    // directory, so the user's own cards.csv is not touched.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(CODARVINE_SIMREADER_LIB_DIR));
    // The two tags take turns without overlapping (0 to 500, then 600 to 1100) and the script
    // repeats, so that cards are still arriving when the kill comes.
    environment.insert(QStringLiteral("CODARVINE_SIMREADER"),
                       QStringLiteral("reader \"Zorva Reader\";repeat 1200;tag 2 04A1B2C3 at 0 for 500;"
                                      "tag 1 FF80032992A63E30 at 600 for 500"));
    // Socket paths that do not exist keep the program away from the machine's own smart card
    // service and sound server, whose readers could otherwise add cards.
    environment.insert(QStringLiteral("PCSCLITE_CSOCK_NAME"), QStringLiteral("/nonexistent/codarvine/pcscd.comm"));
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/codarvine/pulse"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(CODARVINE_RFID_BINARY), {});
    ASSERT_TRUE(program.waitForStarted());

    const QString cards = home.filePath(QStringLiteral("data/Codarvine RFID/cards.csv"));
    // Four line ends mean the header and three cards. The result is only stored here and asserted
    // after the kill, so that a timeout does not leave the program running.
    const bool read = QTest::qWaitFor([&] { return ReadAll(cards).count('\n') >= 4; }, 30000);
    ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
    // Once the process has ended nothing writes to the file any more, so what is read below is its
    // final state.
    program.waitForFinished();
    ASSERT_TRUE(read) << ReadAll(cards).toStdString() << program.readAllStandardError().toStdString();

    // Read afresh, since more rows may have been added between the last poll and the kill.
    const QByteArray kept = ReadAll(cards);
    ASSERT_TRUE(kept.endsWith("\r\n")) << kept.toStdString();
    // The final line end is taken off first; with it, split would yield an empty last element that
    // fails the checks below. The other lines keep their \r, which does not disturb startsWith or
    // contains.
    const QList<QByteArray> lines = kept.left(kept.size() - 2).split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("reader,time,Dane,Hex,"));
    for (const QByteArray& line : lines.mid(1)) {
        EXPECT_TRUE(line.startsWith("Zorva Reader,")) << line.toStdString();
        // The commas on both sides make this a match of a whole field, so a code cut short or run
        // into its neighbour does not pass.
        EXPECT_TRUE(line.contains(",04A1B2C3,") || line.contains(",FF80032992A63E30,")) << line.toStdString();
    }
}

} // namespace
