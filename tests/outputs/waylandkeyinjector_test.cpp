// The Wayland virtual keyboard in a real compositor (a headless sway started by tests/wayland/sway-run.sh, with a
// keyboard layout other than US and Caps Lock locked): another Wayland application with the keyboard focus (wev)
// receives exactly the texts, in order, however fast and however often they come.
#include "neverrepeating.h"
#include "outputs/keyboardwedge.h"
#include "outputs/platform/wayland/waylandkeyinjector.h"
#include "wevreceiver.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using codarvine::EntryEnd;
using codarvine::test::NeverRepeating;

class WaylandKeys : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("WAYLAND_DISPLAY") == nullptr || std::getenv("SWAYSOCK") == nullptr) {
            GTEST_SKIP() << "no sway of the test's own: run through tests/wayland/sway-run.sh";
        }
        // Made first: the headless seat has no keyboard until ours joins, and wev takes the focus of a keyboard.
        injector = codarvine::MakeWaylandKeyInjector();
        ASSERT_NE(injector, nullptr) << "sway offers virtual keyboards";
        receiver = std::make_unique<WevReceiver>();
        ASSERT_TRUE(receiver->waitFocused()) << "wev has the keyboard focus";
    }

    std::unique_ptr<codarvine::KeyInjector> injector;
    std::unique_ptr<WevReceiver> receiver;
};

TEST_F(WaylandKeys, TheReceivingApplicationGetsExactlyTheTextsAndTheirEnds) {
    struct Case {
        const char* text;
        EntryEnd end;
        const char* received;
    };
    const Case cases[] = {
        {"04A1B2C3", EntryEnd::Enter, "04A1B2C3\r"},     {"x1F", EntryEnd::Tab, "x1F\t"},
        {"0305419896", EntryEnd::Enter, "0305419896\r"}, {"123,45678", EntryEnd::Tab, "123,45678\t"},
        {"123,45678", EntryEnd::Nothing, "123,45678"},   {"Zażółć €", EntryEnd::Nothing, "Zażółć €"},
    };
    EXPECT_FALSE(injector->capsLockOn()) << "our keyboard's own Caps Lock, not the desktop's";
    NeverRepeating window;
    codarvine::KeyboardWedge wedge(injector.get(), window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        wedge.setEntryEnd(c.end);
        wedge.TypeText(c.text);
        // A full stop after each text marks its end: any key typed after the text would show before it.
        wedge.setEntryEnd(EntryEnd::Nothing);
        wedge.TypeText(".");
        EXPECT_EQ(receiver->takeUntil("."), std::string(c.received) + ".");
    }
}

// The keymap changes with every text; no key may be lost, doubled or overtaken, at the speed of a program's loop.
// Ten codes at a time: a longer burst can outrun a receiving application starved of the processor, and sway drops a
// client that falls that far behind; the keys were delivered, the receiver was gone.
TEST_F(WaylandKeys, CodesTypedBackToBackArriveWholeAndInOrder) {
    std::uint64_t seed = 0x2545F4914F6CDD1DULL;
    for (int batch = 0; batch < 15; ++batch) {
        SCOPED_TRACE(batch);
        std::string expected;
        for (int i = 0; i < 10; ++i) {
            std::u32string code;
            std::string utf8;
            for (int k = 0; k < 20; ++k) {
                seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
                const char digit = "0123456789ABCDEFx,"[(seed >> 33) % 18];
                code.push_back(static_cast<char32_t>(digit));
                utf8.push_back(digit);
            }
            const EntryEnd end = i % 2 == 0 ? EntryEnd::Enter : EntryEnd::Tab;
            ASSERT_EQ(injector->untypable(code), std::nullopt);
            injector->typeText(code, end, false);
            expected += utf8 + (end == EntryEnd::Enter ? "\r" : "\t");
        }
        ASSERT_EQ(receiver->takeUntil(expected.substr(expected.size() - 21)), expected);
    }
    EXPECT_EQ(injector->untypable(U"0"), std::nullopt) << "the compositor still has our keyboard";
}

// The user switches the desktop's layout between two cards: sway gives every keyboard, ours too, the new layout.
TEST_F(WaylandKeys, ALayoutChangedOnTheDesktopDoesNotChangeTheText) {
    for (const char* layout : {"us", "de", "fr"}) {
        SCOPED_TRACE(layout);
        ASSERT_TRUE(Swaymsg(std::string("input * xkb_layout ") + layout));
        injector->typeText(U"04A1,yz", EntryEnd::Enter, false);
        EXPECT_EQ(receiver->takeUntil("\r"), "04A1,yz\r");
    }
}

// A text with a character the keymap cannot carry is not typed at all: half a code would pass for a whole one.
TEST_F(WaylandKeys, ATextWithAnUntypableCharacterIsNotTypedAtAll) {
    NeverRepeating window;
    codarvine::KeyboardWedge wedge(injector.get(), window);
    std::vector<char32_t> reported;
    wedge.setUntypableReport([&](const std::string&, char32_t character) { reported.push_back(character); });
    wedge.TypeText("04\xEF\xB7\x90"
                   "A1"); // U+FDD0, a noncharacter: no keysym stands for it
    wedge.TypeText(".");
    EXPECT_EQ(receiver->takeUntil("."), ".");
    EXPECT_EQ(reported, std::vector<char32_t>{U'\uFDD0'});
}

} // namespace
