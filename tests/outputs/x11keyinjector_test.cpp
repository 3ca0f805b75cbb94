// The X11 injector against a real X server (run under Xvfb by tests/x11/xvfb-run.sh): another X application with
// the keyboard focus receives exactly the texts of the fields a reader fills, whatever the keyboard layout and the
// Caps Lock state, and the keymap is the same after the typing as before.
#include "capslock.h"
#include "conversion/chipcatalogue.h"
#include "conversion/readerintake.h"
#include "conversion/standardselection.h"
#include "neverrepeating.h"
#include "outputs/keyboardwedge.h"
#include "outputs/platform/x11/x11keyinjector.h"
#include "xreceiverprocess.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using codarvine::FieldId;

// What a command prints, and whether it ended well.
std::pair<std::string, bool> RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {out, false};
    }
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        out.append(buffer.data(), got);
    }
    return {out, pclose(pipe) == 0};
}

// The whole keymap of the server as xkbcomp writes it out: keys, types, symbols of every group.
std::string KeymapDump() {
    return RunCommand("xkbcomp -xkb \"$DISPLAY\" - 2>/dev/null").first;
}

using codarvine::test::NeverRepeating;

class X11Keys : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no X server: run through tests/x11/xvfb-run.sh";
        }
        injector = codarvine::MakeX11KeyInjector();
        ASSERT_NE(injector, nullptr) << "the server has XTest";
        receiver = std::make_unique<XReceiverProcess>(CODARVINE_XRECEIVER);
        ASSERT_TRUE(receiver->waitReady());
    }
    void TearDown() override { SetXCapsLock(false); }

    std::unique_ptr<codarvine::KeyInjector> injector;
    std::unique_ptr<XReceiverProcess> receiver;
};

TEST_F(X11Keys, TheReceivingApplicationGetsExactlyTheFieldTexts) {
    codarvine::FieldModel model;
    const codarvine::ChipCatalogue catalogue = codarvine::BuildChipCatalogue();
    codarvine::StartUp(model, catalogue);
    ASSERT_TRUE(codarvine::TakeInReaderTag(model, catalogue, 1, {0xFF, 0x80, 0x03, 0x29, 0x92, 0xA6, 0x3E, 0x30}));
    std::vector<std::string> texts{model.text(FieldId::EditHex), model.text(FieldId::Edit8H10D),
                                   model.text(FieldId::EditWEG24A), "x1F", "0A1B,cd"};
    ASSERT_NE(model.text(FieldId::EditWEG24A).find(','), std::string::npos) << model.text(FieldId::EditWEG24A);

    for (const bool capsLock : {false, true}) {
        SCOPED_TRACE(capsLock ? "Caps Lock on" : "Caps Lock off");
        ASSERT_TRUE(SetXCapsLock(capsLock));
        EXPECT_EQ(injector->capsLockOn(), capsLock);
        NeverRepeating window;
        codarvine::KeyboardWedge wedge(injector.get(), window);
        for (const std::string& text : texts) {
            SCOPED_TRACE(text);
            wedge.TypeText(text);
            // A full stop after each text marks its end: any key typed after the text would show before it.
            wedge.TypeText(".");
            EXPECT_EQ(receiver->takeUntil("."), text + ".");
        }
    }
}

