// The main window driven as a user drives it: typing, clicking, choosing standards, switching modes.
#include "mainwindowfixture.h"

#include "gui/fieldbinding.h"
#include "gui/unitpomoc1.h"

#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

namespace {

// Sky blue marks the field chosen in keyboard mode, red a source field that could not be read. The
// tests compare exact RGB values, so a slightly different shade fails them.
const QColor kSkyBlue(166, 202, 240);
const QColor kRed(255, 0, 0);

// Base is the palette role behind the text of a line edit. The panels are labels, whose background
// comes from the Window role, so the tests read theirs directly instead of through this helper.
QColor BaseColour(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}

// Object names looked up at run time, so a renamed field fails a test and not the build. The boxes
// ending in R show the bytes in reverse order: 0012345678 in EditHex is 7856341200 in EditHexR.
const char* const kEditBoxes[] = {"EditDane",    "EditHex",    "EditHexR",    "Edit6H8D",   "Edit6H8DR",   "Edit8H10D",
                                  "Edit8H10DR",  "Edit9H10D",  "Edit9H10DR",  "Edit10H13D", "Edit10H13DR", "Edit12H15D",
                                  "Edit12H15DR", "Edit14H17D", "Edit14H17DR", "Edit16H20D", "Edit16H20DR", "EditWEG24A",
                                  "EditWEG24AR", "EditWEG32A", "EditWEG32AR"};
// These are labels: they show a result and can be clicked, but take no typing.
const char* const kPanels[] = {"Panel8H8D", "Panel8H8DR", "Panel10H7D", "Panel10H7DR"};

// Nothing is typed or chosen here, so the checks pin what construction and the first showing leave
// behind. The length limits follow from the first standard: five code bytes make 10 hex digits,
// the 8-byte frame makes 16, and two five-digit halves with a comma make 11.
TEST_F(MainWindowTest, StartsWithTheFirstStandardAndEverythingEmpty) {
    auto* combo = find<QComboBox>("ComboBoxStandard");
    EXPECT_EQ(combo->count(), 43);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Unique 125 kHz (EM4100)"));
    // Rows count from zero, so this is the 32nd entry. An entry added or lost before it would move
    // it, and with it the indexes that other tests pass to chooseStandard.
    EXPECT_EQ(combo->itemText(31), QStringLiteral("Dallas 8B"));
    EXPECT_EQ(combo->maxVisibleItems(), 20);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->toolTip(), QStringLiteral("Technologia: Zbliżeniowy 125kHz\r\nRozmiar kodu: 8B\r\n"
                                               "Rozmiar pamieci użytkownika: -"));
    EXPECT_EQ(edit("EditHex")->maxLength(), 10);
    EXPECT_EQ(edit("EditHexR")->maxLength(), 10);
    EXPECT_EQ(edit("EditDane")->maxLength(), 16);
    EXPECT_EQ(edit("EditWEG32A")->maxLength(), 11);
    for (const char* name : kEditBoxes) {
        EXPECT_EQ(text(name), QString()) << name;
    }
    for (const char* name : kPanels) {
        EXPECT_EQ(text(name), QString()) << name << ": the design caption is cleared at start-up";
    }
    EXPECT_FALSE(find<QPushButton>("BitBtnZapisz")->isEnabled());
    EXPECT_FALSE(action("MenuItemZapisz")->isEnabled());
    EXPECT_EQ(text("LabelZorvaReaderState"), QStringLiteral("Rozłączony"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Codarvine RFID"));
}

// Sound and keyboard mode have two actions each, and the visible one is the one that leaves the
// current state. At start-up sound is on and keyboard mode off, so the menu offers to switch sound
// off and the keyboard on.
TEST_F(MainWindowTest, ProgramMenuShowsTheSwitchAwayFromEachState) {
    struct Item {
        const char* name;
        const char* caption; // with the letter that Alt opens it with after "&"
        bool visible;
    };
    const Item items[] = {
        {"MenuItemZapisz", "&Zapisz wyniki", true},
        {"MenuItemDzwiekWyl", "Wyłącz &dżwięk", true},
        {"MenuItemDzwiekWl", "Włącz &dżwięk", false},
        {"MenuItemKlawiaturaWylacz", "Wyłącz &klawiaturę", false},
        {"MenuItemKlawiaturaWlacz", "Włącz &klawiaturę", true},
        {"MenuItemWyjscie", "Za&mknij", true},
    };
    // Runs before any switching and again after both pairs went there and back, so a round trip
    // must restore every caption and visibility. The trace names the moment, since both runs fail
    // on the same lines.
    const auto check = [&](const char* when) {
        for (const Item& item : items) {
            SCOPED_TRACE(std::string(when) + ": " + item.name);
            EXPECT_EQ(action(item.name)->text(), QString::fromUtf8(item.caption));
            EXPECT_EQ(action(item.name)->isVisible(), item.visible);
        }
    };
    check("start-up");
    EXPECT_TRUE(window->soundOn());

    action("MenuItemDzwiekWyl")->trigger();
    EXPECT_FALSE(window->soundOn());
    EXPECT_FALSE(action("MenuItemDzwiekWyl")->isVisible());
    EXPECT_TRUE(action("MenuItemDzwiekWl")->isVisible());
    action("MenuItemDzwiekWl")->trigger();
    EXPECT_TRUE(window->soundOn());

    action("MenuItemKlawiaturaWlacz")->trigger();
    EXPECT_TRUE(action("MenuItemKlawiaturaWylacz")->isVisible());
    EXPECT_FALSE(action("MenuItemKlawiaturaWlacz")->isVisible());
    action("MenuItemKlawiaturaWylacz")->trigger();
    check("after switching both back");

    // The language menu, named in both languages, stands between the design's two.
    const QList<QAction*> top = window->menuBar()->actions();
    // Ends the test here if the bar is shorter, because the indexing below would run past its end.
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0]->text(), QStringLiteral("&Program"));
    EXPECT_EQ(top[1]->text(), QString::fromUtf8("&Język / Language"));
    EXPECT_EQ(top[2]->text(), QStringLiteral("Pomo&c"));
    EXPECT_EQ(top[2]->menu(), nullptr) << "Pomoc is a command, not a submenu";
}

