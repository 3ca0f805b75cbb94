// The list window's controls: Copy and Ctrl+C take the chosen rows, the headers sort, the row menu copies a row or a
// value and shows the card, a double click or Enter shows it in the main window, and every text follows a language
// switch, also in a list window closed and opened again.
#include "cardlistfixture.h"

#include "gui/language.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>

namespace {

using namespace cardlisttest;
using codarvine::InstallLanguage;
using codarvine::Language;

const QString kEm4100Standard = QStringLiteral("Unique 125 kHz (EM4100)");

class CardListWindowTest : public CardListTest {
protected:
    // Two cards in the list: the Mifare 4B read `mifareReads` times, then a minute later the EM4100 read
    // `em4100Reads` times.
    void openWithCards(int mifareReads, int em4100Reads) {
        openWindow();
        for (int i = 0; i < mifareReads; ++i) {
            emit session->tagRead(kMifare);
        }
        now = now.addSecs(60);
        for (int i = 0; i < em4100Reads; ++i) {
            emit session->tagRead(kEm4100);
        }
    }
    // The clipboard text of the rows shown as `shown` (by the Hex column), header first.
    QString clipboardOf(const QStringList& hexes) {
        QString text = headers().join(QLatin1Char('\t')) + QLatin1Char('\n');
        for (const QString& hex : hexes) {
            for (int r = 0; r < table()->rowCount(); ++r) {
                if (row(r).at(3) == hex) {
                    text += row(r).join(QLatin1Char('\t')) + QLatin1Char('\n');
                }
            }
        }
        return text;
    }
    QStringList hexColumn() {
        QStringList hexes;
        for (int r = 0; r < table()->rowCount(); ++r) {
            hexes << row(r).at(3);
        }
        return hexes;
    }
    void select(const std::vector<int>& rows) {
        view()->clearSelection();
        for (const int r : rows) {
            view()->selectionModel()->select(table()->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    void clickHeader(int column) {
        QHeaderView* header = view()->horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    QPoint cellCentre(int r, int column) { return view()->visualRect(table()->index(r, column)).center(); }
    // The row menu as a right click on the cell opens it.
    QMenu* rowMenu(int r, int column) {
        const QPoint at = cellCentre(r, column);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view()->viewport(), &event);
        auto* menu = listWindow()->findChild<QMenu*>(QStringLiteral("MenuWiersz"));
        EXPECT_NE(menu, nullptr);
        EXPECT_TRUE(menu != nullptr && menu->isVisible());
        return menu;
    }
    void triggerInMenu(QMenu* menu, const char* action) {
        QAction* chosen = menu->findChild<QAction*>(QString::fromLatin1(action));
        if (!chosen) {
            chosen = listWindow()->findChild<QAction*>(QString::fromLatin1(action));
        }
        ASSERT_NE(chosen, nullptr) << action;
        ASSERT_TRUE(menu->actions().contains(chosen)) << action;
        chosen->trigger();
        menu->close();
    }
    QString standardShown() const {
        return window->findChild<QComboBox*>(QStringLiteral("ComboBoxStandard"))->currentText();
    }
};

TEST_F(CardListWindowTest, CopyAndCtrlCTakeTheSelectedRowsOrAllWhenNoneIsSelected) {
    openWithCards(1, 1);
    ASSERT_EQ(hexColumn(), QStringList({QStringLiteral("04A1B2C3"), QStringLiteral("0012345678")}));
    struct Case {
        const char* name;
        std::vector<int> selected;
        QStringList copied;
    };
    const Case cases[] = {
        {"none selected", {}, {QStringLiteral("04A1B2C3"), QStringLiteral("0012345678")}},
        {"the second", {1}, {QStringLiteral("0012345678")}},
        {"both", {1, 0}, {QStringLiteral("04A1B2C3"), QStringLiteral("0012345678")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.selected);
        QApplication::clipboard()->clear();
        click("ButtonKopiuj");
        EXPECT_EQ(QApplication::clipboard()->text(), clipboardOf(c.copied)) << "Copy";

        QApplication::clipboard()->clear();
        view()->setCurrentIndex(table()->index(0, 4)); // a single cell is current, the rows stay chosen
        select(c.selected);
        view()->setFocus();
        QTest::keySequence(view(), QKeySequence::Copy);
        EXPECT_EQ(QApplication::clipboard()->text(), clipboardOf(c.copied)) << "Ctrl+C";
    }
}

TEST_F(CardListWindowTest, CopyingAnEmptyListLeavesTheClipboardAndSaysSo) {
    openWindow();
    QWidget* list = listWindow();
    auto* note = list->findChild<QLabel*>(QStringLiteral("LabelUwaga"));
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isVisible());
    QApplication::clipboard()->setText(QStringLiteral("what the user had"));
    click("ButtonKopiuj");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("what the user had"));
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), QString::fromUtf8("Lista jest pusta: nic nie skopiowano."));
    view()->setFocus();
    QTest::keySequence(view(), QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("what the user had"));

