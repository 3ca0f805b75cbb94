// What the desktop portal keyboard types through a started session: each character as its keysym pressed and
// released in order, only typable characters, and the wedge's codes once the user has allowed the session.
#include "neverrepeating.h"
#include "outputs/keyboardwedge.h"
#include "outputs/platform/portal/portalkeyboard.h"
#include "portalfixture.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace codarvine::test {
namespace {

struct TypingCase {
    std::u32string text;
    EntryEnd end;
    QStringList expected;
};

TEST_F(PortalKeyboardTest, TypesEachCharacterAsItsKeysymPressedAndReleasedThenTheEntryEnd) {
    ASSERT_NO_FATAL_FAILURE(startReady());
    const auto strokes = [](const std::string& ascii, unsigned end) {
        QStringList keys;
        for (const char character : ascii) {
            keys += Stroke(static_cast<unsigned char>(character));
        }
        if (end != 0) {
            keys += Stroke(end);
        }
        return keys;
    };
    const TypingCase cases[] = {
        {U"04A1B2C3", EntryEnd::Enter, strokes("04A1B2C3", 0xff0d)},
        {U"123,45678", EntryEnd::Tab, strokes("123,45678", 0xff09)},
        {U"0012", EntryEnd::Nothing, strokes("0012", 0)},
    };
    QStringList expected;
    for (const TypingCase& row : cases) {
        SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
        keyboard->typeText(row.text, row.end, false);
        expected += row.expected;
        EXPECT_EQ(portal->keys(), expected);
    }
}

TEST(PortalKeysyms, OfTypableCharactersOnly) {
    const struct {
        char32_t character;
        quint32 keysym;
    } cases[] = {
        {U'0', 0x30},
        {U'A', 0x41},
        {U'z', 0x7a},
        {U',', 0x2c},
        {U' ', 0x20},
        {U'é', 0xe9},
        {U'\U0001F600', 0x101f600}, // Latin-1 is itself; beyond any legacy keysym, Unicode's
        {U'\t', 0},
        {U'\r', 0},
        {U'\x7f', 0},
        {0xDC00, 0},
        {0x110000, 0}, // not typable
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(static_cast<unsigned>(row.character));
        EXPECT_EQ(PortalKeyboard::keysymFor(row.character), row.keysym);
    }
    // A Polish letter has some keysym, legacy or Unicode.
    EXPECT_NE(PortalKeyboard::keysymFor(U'ą'), 0u);
}

// The wedge as the window uses it: a code is typed once the user has allowed it, and reported, not typed, before.
TEST_F(PortalKeyboardTest, TheWedgeTypesThroughTheSessionOnlyOnceItIsStarted) {
    portal = std::make_unique<FakePortal>();
    ASSERT_TRUE(portal->running()) << portal->output();
    PortalKeyboard portalKeyboard(QDBusConnection::sessionBus());
    Spies heard(portalKeyboard);
    NeverRepeating window; // each test types distinct texts anyway
    codarvine::KeyboardWedge wedge(&portalKeyboard, window);
    wedge.setEntryEnd(EntryEnd::Enter);
    std::vector<std::pair<std::string, char32_t>> reports;
    wedge.setUntypableReport(
        [&](const std::string& text, char32_t character) { reports.emplace_back(text, character); });

    wedge.TypeText("04A1B2C3");
    ASSERT_EQ(reports.size(), 1u) << "not started yet: the window asks state() why";
    EXPECT_EQ(reports[0], std::make_pair(std::string("04A1B2C3"), U'0'));

    portalKeyboard.start();
    ASSERT_TRUE(WaitForSignals(heard.ready, 1)) << portalKeyboard.problemText().toStdString() << portal->output();
    wedge.TypeText("9");
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(portal->keys(), Stroke(0x39) + Stroke(0xff0d));
}

} // namespace
} // namespace codarvine::test