// What keyboard mode types after a code: one choice of three in the "Program" menu, nothing as designed.
TEST_F(MainWindowTest, ProgramMenuOffersOneEndOfTheTypedCode) {
    auto* program = window->menuBar()->actions().at(0)->menu();
    ASSERT_NE(program, nullptr);
    QMenu* ends = nullptr;
    QStringList items;
    for (QAction* item : program->actions()) {
        if (item->isVisible()) {
            items << item->text();
        }
        // The submenu is recognised by its object name, so a changed caption fails the caption
        // check below and not this search.
        if (item->menu() != nullptr && item->menu()->objectName() == QStringLiteral("MenuItemPoWpisaniu")) {
            ends = item->menu();
        }
    }
    // Only visible items were collected, so the hidden half of the sound pair and of the keyboard
    // pair must be absent. Comparing whole lists checks the order as well.
    EXPECT_EQ(items, QStringList({QString::fromUtf8("&Otwórz zrzut karty…"), QStringLiteral("&Zapisz wyniki"),
                                  QString::fromUtf8("&Lista odczytów"), QString::fromUtf8("Wyłącz &dżwięk"),
                                  QString::fromUtf8("Włącz &klawiaturę"), QStringLiteral("&Po wpisaniu kodu"),
                                  QString::fromUtf8("Czytnik &szeregowy 125 kHz…"), QStringLiteral("Za&mknij")}));
    ASSERT_NE(ends, nullptr);
    const char* const names[] = {"ActionPoWpisaniuNic", "ActionPoWpisaniuEnter", "ActionPoWpisaniuTab"};
    QStringList captions;
    for (QAction* item : ends->actions()) {
        captions << item->text();
        EXPECT_TRUE(item->isCheckable()) << item->text().toStdString();
    }
    EXPECT_EQ(captions, QStringList({QStringLiteral("&Nic"), QStringLiteral("&Enter"), QStringLiteral("&Tab")}));
    const auto checked = [&] {
        QStringList on;
        for (const char* name : names) {
            if (action(name)->isChecked()) {
                on << QString::fromLatin1(name);
            }
        }
        return on;
    };
    EXPECT_EQ(checked(), QStringList{QStringLiteral("ActionPoWpisaniuNic")});
    // Nic is already chosen, so triggering it first would pass without any change. Starting at Tab
    // makes each step check a new action and clear the previous one, and the last step returns to
    // the start-up choice.
    for (const char* name : {"ActionPoWpisaniuTab", "ActionPoWpisaniuEnter", "ActionPoWpisaniuNic"}) {
        action(name)->trigger();
        EXPECT_EQ(checked(), QStringList{QString::fromLatin1(name)}) << "one at a time";
    }
}