    emit session->tagRead(kMifare);
    EXPECT_FALSE(note->isVisible()) << "the list is no longer empty";
}

// Sorted by the count as a number (10 after 2), by the standard's name, and back in the order of reading; Copy and
// the export take the order shown.
TEST_F(CardListWindowTest, HeadersSortAndCopyAndExportFollowTheOrderShown) {
    openWithCards(10, 2);
    const QStringList reading = {QStringLiteral("04A1B2C3"), QStringLiteral("0012345678")};
    const QStringList reversed = {reading[1], reading[0]};
    const int count = table()->columnCount() - 1;
    struct Case {
        int column;
        QStringList order;
    };
    const Case clicks[] = {
        {count, reversed},               // 2, 10
        {count, reading},                // 10, 2
        {count, reading},                // the order of reading again
        {2, reading},                    // "Mifare 4B", "Unique 125 kHz (EM4100)"
        {2, reversed},     {0, reading}, // the moment of reading: the same for both, in the order of reading
    };
    for (const Case& c : clicks) {
        SCOPED_TRACE(c.column);
        clickHeader(c.column);
        EXPECT_EQ(hexColumn(), c.order);
    }
    clickHeader(count);
    ASSERT_EQ(hexColumn(), reversed);
    EXPECT_EQ(row(0).last(), QStringLiteral("2"));

    view()->clearSelection();
    click("ButtonKopiuj");
    EXPECT_EQ(QApplication::clipboard()->text(), clipboardOf(reversed));
    const QString path = dataDir.filePath(QStringLiteral("eksport.csv"));
    answerExport = codarvine::CardExport{path, QLatin1Char(';')};
    click("ButtonEksportuj");
    const QStringList lines = QString::fromUtf8(ReadAll(path)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1].section(QLatin1Char(';'), 3, 3), reversed[0]);
    EXPECT_EQ(lines[2].section(QLatin1Char(';'), 3, 3), reversed[1]);

    emit session->tagRead(kEm4100); // 3, still before 10
    emit session->tagRead(codarvine::ReadTag{codarvine::TagSource::Pcsc, kMifare.reader, 2, {0x11, 0x22, 0x33, 0x44}});
    EXPECT_EQ(hexColumn(), QStringList({QStringLiteral("11223344"), reversed[0], reversed[1]}));
}

// The row menu copies the row or the value under the pointer; it and a double click or Enter show the card in the
// main window under its standard, neither typed nor beeped nor listed again, also a card back from cards.csv whose
// fields several standards give.
TEST_F(CardListWindowTest, ARowsCardShowsInTheMainWindowAndItsMenuCopiesTheRowOrAValue) {
    // 0A0B0C0D as a Mifare 4B 4KB.
    const std::string mifare4k =
        std::string(kHeader) + Row("Virtual PCD 00 00", kNowText,
                                   "0A0B0C0Dxxxxxxxxxxxxxxxxxxxxxxxx,0A0B0C0D,0D0C0B0A,00723981,00789258,68496141,"
                                   "18893066,0168496141,0218893066,0168496141,0218893066,8496141,8893066,"
                                   "0000168496141,0000218893066,000000168496141,000000218893066,00000000168496141,"
                                   "00000000218893066,00000000000168496141,00000000000218893066,\"011,03085\","
                                   "\"012,02826\",\"02571,03085\",\"03340,02826\"",
                                   kMifare4kName, "216181A,21416181A");
    ASSERT_TRUE(WriteAll(cardsFile(), QByteArray::fromStdString(mifare4k)));
    openWithCards(1, 1);
    window->findChild<QAction*>(QStringLiteral("ActionWlaczKlaw"))->trigger(); // keyboard mode: no card is typed
    ASSERT_EQ(hexColumn(),
              QStringList({QStringLiteral("0A0B0C0D"), QStringLiteral("04A1B2C3"), QStringLiteral("0012345678")}));
    const QByteArray file = ReadAll(cardsFile());
    const int beepsBefore = beeps;
    const std::size_t keysBefore = typedKeys->size();

    QMenu* menu = rowMenu(2, 4);
    triggerInMenu(menu, "ActionKopiujWartosc");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("0305419896"));
    menu = rowMenu(1, 0);
    triggerInMenu(menu, "ActionKopiujWiersz");
    EXPECT_EQ(QApplication::clipboard()->text(), clipboardOf({QStringLiteral("04A1B2C3")}));

    struct Case {
        const char* how;
        int row;
        QString standard;
        QString hex;
        QString data;
    };
    const Case cases[] = {
        {"double click", 0, QStringLiteral("Mifare 4B 4KB"), QStringLiteral("0A0B0C0D"),
         QStringLiteral("0A0B0C0Dxxxxxxxxxxxxxxxxxxxxxxxx")},
        {"Enter", 2, kEm4100Standard, QStringLiteral("0012345678"), QStringLiteral("FF80032992A63E30")},
        {"menu", 1, QStringLiteral("Mifare 4B"), QStringLiteral("04A1B2C3"),
         QStringLiteral("04A1B2C3xxxxxxxxxxxxxxxxxxxxxxxx")},
        {"Enter after sorting", 0, kEm4100Standard, QStringLiteral("0012345678"), QStringLiteral("FF80032992A63E30")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        window->findChild<QLineEdit*>(QStringLiteral("EditHex"))->clear();
        const std::string how = c.how;
        if (how == "double click") {
            // As the system delivers it: a click, then the second press as a double click.
            QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(c.row, 3));
            QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, cellCentre(c.row, 3));
            QTest::mouseRelease(view()->viewport(), Qt::LeftButton, {}, cellCentre(c.row, 3));
        } else if (how == "menu") {
            triggerInMenu(rowMenu(c.row, 1), "ActionPokazWOknieGlownym");
        } else {
            if (how == "Enter after sorting") {
                clickHeader(3); // by Hex: 0012345678, 04A1B2C3, 0A0B0C0D, the first read last
                view()->setCurrentIndex(table()->index(0, 0));
            } else {
                view()->setCurrentIndex(table()->index(c.row, 0));
            }
            view()->setFocus();
            QTest::keyClick(view(), Qt::Key_Return);
        }
        EXPECT_EQ(standardShown(), c.standard);
        EXPECT_EQ(field("EditHex"), c.hex);
        EXPECT_EQ(field("EditDane"), c.data);
    }
    EXPECT_EQ(beeps, beepsBefore);
    EXPECT_EQ(typedKeys->size(), keysBefore);
    EXPECT_EQ(table()->rowCount(), 3);
    EXPECT_EQ(ReadAll(cardsFile()), file) << "no reading added";
}

