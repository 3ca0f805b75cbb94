// Keyboard mode in the window with the simulated reader: a presented tag types the chosen field's text once, and a
// session where keys cannot be typed says so once and works on.
#include "mainwindowfixture.h"

#include "gui/language.h"
#include "outputs/recordingkeyinjector.h"

#include <algorithm>
#include <cstdlib>

#if defined(CODARVINE_XRECEIVER)
#include "capslock.h"
#include "xreceiverprocess.h"
#endif
#if defined(CODARVINE_WEV_RECEIVER)
#include "outputs/platform/wayland/waylandkeyinjector.h"
#include "wevreceiver.h"

#include <QGuiApplication>
#endif

namespace {

using codarvine::KeyEvent;
using codarvine::RecordingKeyInjector;

// What an application with a US layout receives from the key events: the typed characters.
QString ReceivedText(const std::vector<KeyEvent>& events, bool capsLock) {
    static const std::string unshifted = "1234567890-=[]\\;',./` ";
    static const std::string shifted = "!@#$%^&*()_+{}|:\"<>?~ ";
    static const std::vector<int> keys = {49,  50,  51,  52,  53,  54,  55,  56,  57,  48,  189,
                                          187, 219, 221, 220, 186, 222, 188, 190, 191, 192, 32};
    QString text;
    bool shift = false;
    for (const KeyEvent& e : events) {
        if (e.key == codarvine::vk::Shift) {
            shift = e.down;
            continue;
        }
        if (!e.down) {
            continue;
        }
        if (e.key >= 'A' && e.key <= 'Z') {
            text += QChar(shift != capsLock ? e.key : e.key + ('a' - 'A'));
            continue;
        }
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == e.key) {
                text += QChar(shift ? shifted[i] : unshifted[i]);
            }
        }
    }
    return text;
}

class KeyboardWindowTest : public ::testing::Test, protected WindowRig {
protected:
    void open(const char* script, std::function<std::unique_ptr<codarvine::KeyInjector>()> injector) {
        TForm1Services services = this->services();
        services.keyInjector = std::move(injector);
        openOnScript(script, std::move(services));
    }
    void openRecorded(const char* script) { openOnScript(script); }

    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    void chooseSource(const char* name) {
        QTest::mouseClick(window->findChild<QWidget*>(QString::fromLatin1(name)), Qt::LeftButton);
    }
    QString text(const char* name) const { return window->findChild<QLineEdit*>(QString::fromLatin1(name))->text(); }
    bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 15000); }
    QString typed() const { return ReceivedText(*typedKeys, false); }
};