TEST_F(MainWindowTest, TimersHaveTheirIntervalsAndStartStates) {
    struct Timer {
        const char* name;
        int interval;
    };
    for (const Timer& t : {Timer{"TimerUsb", 500}, Timer{"TimerKomunikacja", 1000},
                           Timer{"TimerWykrywanieUrzadzen", 1000}, Timer{"TimerPowtorzenieKarty", 2000}}) {
        // The lookup is asserted before use, so a missing timer is reported by name instead of
        // being followed as a null pointer.
        auto* timer = window->findChild<QTimer*>(QString::fromLatin1(t.name));
        ASSERT_NE(timer, nullptr) << t.name;
        EXPECT_EQ(timer->interval(), t.interval) << t.name;
    }
    EXPECT_FALSE(timer("TimerUsb")->isActive());
    EXPECT_TRUE(timer("TimerKomunikacja")->isActive()) << "fires once after start-up";
    EXPECT_FALSE(timer("TimerPowtorzenieKarty")->isActive());
}

TEST_F(MainWindowTest, WorkedExampleTypedIntoTheCodeFillsEveryField) {
    type("EditHex", QStringLiteral("0012345678"));
    // The 64 bits of the frame are nine ones, then ten hex digits of four bits, each followed by
    // its even parity bit, then four column parity bits and a zero. Digit 1 becomes 00011 and
    // digit 8 becomes 10001; the columns of 0012345678 give 1000.
    EXPECT_EQ(text("EditDane"), QStringLiteral("FF80032992A63E30"));
    EXPECT_EQ(text("EditHexR"), QStringLiteral("7856341200"));
    // 12345678h is 305419896, of which the panel keeps the last eight decimal digits.
    EXPECT_EQ(text("Panel8H8D"), QStringLiteral("05419896"));
    // The last nine hex digits of the reversed code, 856341200h, are 35805991424, and the field
    // keeps the last ten decimal digits.
    EXPECT_EQ(text("Edit9H10DR"), QStringLiteral("5805991424"));
    // The last four bytes of the reversed code split into 5634h = 22068 and 1200h = 4608, each
    // padded to five digits.
    EXPECT_EQ(text("EditWEG32AR"), QStringLiteral("22068,04608"));
    EXPECT_EQ(edit("Edit6H8D")->toolTip(), QStringLiteral("345678h"));
    EXPECT_EQ(find<QLabel>("Panel10H7DR")->toolTip(), QStringLiteral("7856341200h"));
    EXPECT_TRUE(find<QPushButton>("BitBtnZapisz")->isEnabled());
    EXPECT_TRUE(action("MenuItemZapisz")->isEnabled());
    EXPECT_EQ(edit("EditHex")->cursorPosition(), 10) << "the caret stays at the end after the rewrite";
}

