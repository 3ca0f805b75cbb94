// Fuzz target: a user at the main window's fields. The input picks a standard and an edit box, then drives a
// sequence of key presses, Enter, whole values, standard changes, pastes, clicks and keyboard-mode switches on the
// field model. After every action the fields must still hold what the rules allow; a violation aborts with the
// actions that led to it.
//
// Input layout: byte 0 the catalogue position, byte 1 the edit box typed into, then actions. A byte below 0xF0
// or above 0xF7 is a key typed into the current box; 0xF0..0xF7 are commands:
//   F0 k          type the byte k (any value, so F0..F7 and Enter can be typed too)
//   F1 n bytes    enter a whole value into the current box: clear, type n % 40 bytes, Enter
//   F2 p          choose catalogue position p % 43
//   F3 f n bytes  paste n % 48 bytes into edit box f % 21 (the edit box does not filter a paste)
//   F4 f          click field f % 25 (edit box or panel)
//   F5 b          keyboard mode on (b odd) or off
//   F6 f          go on typing in edit box f % 21
//   F7            Backspace at the end of the current box
#include "conversion/chipcatalogue.h"
#include "conversion/codeformats.h"
#include "conversion/fieldmodel.h"
#include "conversion/inputrules.h"
#include "conversion/standardselection.h"
#include "conversion/typing.h"
#include "fieldchecks.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace codarvine;
using namespace codarvine::fuzzing;

namespace {

const ChipCatalogue& Catalogue() {
    static const ChipCatalogue catalogue = BuildChipCatalogue();
    return catalogue;
}

constexpr std::array<FieldId, 21> kEditBoxes = [] {
    std::array<FieldId, 21> boxes{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const auto id = static_cast<FieldId>(i);
        if (id != FieldId::Panel8H8D && id != FieldId::Panel8H8DR && id != FieldId::Panel10H7D &&
            id != FieldId::Panel10H7DR) {
            boxes[n++] = id;
        }
    }
    return boxes;
}();

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_pos >= m_size; }
    std::uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    std::string bytes(std::size_t n) {
        n = std::min(n, m_size - std::min(m_pos, m_size));
        std::string s(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return s;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

Action NextAction(Input& in, FieldId current) {
    const std::uint8_t b = in.byte();
    Action a{Op::Type, current, b, {}};
    switch (b) {
    case 0xF0:
        a.number = in.byte();
        break;
    case 0xF1:
        a.op = Op::Enter;
        a.text = in.bytes(in.byte() % 40U);
        break;
    case 0xF2:
        a.op = Op::Standard;
        a.number = in.byte() % static_cast<int>(Catalogue().size());
        break;
    case 0xF3:
        a.op = Op::Paste;
        a.field = kEditBoxes[in.byte() % kEditBoxes.size()];
        a.text = in.bytes(in.byte() % 48U);
        break;
    case 0xF4:
        a.op = Op::Click;
        a.field = static_cast<FieldId>(in.byte() % kFieldCount);
        break;
    case 0xF5:
        a.op = Op::Mode;
        a.number = in.byte() & 1;
        break;
    case 0xF6:
        a.op = Op::Focus;
        a.field = kEditBoxes[in.byte() % kEditBoxes.size()];
        break;
    case 0xF7:
        a.op = Op::Backspace;
        break;
    default:
        break;
    }
    return a;
}

struct Outcome {
    bool inserted = false; // TypeKey put the character in
    bool read = false;     // EnterValue read the value
};

// Carries the action out as the window would, noting in `own` what the user changed.
Outcome Perform(const Run& run, FieldModel& model, Ownership& own, const Action& a) {
    Outcome out;
    const std::size_t i = Index(a.field);
    switch (a.op) {
    case Op::Type:
        out.inserted = TypeKey(model, a.field, static_cast<char32_t>(a.number));
        own.edited[i] = own.edited[i] || out.inserted;
        break;
    case Op::Enter:
        own.edited[i] = true; // cleared and typed: pasted characters are gone
        own.unfiltered[i] = false;
        out.read = EnterValue(model, a.field, a.text);
        if (out.read == (model[a.field].colour == FieldColour::Red)) {
            Fail(run, model, "EnterValue's answer does not match the source's colour");
        }
        break;
    case Op::Standard:
        SelectStandard(model, Catalogue(), a.number);
        if (model.standardIndex != a.number) {
            Fail(run, model, "the chosen position is not the list's selection");
        }
        break;
    case Op::Paste:
        own.edited[i] = true;
        own.unfiltered[i] = true;
        if (IsHexKind(a.field) && (!AllOf(a.text, IsCodeChar) || a.text.size() > 32)) {
            own.codeFromPaste = true;
        }
        WriteFieldText(model, a.field, a.text);
        break;
    case Op::Click:
        if (IsEditBox(a.field)) {
            EditClick(model, a.field);
        } else {
            PanelClick(model, a.field);
        }
        break;
    case Op::Mode:
        SwitchKeyboardMode(model, a.number != 0);
        break;
    case Op::Focus:
        break;
    case Op::Backspace:
        TypeKey(model, a.field, 8); // the filter sees Backspace; the box itself removes the last character
        if (!model.text(a.field).empty()) {
            own.edited[i] = true;
            std::string shorter = model.text(a.field);
            shorter.pop_back();
            WriteFieldText(model, a.field, std::move(shorter));
        }
        break;
    }
    return out;
}

// The fields the program wrote during the action. Before it every hint was replaced by kUnwritten; FillField
// writes a field's hint with its text, and no rule reads a hint, so the mark tells. The other hints go back.
std::array<bool, kFieldCount> WrittenFields(FieldModel& model, std::array<std::string, kFieldCount>& hints,
                                            const Action& a) {
    std::array<bool, kFieldCount> now{};
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        now[i] = model.fields[i].hint != kUnwritten;
        if (!now[i]) {
            model.fields[i].hint.swap(hints[i]);
        }
    }
    if (a.op == Op::Standard) {
        now[Index(FieldId::EditHex)] = now[Index(FieldId::EditHexR)] = true; // ApplyStandard writes them directly
    }
    if (now[Index(FieldId::Panel8H8D)]) { // only RefreshFields writes the panels
        // FillDataField writes EditDane when the code gives data; the EM4100 standards empty it first.
        const bool em4100 = a.op == Op::Standard && model[FieldId::EditHex].maxLength == 10;
        now[Index(FieldId::EditDane)] = em4100 || DataFromCode(model.FChipType, model.FCodeHex).has_value();
    }
    return now;
}

// The model fresh from start-up with the standard at each catalogue position chosen, prepared once: every run
// starts from a copy, and the checks of the start itself ran when it was prepared.
const FieldModel& Prepared(const Run& run) {
    static std::vector<std::optional<FieldModel>> prepared(Catalogue().size());
    std::optional<FieldModel>& model = prepared[static_cast<std::size_t>(run.position)];
    if (!model) {
        model.emplace();
        StartUp(*model, Catalogue());
        SelectStandard(*model, Catalogue(), run.position);
        std::array<bool, kFieldCount> everything{};
        everything.fill(true);
        Checked checked;
        CheckModel(run, *model, Ownership{}, everything, checked);
    }
    return *model;
}

} // namespace