TEST_F(KeyboardWindowTest, APresentedTagTypesTheChosenFieldAndNothingAfterIt) {
    openRecorded("reader \"Zorva Reader\"\ntag 1 FF80032992A63E30 at 0\n");
    action("MenuItemKlawiaturaWlacz")->trigger();
    chooseSource("Edit8H10D");
    ASSERT_TRUE(waitFor([&] { return !beepTimes.empty(); }));
    EXPECT_EQ(text("Edit8H10D"), QStringLiteral("0305419896"));
    EXPECT_EQ(typed(), QStringLiteral("0305419896"));
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(KeyboardWindowTest, NothingIsTypedWithoutKeyboardModeOrWithoutASource) {
    struct Case {
        const char* name;
        bool keyboardMode;
        bool source;
    };
    for (const Case c : {Case{"keyboard mode off, a field clicked", false, true},
                         Case{"keyboard mode on, no field clicked", true, false}}) {
        SCOPED_TRACE(c.name);
        typedKeys->clear();
        beepTimes.clear();
        openRecorded("reader \"Zorva Reader\"\ntag 2 04A1B2C3 at 0\n");
        if (c.keyboardMode) {
            action("MenuItemKlawiaturaWlacz")->trigger();
        }
        if (c.source) {
            chooseSource("EditHex");
        }
        ASSERT_TRUE(waitFor([&] { return !beepTimes.empty(); }));
        EXPECT_EQ(text("EditHex"), QStringLiteral("04A1B2C3"));
        EXPECT_TRUE(typedKeys->empty()) << typed().toStdString();
    }
}

// A tag taken away and presented again within 2 s is not typed again; another tag is. The texts arrive in order, so
// the second tag's text coming right after the first proves that no repeat came in between.
TEST_F(KeyboardWindowTest, ATagPresentedAgainWithinTwoSecondsIsTypedOnce) {
    openRecorded("reader \"Zorva Reader\"\n"
                 "tag 2 04A1B2C3 at 0 for 1200\n"
                 "tag 2 04A1B2C3 at 1300 for 600\n"
                 "tag 2 11223344 at 2100\n");
    action("MenuItemKlawiaturaWlacz")->trigger();
    chooseSource("EditHex");
    ASSERT_TRUE(waitFor([&] { return beepTimes.size() >= 3; }));
    if (beepTimes[1] - beepTimes[0] >= 1900) {
        GTEST_SKIP() << "the machine took " << beepTimes[1] - beepTimes[0] << " ms between two polls' reads";
    }
    EXPECT_EQ(typed(), QStringLiteral("04A1B2C311223344"));
}

// A way in that says what it is and which characters it cannot type, and keeps what it was asked to type.
class FakeWayIn final : public codarvine::KeyInjector {
public:
    FakeWayIn(codarvine::KeyWayIn way, std::u32string cannot, std::shared_ptr<std::u32string> typedText)
        : m_way(way), m_cannot(std::move(cannot)), m_typed(std::move(typedText)) {}
    bool capsLockOn() override { return false; }
    std::optional<char32_t> untypable(std::u32string_view text) override {
        for (const char32_t c : text) {
            if (m_cannot.find(c) != std::u32string::npos) {
                return c;
            }
        }
        return std::nullopt;
    }
    void typeText(std::u32string_view text, codarvine::EntryEnd, bool) override { *m_typed += text; }
    codarvine::KeyWayIn wayIn() const override { return m_way; }

private:
    codarvine::KeyWayIn m_way;
    std::u32string m_cannot;
    std::shared_ptr<std::u32string> m_typed;
};

// The keyboard entry's hint tells the user which way the codes take once keyboard mode is on, in their language.
TEST_F(KeyboardWindowTest, TheKeyboardEntryNamesTheWayTheCodesTake) {
    struct Case {
        codarvine::KeyWayIn way;
        const char* polish;
        const char* english;
    };
    const Case cases[] = {
        {codarvine::KeyWayIn::XTest, "XTest", "XTest"},
        {codarvine::KeyWayIn::WaylandVirtualKeyboard, "wirtualna klawiatura Waylanda", "Wayland virtual keyboard"},
        {codarvine::KeyWayIn::DesktopPortal, "portal pulpitu", "desktop portal"},
        {codarvine::KeyWayIn::SendInput, "SendInput", "SendInput"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.polish);
        auto typedText = std::make_shared<std::u32string>();
        open("reader \"Zorva Reader\"\n", [&] { return std::make_unique<FakeWayIn>(c.way, U"", typedText); });
        QAction* entry = action("MenuItemKlawiaturaWylacz");
        EXPECT_FALSE(entry->statusTip().contains(QString::fromUtf8(c.polish))) << "no way chosen before keyboard mode";
        action("MenuItemKlawiaturaWlacz")->trigger();
        EXPECT_TRUE(entry->statusTip().contains(QString::fromUtf8(c.polish))) << entry->statusTip().toStdString();
        EXPECT_EQ(entry->toolTip(), entry->statusTip());
        ASSERT_TRUE(codarvine::InstallLanguage(*QCoreApplication::instance(), codarvine::Language::English));
        EXPECT_TRUE(waitFor([&] { return entry->statusTip().contains(QString::fromUtf8(c.english)); }))
            << entry->statusTip().toStdString();
        ASSERT_TRUE(codarvine::InstallLanguage(*QCoreApplication::instance(), codarvine::Language::Polish));
        ASSERT_TRUE(waitFor([&] { return entry->statusTip().contains(QString::fromUtf8(c.polish)); }));
        window.reset();
    }
}

// Half a code in the receiving form would pass for a whole one: a card with a character the way in cannot type is
// not typed at all, and the user is told once which character it was.
TEST_F(KeyboardWindowTest, ACardWithAnUntypableCharacterIsToldOnceAndNotTyped) {
    auto typedText = std::make_shared<std::u32string>();
    open("reader \"Zorva Reader\"\ntag 2 04A1B2C3 at 0 for 1500\ntag 2 11223344 at 1600\n",
         [&] { return std::make_unique<FakeWayIn>(codarvine::KeyWayIn::XTest, U"A", typedText); });
    action("MenuItemKlawiaturaWlacz")->trigger();
    chooseSource("EditHex");
    ASSERT_TRUE(waitFor([&] { return beepTimes.size() >= 2; }));
    EXPECT_EQ(*typedText, U"11223344") << "the first card not at all, the second whole";
    ASSERT_EQ(notices.size(), 1) << notices.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(notices.front().contains(QStringLiteral("04A1B2C3"))) << notices.front().toStdString();
    EXPECT_TRUE(notices.front().contains(QStringLiteral("„A” (U+0041)"))) << notices.front().toStdString();
}

TEST_F(KeyboardWindowTest, ASessionWithoutKeyInjectionSaysSoOnceAndWorksOn) {
    open("reader \"Zorva Reader\"\ntag 2 04A1B2C3 at 0\n", [] { return nullptr; });
    EXPECT_TRUE(notices.isEmpty()) << "nothing said before keyboard mode is wanted";
    action("MenuItemKlawiaturaWlacz")->trigger();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.front().contains(QStringLiteral("klawiatury"))) << notices.front().toStdString();
    EXPECT_TRUE(action("MenuItemKlawiaturaWylacz")->statusTip().contains(QStringLiteral("nie jest dostępne")));
    chooseSource("EditHex");
    action("MenuItemKlawiaturaWylacz")->trigger();
    action("MenuItemKlawiaturaWlacz")->trigger();
    EXPECT_EQ(notices.size(), 1) << "once per run";
    ASSERT_TRUE(waitFor([&] { return !beepTimes.empty(); }));
    EXPECT_EQ(text("EditHex"), QStringLiteral("04A1B2C3"));
    EXPECT_EQ(text("EditHexR"), QStringLiteral("C3B2A104"));
}