// Every text of the list window follows the language chosen in the main window's menu, while it is open and while it
// is closed, and after it is opened again.
TEST_F(CardListWindowTest, TheListWindowFollowsALiveLanguageSwitch) {
    struct BackToPolish {
        ~BackToPolish() { InstallLanguage(*QCoreApplication::instance(), Language::Polish); }
    } backToPolish;
    openWithCards(1, 0);
    QWidget* list = listWindow();
    const auto texts = [&] {
        QStringList shown = {list->windowTitle()};
        for (const char* name : {"ButtonKolumny", "ButtonEksportuj", "ButtonKopiuj", "ButtonWyczysc"}) {
            shown << list->findChild<QAbstractButton*>(QString::fromLatin1(name))->text();
        }
        for (const char* name : {"ActionKopiujWiersz", "ActionKopiujWartosc", "ActionPokazWOknieGlownym"}) {
            shown << list->findChild<QAction*>(QString::fromLatin1(name))->text();
        }
        return shown + headers();
    };
    const QStringList polish = {QString::fromUtf8("Lista odczytów"),
                                QStringLiteral("Kolumny"),
                                QString::fromUtf8("Eksportuj do CSV…"),
                                QStringLiteral("Kopiuj"),
                                QString::fromUtf8("Wyczyść…"),
                                QStringLiteral("Kopiuj wiersz"),
                                QString::fromUtf8("Kopiuj wartość"),
                                QString::fromUtf8("Pokaż w oknie głównym"),
                                QStringLiteral("Czas"),
                                QStringLiteral("Czytnik"),
                                QStringLiteral("Standard"),
                                QStringLiteral("Hex"),
                                QStringLiteral("8H10D"),
                                QStringLiteral("Liczba")};
    const QStringList english = {QStringLiteral("Read cards"),
                                 QStringLiteral("Columns"),
                                 QString::fromUtf8("Export to CSV…"),
                                 QStringLiteral("Copy"),
                                 QString::fromUtf8("Clear…"),
                                 QStringLiteral("Copy row"),
                                 QStringLiteral("Copy value"),
                                 QStringLiteral("Show in the main window"),
                                 QStringLiteral("Time"),
                                 QStringLiteral("Reader"),
                                 QStringLiteral("Standard"),
                                 QStringLiteral("Hex"),
                                 QStringLiteral("8H10D"),
                                 QStringLiteral("Count")};
    ASSERT_EQ(texts(), polish);
    const auto choose = [&](const char* language, const QStringList& expected) {
        window->findChild<QAction*>(QString::fromLatin1(language))->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->windowTitle() == expected.first(); }));
    };

    choose("ActionJezykEnglish", english);
    EXPECT_EQ(texts(), english) << "while open";
    EXPECT_EQ(view()->horizontalHeader()->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Count"));

    list->close();
    choose("ActionJezykPolski", polish);
    list = listWindow();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(texts(), polish) << "switched while closed, opened again";

    list->close();
    list = listWindow();
    choose("ActionJezykEnglish", english);
    EXPECT_EQ(texts(), english) << "closed, opened again, then switched";
    auto* emptyNote = list->findChild<QLabel*>(QStringLiteral("LabelUwaga"));
    EXPECT_FALSE(emptyNote->isVisible());
}

} // namespace
