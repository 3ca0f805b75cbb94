// The rules every field of the model must still satisfy after any user action, checked by the fuzz target
// fuzz_conversion. A broken rule prints the actions that led to it and every field, then aborts.
#pragma once

#include "conversion/chipcatalogue.h"
#include "conversion/fieldmodel.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine::fuzzing {

// What happened to each field since the program last wrote it, as far as this harness can tell.
struct Ownership {
    std::array<bool, kFieldCount> edited{}; // the user changed the text after the program wrote it
    // The text may hold characters that no key filter has seen: pasted into it, or, for EditDane, EditHex and
    // EditHexR, written from a code text that came from a paste. The recalculation takes a hexadecimal field's text
    // as the code without checking its characters, so a paste into one of them reaches the code texts.
    std::array<bool, kFieldCount> unfiltered{};
    // Some paste into EditDane, EditHex or EditHexR held such characters or was longer than any code text.
    bool codeFromPaste = false;
};

enum class Op : std::uint8_t { Type, Enter, Standard, Paste, Click, Mode, Focus, Backspace };

struct Action {
    Op op;
    FieldId field;
    int number; // key, catalogue position or mode
    std::string text;
};

struct Run {
    const ChipCatalogue* catalogue = nullptr;
    int position = 0;
    FieldId start = FieldId::EditHex;
    // The input and how many of its actions have been started: the actions are read from it again only to report
    // a broken rule, so that a run that breaks none does not keep them.
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t started = 0;
};

// The first run.started actions of the run's input (defined by the fuzz target, which reads the input).
std::vector<Action> StartedActions(const Run& run);

// Never produced by FillField: a hint it writes is empty or ends in "h".
inline constexpr std::string_view kUnwritten = "\x7f unwritten";

bool IsCodeChar(char c); // 0-9, A-F or the placeholder x
bool AllOf(std::string_view s, bool (*pred)(char));
bool IsHexKind(FieldId id); // EditDane, EditHex, EditHexR

[[noreturn]] void Fail(const Run& run, const FieldModel& model, const std::string& what);

// What each field's rule saw when it was last checked: a field whose text, maximum length and ownership are the
// same, and which the program did not write since, passes again without being checked.
struct Checked {
    std::array<std::string, kFieldCount> text;
    std::array<int, kFieldCount> maxLength{};
    Ownership own;
    std::array<bool, kFieldCount> valid{};
};

// Every field against its rule; `writtenNow` tells the fields that the program wrote during the last action.
void CheckModel(const Run& run, const FieldModel& model, const Ownership& own,
                const std::array<bool, kFieldCount>& writtenNow, Checked& checked);

// One key typed into a box that the program did not rewrite afterwards.
void CheckTypedKey(const Run& run, const FieldModel& model, FieldId id, const std::string& before, char32_t key,
                   bool inserted);

// Enter once more in a box that was just read changes no field.
void CheckRecalculatedAgain(const Run& run, const FieldModel& model, FieldId source);

} // namespace codarvine::fuzzing