// The end chosen in the "Po wpisaniu kodu" menu follows the typed code, once per card like the code itself.
TEST_F(KeyboardWindowTest, TheChosenEndFollowsTheTypedCodeOnce) {
    struct Case {
        const char* choice;
        std::vector<KeyEvent> end;
    };
    const Case cases[] = {
        {"ActionPoWpisaniuNic", {}},
        {"ActionPoWpisaniuEnter", {{codarvine::vk::Return, true}, {codarvine::vk::Return, false}}},
        {"ActionPoWpisaniuTab", {{codarvine::vk::Tab, true}, {codarvine::vk::Tab, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        typedKeys->clear();
        beepTimes.clear();
        openRecorded("reader \"Zorva Reader\"\ntag 1 FF80032992A63E30 at 0\n");
        action(c.choice)->trigger();
        action("MenuItemKlawiaturaWlacz")->trigger();
        chooseSource("Edit8H10D");
        ASSERT_TRUE(waitFor([&] { return !beepTimes.empty(); })); // the code is typed before the beep
        EXPECT_EQ(typed(), QStringLiteral("0305419896"));
        std::vector<KeyEvent> expected(typedKeys->end() - static_cast<std::ptrdiff_t>(c.end.size()), typedKeys->end());
        EXPECT_EQ(expected, c.end);
        const auto ends = std::count_if(typedKeys->begin(), typedKeys->end(), [](const KeyEvent& e) {
            return e.key == codarvine::vk::Return || e.key == codarvine::vk::Tab;
        });
        EXPECT_EQ(static_cast<std::size_t>(ends), c.end.size());
    }
}

// A new window, as at the next start, has the end and the sound as the user left them, but keyboard mode off.
TEST_F(KeyboardWindowTest, TheEndAndTheSoundAreRememberedButKeyboardModeIsNot) {
    openRecorded("reader \"Zorva Reader\"\n");
    EXPECT_TRUE(action("ActionPoWpisaniuNic")->isChecked()) << "as designed: nothing after the code";
    action("ActionPoWpisaniuTab")->trigger();
    action("MenuItemDzwiekWyl")->trigger();
    action("MenuItemKlawiaturaWlacz")->trigger();
    window.reset();

    openRecorded("reader \"Zorva Reader\"\ntag 2 04A1B2C3 at 0\n");
    EXPECT_TRUE(action("ActionPoWpisaniuTab")->isChecked());
    EXPECT_FALSE(action("ActionPoWpisaniuNic")->isChecked());
    EXPECT_FALSE(action("ActionPoWpisaniuEnter")->isChecked());
    EXPECT_FALSE(window->soundOn());
    EXPECT_TRUE(action("MenuItemDzwiekWl")->isVisible());
    EXPECT_FALSE(action("MenuItemDzwiekWyl")->isVisible());
    EXPECT_TRUE(action("MenuItemKlawiaturaWlacz")->isVisible()) << "keyboard mode starts off";
    EXPECT_FALSE(action("MenuItemKlawiaturaWylacz")->isVisible());
    ASSERT_TRUE(waitFor([&] { return text("EditHex") == QStringLiteral("04A1B2C3"); }));
    EXPECT_TRUE(typedKeys->empty()) << "nothing typed before keyboard mode is switched on";
    EXPECT_TRUE(beepTimes.empty()) << "sound stays off";

    action("ActionPoWpisaniuEnter")->trigger();
    action("MenuItemDzwiekWl")->trigger();
    window.reset();
    openRecorded("reader \"Zorva Reader\"\n");
    EXPECT_TRUE(action("ActionPoWpisaniuEnter")->isChecked());
    EXPECT_TRUE(window->soundOn());
}

#if defined(CODARVINE_XRECEIVER)
// The real X11 injector into another X application (run under Xvfb by the gui_keyboard_x11 test): the tag's text
// arrives once, in the case it is shown, whatever the Caps Lock state.
TEST_F(KeyboardWindowTest, UnderXATagIsTypedIntoAnotherApplicationOnce) {
    if (!qEnvironmentVariableIsSet("CODARVINE_TEST_X11")) {
        GTEST_SKIP() << "needs an X server of its own: the gui_keyboard_x11 test runs it under Xvfb";
    }
    for (const bool capsLock : {false, true}) {
        SCOPED_TRACE(capsLock ? "Caps Lock on" : "Caps Lock off");
        ASSERT_TRUE(SetXCapsLock(capsLock));
        XReceiverProcess receiver(CODARVINE_XRECEIVER);
        ASSERT_TRUE(receiver.waitReady());
        beepTimes.clear();
        open("reader \"Zorva Reader\"\n"
             "tag 2 04A1B2C3 at 0 for 1200\n"
             "tag 2 04A1B2C3 at 1300 for 600\n"
             "tag 2 0A0B0C0D at 2100\n",
             {}); // the platform's injector
        action("MenuItemKlawiaturaWlacz")->trigger();
        chooseSource("EditHex");
        ASSERT_TRUE(waitFor([&] {
            receiver.readAvailable();
            return beepTimes.size() >= 3 && receiver.received().ends_with("0A0B0C0D");
        })) << receiver.received();
        EXPECT_TRUE(notices.isEmpty());
        if (beepTimes[1] - beepTimes[0] >= 1900) {
            GTEST_SKIP() << "the machine took " << beepTimes[1] - beepTimes[0] << " ms between two polls' reads";
        }
        EXPECT_EQ(receiver.received(), "04A1B2C30A0B0C0D");
        window.reset();
    }
    SetXCapsLock(false);
}

// Enter after the number, as an access-control program's form takes an entry.
TEST_F(KeyboardWindowTest, UnderXEnterFollowsTheNumberInAnotherApplication) {
    if (!qEnvironmentVariableIsSet("CODARVINE_TEST_X11")) {
        GTEST_SKIP() << "needs an X server of its own: the gui_keyboard_x11 test runs it under Xvfb";
    }
    XReceiverProcess receiver(CODARVINE_XRECEIVER);
    ASSERT_TRUE(receiver.waitReady());
    open("reader \"Zorva Reader\"\ntag 1 FF80032992A63E30 at 0\n", {}); // the platform's injector
    action("ActionPoWpisaniuEnter")->trigger();
    action("MenuItemKlawiaturaWlacz")->trigger();
    EXPECT_TRUE(action("MenuItemKlawiaturaWylacz")->statusTip().contains(QStringLiteral("XTest")));
    chooseSource("Edit8H10D");
    ASSERT_TRUE(waitFor([&] {
        receiver.readAvailable();
        return receiver.received().ends_with("\r");
    })) << receiver.received();
    EXPECT_EQ(receiver.received(), "0305419896\r");
    EXPECT_TRUE(notices.isEmpty());
}

// On a French keyboard the digit row gives "&é\"'(" without Shift: the card's digits must arrive all the same.
TEST_F(KeyboardWindowTest, UnderXAFrenchKeyboardReceivesTheDigits) {
    if (!qEnvironmentVariableIsSet("CODARVINE_TEST_X11")) {
        GTEST_SKIP() << "needs an X server of its own: the gui_keyboard_x11 test runs it under Xvfb";
    }
    if (std::system("setxkbmap -layout fr") != 0) {
        GTEST_SKIP() << "setxkbmap (x11-xkb-utils) is needed to switch layouts";
    }
    XReceiverProcess receiver(CODARVINE_XRECEIVER);
    ASSERT_TRUE(receiver.waitReady());
    open("reader \"Zorva Reader\"\ntag 2 04A1B2C3 at 0\n", {}); // the platform's injector
    action("ActionPoWpisaniuTab")->trigger();
    action("MenuItemKlawiaturaWlacz")->trigger();
    chooseSource("EditHex");
    ASSERT_TRUE(waitFor([&] {
        receiver.readAvailable();
        return receiver.received().ends_with("\t");
    })) << receiver.received();
    EXPECT_EQ(std::system("setxkbmap -layout us"), 0);
    EXPECT_EQ(receiver.received(), "04A1B2C3\t");
    EXPECT_TRUE(notices.isEmpty());
}
#endif

#if defined(CODARVINE_WEV_RECEIVER)
// The window as a native Wayland application in a headless sway (run by the gui_keyboard_wayland test), with the
// platform's injector: the read tag's text and Enter arrive in another Wayland application with the focus, once.
TEST_F(KeyboardWindowTest, UnderWaylandATagIsTypedIntoAnotherApplication) {
    if (!qEnvironmentVariableIsSet("CODARVINE_TEST_WAYLAND")) {
        GTEST_SKIP()
            << "needs a Wayland compositor of its own: the gui_keyboard_wayland test runs it in a headless sway";
    }
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    // The headless seat has no keyboard of its own, as every desktop has: one of ours stands for it, so that the
    // receiving application holds the keyboard before the window's own virtual keyboard joins the seat.
    const std::unique_ptr<codarvine::KeyInjector> seatKeyboard = codarvine::MakeWaylandKeyInjector();
    ASSERT_NE(seatKeyboard, nullptr) << "sway offers virtual keyboards";
    WevReceiver receiver;
    ASSERT_TRUE(receiver.waitFocused());

    open("reader \"Zorva Reader\"\ntag 2 04A1B2C3 at 0\n", {}); // the platform's injector
    // sway gives the new window the focus; the user gives it back to the application that takes the codes.
    // The window shows only while its event loop runs.
    ASSERT_TRUE(waitFor([&] { return receiver.waitUnfocused(std::chrono::milliseconds(0)); }));
    ASSERT_TRUE(receiver.focus());
    ASSERT_TRUE(waitFor([&] { return receiver.waitFocused(std::chrono::milliseconds(0)); }));

    action("ActionPoWpisaniuEnter")->trigger();
    action("MenuItemKlawiaturaWlacz")->trigger();
    chooseSource("EditHex");
    std::string typed;
    ASSERT_TRUE(waitFor([&] {
        typed += receiver.takeTyped();
        return typed.ends_with("\r");
    })) << typed;
    EXPECT_EQ(typed, "04A1B2C3\r");
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(text("EditHex"), QStringLiteral("04A1B2C3"));
}
#endif

} // namespace
