// A value typed key by key as the converter and the tests type it (EnterValue, TypeKey) leaves the model exactly as
// the window leaves it, whose change rules know nothing of how a text changed: what the typing knows only saves work.
#include "conversion/typing.h"

#include "conversion/inputrules.h"
#include "conversion/readerintake.h"
#include "windowfixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace codarvine {
namespace {

// The window's way with one key: the key filter, the box's own insertion where it has room, then the change rule.
void TypeAsTheWindow(FieldModel& model, FieldId field, char32_t key) {
    const char32_t accepted = KeyPress(model, field, key);
    if (accepted == kDroppedKey || accepted < 32 || accepted > 126) {
        return;
    }
    FieldState& f = model[field];
    if (!FewerCharactersThan(f.text, f.maxLength)) {
        return;
    }
    f.text.push_back(static_cast<char>(accepted));
    TextChanged(model, field);
}

void ExpectSameModel(const FieldModel& typed, const FieldModel& window) {
    for (const FieldInfo& info : AllFields()) {
        SCOPED_TRACE(NameOf(info.id));
        const FieldState& a = typed[info.id];
        const FieldState& b = window[info.id];
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.hint, b.hint);
        EXPECT_EQ(a.colour, b.colour);
        EXPECT_EQ(a.maxLength, b.maxLength);
        EXPECT_EQ(a.problem, b.problem);
        EXPECT_EQ(a.stale, b.stale);
    }
    EXPECT_EQ(typed.FCodeHex, window.FCodeHex);
    EXPECT_EQ(typed.FCodeHexR, window.FCodeHexR);
    EXPECT_EQ(typed.FRawReaderData, window.FRawReaderData);
    EXPECT_EQ(typed.saveEnabled, window.saveEnabled);
}

// Types each key the typing reports into a second model the window's way and compares the two after every key.
class WindowInStep : public TypingObserver {
public:
    WindowInStep(FieldModel& typed, FieldModel& window, FieldId field)
        : m_typed(typed), m_window(window), m_field(field) {}
    void key(char32_t typed, char32_t /*inserted*/, KeyOutcome outcome) override {
        if (outcome != KeyOutcome::Skipped) {
            TypeAsTheWindow(m_window, m_field, typed);
        }
        ExpectSameModel(m_typed, m_window);
    }
    // Keys taken in one step are compared once they are all in.
    void keysInserted(std::string_view typed, std::string_view inserted) override {
        EXPECT_EQ(typed.size(), inserted.size());
        for (char c : typed) {
            TypeAsTheWindow(m_window, m_field, static_cast<unsigned char>(c));
        }
        ExpectSameModel(m_typed, m_window);
    }

private:
    FieldModel& m_typed;
    FieldModel& m_window;
    FieldId m_field;
};

using TypingAsTheWindow = WindowTest;

// Every edit box of several standards, values that fill a box, fall short of it, overflow it, hold characters its
// filter drops, or cannot be read; typed into a window that shows nothing yet, into one that shows a code with
// unknown digits (so that some boxes are empty while the others show numbers a hand edit marks stale) and into one
// that shows a tag just read (whose raw data the first key ends). The two models are compared after every key (or
// keys taken in one step) and after Enter.
TEST_F(TypingAsTheWindow, EnterValueLeavesTheModelAsTheWindowsKeysAndEnterDo) {
    const char* const standards[] = {"Unique 125 kHz (EM4100)", "Mifare 4B", "Mifare 7B", "Dallas 8B 64B", "8B"};
    const char* const values[] = {
        "0012345678",
        "12",
        "abcdef0123",
        "12x4",
        "1 2 3",
        "123,45678",
        "70000,7",
        "9999999999999999999999",
        "FF80032992A6xE30",
        "0123456789ABCDEF0123456789ABCDEF00",
        "\t12\u00ff3", // a control character dropped, a letter outside ASCII dropped whole
        "x",
        "12g4",                // a run of code digits, a key the filter drops, then keys one at a time
        "abcdef0123456789zz7", // a run that fills a short box, then keys it has no room for
        " 0012345678",         // a leading blank: no run, every key on its own
    };
    for (const char* standard : standards) {
        for (const char* const shown : {"nothing shown", "a code typed", "a tag read"}) {
            for (const FieldInfo& info : AllFields()) {
                if (!IsEditBox(info.id)) {
                    continue;
                }
                for (const char* value : values) {
                    SCOPED_TRACE(::testing::Message()
                                 << standard << ", " << shown << ", " << NameOf(info.id) << ", \"" << value << "\"");
                    StartUp(model, catalogue);
                    Choose(standard);
                    if (std::string_view(shown) == "a code typed") {
                        EnterValue(model, FieldId::EditHex, "00123x5678xx1234");
                    } else if (std::string_view(shown) == "a tag read") {
                        // The reader's raw data stands until a key is typed.
                        ASSERT_TRUE(
                            TakeInReaderTag(model, catalogue, 1, {0xFF, 0x80, 0x03, 0x29, 0x92, 0xA6, 0x3E, 0x30}));
                        EndReaderIntake(model);
                    }
                    FieldModel window = model;
                    WriteFieldText(window, info.id, std::string());
                    WindowInStep inStep(model, window, info.id);
                    EnterValue(model, info.id, value, &inStep);
                    KeyPress(window, info.id, kEnterKey);
                    ExpectSameModel(model, window);
                }
            }
        }
    }
}

// A key typed after a blank at the end of the text (put there whole, by a paste) brings the blank inside the text,
// which then cannot be read; blanks in front stay outside it.
TEST_F(TypingAsTheWindow, AKeyAfterABlankMakesTheTextUnreadable) {
    struct Row {
        const char* before;
        TextProblem::Kind after; // once "3" is typed
    };
    const Row rows[] = {
        {"12 ", TextProblem::Kind::Unreadable}, {"12\t", TextProblem::Kind::Unreadable},
        {" 12", TextProblem::Kind::None},       {"1 2", TextProblem::Kind::Unreadable},
        {"12", TextProblem::Kind::None},        {"", TextProblem::Kind::None},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "\"" << row.before << "\"");
        StartUp(model, catalogue);
        WriteFieldText(model, FieldId::EditHex, row.before);
        FieldModel window = model;
        EXPECT_TRUE(TypeKey(model, FieldId::EditHex, '3'));
        TypeAsTheWindow(window, FieldId::EditHex, '3');
        EXPECT_EQ(model[FieldId::EditHex].problem.kind, row.after);
        ExpectSameModel(model, window);
    }
}

// The converter puts its model back before every value by assigning the model it started from over the used one:
// every field comes back whole, the fields a fresh model leaves empty as well as those it shows text in.
TEST_F(TypingAsTheWindow, AUsedModelAssignedFromAFreshOneIsTheFreshOneAgain) {
    const char* const values[] = {"0012345678", "12x4", "g"};
    for (const char* value : values) {
        SCOPED_TRACE(::testing::Message() << "\"" << value << "\"");
        StartUp(model, catalogue);
        const FieldModel fresh = model;
        EnterValue(model, FieldId::EditHex, "00123x5678xx1234");
        EnterValue(model, FieldId::Edit8H10D, value);
        for (FieldState& f : model.fields) {
            f.colour = FieldColour::Red;
            f.maxLength += 1;
            f.problem = TextProblem{TextProblem::Kind::TooLong, U'x', 3};
            f.stale = !f.stale;
            f.hint.append("h");
        }
        model = fresh;
        ExpectSameModel(model, fresh);
    }
}

} // namespace
} // namespace codarvine