namespace codarvine::fuzzing {

std::vector<Action> StartedActions(const Run& run) {
    Input in(run.data, run.size);
    in.byte();
    in.byte();
    std::vector<Action> actions;
    FieldId current = run.start;
    while (!in.empty() && actions.size() < run.started) {
        actions.push_back(NextAction(in, current));
        if (actions.back().op == Op::Focus) {
            current = actions.back().field;
        }
    }
    return actions;
}

} // namespace codarvine::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return -1; // not kept in the corpus
    }
    Input in(data, size);
    Run run;
    run.catalogue = &Catalogue();
    run.data = data;
    run.size = size;
    run.position = in.byte() % static_cast<int>(Catalogue().size());
    run.start = kEditBoxes[in.byte() % kEditBoxes.size()];

    // Storage kept from one run to the next: the copies below reuse it instead of allocating anew.
    static FieldModel model;
    static Checked checked;
    static std::array<std::string, kFieldCount> hints;
    static std::string before;
    static std::string cleanChecked; // the FCodeHex that codeClean was worked out for
    model = Prepared(run);
    bool codeClean = AllOf(model.FCodeHex, IsCodeChar) && AllOf(model.FCodeHexR, IsCodeChar);
    cleanChecked.assign(model.FCodeHex);
    Ownership own;
    checked.valid.fill(false);

    FieldId current = run.start;
    while (!in.empty()) {
        const Action a = NextAction(in, current);
        ++run.started;
        if (a.op == Op::Focus) {
            current = a.field;
        }

        // Swapped rather than moved, so that both sides keep their storage.
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            hints[i].swap(model.fields[i].hint);
            model.fields[i].hint.assign(kUnwritten);
        }
        before.assign(model.text(a.field));
        const Outcome outcome = Perform(run, model, own, a);
        const std::array<bool, kFieldCount> now = WrittenFields(model, hints, a);

        if (outcome.read && !now[Index(a.field)]) {
            Fail(run, model, "EnterValue read the value but did not rewrite the source");
        }
        if (a.op == Op::Type && !now[Index(a.field)]) {
            CheckTypedKey(run, model, a.field, before, static_cast<char32_t>(a.number), outcome.inserted);
        }
        // The code texts change only when the program recalculates or applies a standard: read them again then.
        if (model.FCodeHex != cleanChecked) {
            cleanChecked.assign(model.FCodeHex);
            codeClean = AllOf(model.FCodeHex, IsCodeChar) && AllOf(model.FCodeHexR, IsCodeChar);
        }
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            if (now[i]) {
                own.edited[i] = false;
                own.unfiltered[i] = IsHexKind(static_cast<FieldId>(i)) && !codeClean;
            }
        }
        CheckModel(run, model, own, now, checked);

        // A box that the action made the program read (Enter, or a key or paste that filled it) now shows the
        // program's own text for its value, and reading it once more must show the same in every field. Not so for an
        // EM4100 frame of a code with unknown digits: a frame digit that holds one unknown bit is "x" as a whole, so
        // the known bits beside it in that digit (a neighbouring row's bits or parity) are lost and the frame reads
        // back with fewer known digits. Nor for a pasted code: blanks and control characters that end up at an end of
        // the shown code are trimmed when it is read again.
        const bool readBox = a.op == Op::Type || a.op == Op::Enter || a.op == Op::Paste || a.op == Op::Backspace;
        const bool lossyFrame = a.field == FieldId::EditDane && model[FieldId::EditHex].maxLength == 10 &&
                                model.text(FieldId::EditHex).find('x') != std::string::npos;
        if (readBox && now[Index(a.field)] && !lossyFrame && codeClean && model[a.field].colour != FieldColour::Red) {
            CheckRecalculatedAgain(run, model, a.field);
        }
    }
    return 0;
}