// A French, Czech or German keyboard gives other characters than a US one for the same keys (AZERTY's digit row gives
// "&é\"'(" unshifted); with Russian active and US second, the letters of a hex code are on no key of the active group.
// The receiving application must get the code's exact text all the same, and the keymap must come back untouched.
TEST_F(X11Keys, EveryLayoutReceivesTheExactText) {
    if (!RunCommand("command -v setxkbmap >/dev/null && command -v xkbcomp >/dev/null").second) {
        GTEST_SKIP() << "setxkbmap and xkbcomp (x11-xkb-utils) are needed to switch layouts";
    }
    struct Layout {
        const char* name;
        const char* setxkbmap;
    };
    const Layout layouts[] = {
        {"US", "-layout us"},
        {"French AZERTY", "-layout fr"},
        {"Czech", "-layout cz"},
        {"German", "-layout de"},
        {"Russian active, US second", "-layout ru,us"},
        {"Lithuanian", "-layout lt"},
        {"Belgian", "-layout be"},
    };
    const std::vector<std::string> texts{"04A1B2C3", "0305419896", "123,45678", "x1F", "0A1B,cd", "7856341200"};
    NeverRepeating window;
    codarvine::KeyboardWedge wedge(injector.get(), window);
    wedge.setEntryEnd(codarvine::EntryEnd::Tab);
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        ASSERT_TRUE(RunCommand(std::string("setxkbmap ") + layout.setxkbmap).second);
        const std::string before = KeymapDump();
        ASSERT_FALSE(before.empty());
        for (const bool capsLock : {false, true}) {
            SCOPED_TRACE(capsLock ? "Caps Lock on" : "Caps Lock off");
            ASSERT_TRUE(SetXCapsLock(capsLock));
            for (const std::string& text : texts) {
                SCOPED_TRACE(text);
                wedge.TypeText(text);
                EXPECT_EQ(receiver->takeUntil("\t"), text + "\t");
            }
        }
        ASSERT_TRUE(SetXCapsLock(false));
        EXPECT_EQ(KeymapDump(), before) << "the keymap is put back exactly as it was";
    }
    RunCommand("setxkbmap -layout us");
}

// A layout switched while the program runs is followed at once: no keymap is kept from an earlier text.
TEST_F(X11Keys, ALayoutChangedBetweenTwoCardsIsFollowed) {
    if (!RunCommand("command -v setxkbmap >/dev/null").second) {
        GTEST_SKIP() << "setxkbmap (x11-xkb-utils) is needed to switch layouts";
    }
    NeverRepeating window;
    codarvine::KeyboardWedge wedge(injector.get(), window);
    wedge.setEntryEnd(codarvine::EntryEnd::Enter);
    for (const char* layout : {"us", "fr", "us", "cz"}) {
        SCOPED_TRACE(layout);
        ASSERT_TRUE(RunCommand(std::string("setxkbmap -layout ") + layout).second);
        wedge.TypeText("04A1B2C3");
        EXPECT_EQ(receiver->takeUntil("\r"), "04A1B2C3\r");
    }
    // The group switched with both layouts loaded: Russian first, then US locked as the active group.
    ASSERT_TRUE(RunCommand("setxkbmap -layout ru,us").second);
    for (const char* group : {"1", "0"}) {
        SCOPED_TRACE(std::string("group ") + group);
        ASSERT_TRUE(LockXGroup(std::stoi(group)));
        wedge.TypeText("x1F,0A");
        EXPECT_EQ(receiver->takeUntil("\r"), "x1F,0A\r");
    }
    RunCommand("setxkbmap -layout us");
}

// The entry's end arrives right after the text, once per text, as the character the receiving form sees.
TEST_F(X11Keys, EnterOrTabEndsTheEntryInTheReceivingApplication) {
    struct Case {
        codarvine::EntryEnd end;
        const char* text;
        const char* received;
    };
    const Case cases[] = {
        {codarvine::EntryEnd::Enter, "0012345678", "0012345678\r"},
        {codarvine::EntryEnd::Tab, "x1F", "x1F\t"},
        {codarvine::EntryEnd::Nothing, "123,45678", "123,45678"},
    };
    NeverRepeating window;
    codarvine::KeyboardWedge wedge(injector.get(), window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        wedge.setEntryEnd(c.end);
        wedge.TypeText(c.text);
        wedge.setEntryEnd(codarvine::EntryEnd::Nothing);
        wedge.TypeText(".");
        EXPECT_EQ(receiver->takeUntil("."), std::string(c.received) + ".");
    }
}

} // namespace