// Every change the user makes is shown in the fields once: each showing is a pass over every field's text, hint and
// colours, which is most of what a keystroke costs before the repaint.
TEST_F(MainWindowTest, EachKeystrokeOrClickShowsTheFieldsOnce) {
    // The binding is a child object of the window, so the spy counts the showings of the real
    // window and needs no hook in it.
    auto* binding = window->findChild<codarvine::FieldBinding*>();
    ASSERT_NE(binding, nullptr);
    QSignalSpy shown(binding, &codarvine::FieldBinding::mirrored);
    edit("EditHex")->setFocus();
    QLineEdit* hex = edit("EditHex");
    struct Step {
        const char* what;
        std::function<void()> prepare; // not counted
        std::function<void()> act;
        int shows;
    };
    // The steps build on each other and cannot be reordered: one digit, a refused G, eight more
    // digits that make nine, then the tenth that fills the box and starts a recalculation. That
    // key must still cost one showing, not one for the text and another for the result.
    const Step steps[] = {
        {"a digit", {}, [&] { QTest::keyClick(hex, Qt::Key_0); }, 1},
        {"a refused key", {}, [&] { QTest::keyClick(hex, Qt::Key_G); }, 0},
        {"the digit that fills the box", [&] { QTest::keyClicks(hex, QStringLiteral("01234567")); },
         [&] { QTest::keyClick(hex, Qt::Key_8); }, 1},
        {"Enter", {}, [&] { pressEnter("EditHex"); }, 1},
        {"Backspace", {}, [&] { QTest::keyClick(hex, Qt::Key_Backspace); }, 1},
        {"a click on a field", {}, [&] { QTest::mouseClick(edit("Edit8H10D"), Qt::LeftButton); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.prepare) {
            step.prepare();
        }
        // Emptied after the preparation, so that only the showings caused by act are counted.
        shown.clear();
        step.act();
        EXPECT_EQ(shown.count(), step.shows);
    }
    // 12345678h is 305419896, padded to ten digits. The Backspace step shortened EditHex to nine
    // digits but left this result standing.
    EXPECT_EQ(text("Edit8H10D"), QStringLiteral("0305419896")) << "the box was filled and recalculated";
}

// Hex digits become capitals, while the x that stands for an unknown digit becomes small. In the
// Wiegand boxes the first separator turns into a comma and a later one vanishes: "12 34-5" gives
// 12,345 and "1_2.3" gives 1,23.
TEST_F(MainWindowTest, KeyFiltersAcceptNormaliseOrDrop) {
    chooseStandard(2); // Mifare 4B: 8 digits, so nothing below fills a field
    struct Case {
        const char* field;
        QString keys;
        QString shown;
    };
    const Case cases[] = {
        {"EditHex", QStringLiteral("a1b2"), QStringLiteral("A1B2")},
        {"EditHexR", QStringLiteral("X"), QStringLiteral("x")},
        {"EditDane", QStringLiteral("g -z.fF"), QStringLiteral("FF")},
        {"Edit8H10D", QStringLiteral("1x2a"), QStringLiteral("12")},
        {"EditWEG32A", QStringLiteral("12 34-5"), QStringLiteral("12,345")},
        {"EditWEG24AR", QStringLiteral("1_2.3"), QStringLiteral("1,23")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        type(c.field, c.keys);
        EXPECT_EQ(text(c.field), c.shown);
    }
}

// A full box holds nine characters: three digits, a comma and five digits. Without a typed
// separator the eighth digit already completes the number, so the comma is inserted and the
// recalculation starts. 123 is 7Bh and 45678 is B26Eh, which are the last six hex digits of the
// code.
TEST_F(MainWindowTest, WiegandDigitsWithoutSeparatorRecalculateOneBeforeFull) {
    type("EditWEG24A", QStringLiteral("12345678"));
    EXPECT_EQ(text("EditWEG24A"), QStringLiteral("123,45678"));
    EXPECT_EQ(text("EditHex"), QStringLiteral("02007BB26E"));
    // The recalculation above writes the other fields too, so this box is emptied before a number
    // of its own is typed.
    edit("EditWEG24AR")->clear();
    type("EditWEG24AR", QStringLiteral("123.45678"));
    EXPECT_EQ(text("EditWEG24AR"), QStringLiteral("123,45678"));
    EXPECT_EQ(text("EditHexR"), QStringLiteral("xxxx7BB26E")) << "a reversed number leaves the other digits unknown";
    // The reversal swaps whole bytes, xx xx 7B B2 6E into 6E B2 7B xx xx; the two digits inside a
    // byte keep their order.
    EXPECT_EQ(text("EditHex"), QStringLiteral("6EB27Bxxxx"));
}

// Three digits start nothing by themselves. Enter reads them as the number 123, pads the field to
// its 13 digits and gives 7Bh, after which saving is allowed.
TEST_F(MainWindowTest, EnterRecalculatesAPartlyFilledFieldAndAHandEditDisablesSaving) {
    type("Edit10H13D", QStringLiteral("123"));
    EXPECT_EQ(text("EditHex"), QString()) << "not full yet";
    pressEnter("Edit10H13D");
    EXPECT_EQ(text("Edit10H13D"), QStringLiteral("0000000000123"));
    EXPECT_EQ(text("EditHex"), QStringLiteral("000000007B"));
    EXPECT_TRUE(find<QPushButton>("BitBtnZapisz")->isEnabled());

    // Twelve of thirteen digits remain, so no recalculation runs and the other fields still show
    // the old code. The edited field no longer agrees with them, which is why saving goes off.
    QTest::keyClick(edit("Edit10H13D"), Qt::Key_Backspace);
    EXPECT_EQ(text("Edit10H13D"), QStringLiteral("000000000012"));
    EXPECT_EQ(text("EditHex"), QStringLiteral("000000007B")) << "a shorter field starts nothing";
    EXPECT_FALSE(find<QPushButton>("BitBtnZapisz")->isEnabled());
    EXPECT_FALSE(action("MenuItemZapisz")->isEnabled());
}

// Enter on an empty field asks for a number that is not there. The other texts stay, but the kept
// code is dropped, and that shows only later: the next standard has nothing to redisplay, so
// EditHex becomes empty.
TEST_F(MainWindowTest, UnreadableSourceTurnsRedUntilItIsWrittenAgain) {
    type("EditHex", QStringLiteral("0012345678"));
    edit("Edit8H10D")->clear();
    pressEnter("Edit8H10D");
    EXPECT_EQ(BaseColour(edit("Edit8H10D")), kRed);
    EXPECT_EQ(text("EditHex"), QStringLiteral("0012345678")) << "nothing else changes";
    EXPECT_NE(BaseColour(edit("EditHex")), kRed);

    chooseStandard(2);
    EXPECT_EQ(text("EditHex"), QString()) << "the failed read forgot the code";
    EXPECT_NE(BaseColour(edit("Edit8H10D")), kRed) << "rewritten by the new standard";
}

TEST_F(MainWindowTest, KeyboardModeHighlightsTheClickedField) {
    QTest::mouseClick(edit("EditHex"), Qt::LeftButton);
    EXPECT_NE(BaseColour(edit("EditHex")), kSkyBlue) << "no highlight while keyboard mode is off";

    action("MenuItemKlawiaturaWlacz")->trigger();
    QTest::mouseClick(edit("EditHex"), Qt::LeftButton);
    EXPECT_EQ(BaseColour(edit("EditHex")), kSkyBlue);
    // The highlight moves with the click, so the panel gains it and the box clicked before must
    // lose it.
    QTest::mouseClick(find<QLabel>("Panel8H8D"), Qt::LeftButton);
    EXPECT_EQ(find<QLabel>("Panel8H8D")->palette().color(QPalette::Window), kSkyBlue);
    EXPECT_NE(BaseColour(edit("EditHex")), kSkyBlue);

    // The typing goes into a field other than the chosen one and rewrites both; neither the keys
    // nor the new result may move the highlight.
    type("EditHex", QStringLiteral("0012345678"));
    EXPECT_EQ(find<QLabel>("Panel8H8D")->palette().color(QPalette::Window), kSkyBlue) << "kept over a recalculation";

    // Leaving the mode removes the colour but not the choice behind it, so entering it again needs
    // no click.
    action("MenuItemKlawiaturaWylacz")->trigger();
    EXPECT_NE(find<QLabel>("Panel8H8D")->palette().color(QPalette::Window), kSkyBlue);
    action("MenuItemKlawiaturaWlacz")->trigger();
    EXPECT_EQ(find<QLabel>("Panel8H8D")->palette().color(QPalette::Window), kSkyBlue) << "the same field, no new click";
}

// The kept code is separate from what the fields show. The 4-byte standard shows the last eight
// digits of 0123456789ABCD and reverses just those, giving CDAB8967. Going back brings all 14
// digits, so the shorter view must not overwrite the kept code.
TEST_F(MainWindowTest, ChoosingAStandardRedisplaysTheKeptCode) {
    chooseStandard(3); // Mifare 7B
    type("EditHex", QStringLiteral("0123456789ABCD"));
    chooseStandard(2); // Mifare 4B
    EXPECT_EQ(edit("EditHex")->maxLength(), 8);
    EXPECT_EQ(edit("EditDane")->maxLength(), 32);
    EXPECT_EQ(text("EditHex"), QStringLiteral("6789ABCD"));
    EXPECT_EQ(text("EditHexR"), QStringLiteral("CDAB8967"));
    chooseStandard(3);
    EXPECT_EQ(text("EditHex"), QStringLiteral("0123456789ABCD"));
    EXPECT_EQ(text("EditHexR"), QStringLiteral("CDAB8967452301"));

    // The hint is a list of lines parted by carriage return and line feed, and the remark about
    // this standard must be the last of them.
    chooseStandard(37);
    EXPECT_EQ(find<QComboBox>("ComboBoxStandard")->toolTip().split(QStringLiteral("\r\n")).last(),
              QStringLiteral("Posiada wbudowany zegar RTC"));
    EXPECT_EQ(edit("EditDane")->maxLength(), 16);
}

TEST_F(MainWindowTest, ClosingStopsThePollTimers) {
    // This timer is idle after start-up. Without starting it by hand, the check below would pass
    // even if closing stopped nothing.
    timer("TimerUsb")->start();
    QTest::mouseClick(find<QPushButton>("BitBtnZamknij"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(timer("TimerUsb")->isActive());
    EXPECT_FALSE(timer("TimerKomunikacja")->isActive());
}

TEST_F(MainWindowTest, LogoOpensTheMakersWebSite) {
    QTest::mouseClick(find<QLabel>("ImageLogo"), Qt::LeftButton);
    // The rig records the address instead of starting a browser. The assertion guards the indexing
    // that follows.
    ASSERT_EQ(openedUrls.size(), 1);
    EXPECT_EQ(openedUrls[0].scheme(), QStringLiteral("https"));
    EXPECT_FALSE(openedUrls[0].host().isEmpty());
}

TEST_F(MainWindowTest, AboutWindowIsCreatedAfreshForEachShowing) {
    for (int i = 0; i < 2; ++i) {
        // The rig's showAbout records the pointer and returns at once, so the trigger comes back
        // without anyone closing a window, and the one made for it must already be destroyed when
        // the children are searched.
        action("MenuItemPomoc")->trigger();
        ASSERT_EQ(aboutWindows.size(), i + 1); // the services' showAbout saw it, as the user would
        EXPECT_TRUE(window->findChildren<TFormPomoc*>().isEmpty()) << "gone once closed";
    }
    const QList<TFormPomoc*>& seen = aboutWindows;
    ASSERT_EQ(seen.size(), 2);
    // The windows are gone by now, so the stored pointers are only checked against null and must
    // not be followed. They are not compared with each other, as a new window can get the address
    // of an earlier one.
    EXPECT_NE(seen[0], nullptr);
    EXPECT_NE(seen[1], nullptr);
    EXPECT_TRUE(window->findChildren<TFormPomoc*>().isEmpty()) << "nothing of it remains";
}

} // namespace
