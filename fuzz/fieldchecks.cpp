/*
 * Holds the model's fields to their rules after an action and, when one is broken, prints the
 * run's actions and the fields, then aborts. CheckModel tests the state the fields share and
 * passes fields that may have changed to CheckField, which picks a rule by the field's kind and by
 * whether the user or the program wrote the text last. CheckTypedKey compares one key's effect
 * with the text from before it, and CheckRecalculatedAgain repeats the conversion on a copy.
 * Failures end in Fail, which does not return, so code after a check may rely on it. Static
 * buffers are kept between calls, so the checks belong to one thread.
 */
#include "fieldchecks.h"

#include "conversion/chipcatalogue.h"
#include "conversion/codeformats.h"
#include "conversion/recalculation.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace codarvine::fuzzing {

// The checks below give the fuzzer no coverage of their own: only the conversion code should guide it.
#if defined(__clang__)
#define CODARVINE_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define CODARVINE_NO_COVERAGE
#endif

namespace {

// Plain comparisons keep bytes above 0x7F out whether char is signed or not.
CODARVINE_NO_COVERAGE bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Quotes and backslashes are escaped along with unprintable bytes, so that the quoted text in a
// report can be read back in only one way: a quote becomes \x22.
std::string Printable(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        // Where char is signed, the byte 0xE9 would be negative and print as FFFFFFE9, which is
        // also too long for buf.
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || b >= 127 || c == '"' || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out.append(buf);
        } else {
            out.push_back(c);
        }
    }
    return out + "\"";
}

// Wiegand text as the program writes it: f digits or f times "x", a comma, 5 digits or "xxxxx", not both unknown.
CODARVINE_NO_COVERAGE bool IsWiegandText(std::string_view s, FieldKind kind) {
    const std::size_t f = kind == FieldKind::Wiegand32 ? 5 : 3;
    // The size is f digits, the comma and 5 card digits: 9 for "123,45678", 11 for Wiegand32.
    // Testing it first keeps s[f] and the two substr calls inside the text.
    if (s.size() != f + 6 || s[f] != ',') {
        return false;
    }
    const std::string_view facility = s.substr(0, f);
    const std::string_view card = s.substr(f + 1);
    const auto unknown = [](std::string_view part) { return AllOf(part, [](char c) { return c == 'x'; }); };
    const bool facilityOk = AllOf(facility, IsDigit) || unknown(facility);
    const bool cardOk = AllOf(card, IsDigit) || unknown(card);
    // Only the shape counts, not the range of the numbers: "xxx,12345" and "123,xxxxx" pass,
    // "xxx,xxxxx" does not.
    return facilityOk && cardOk && !(unknown(facility) && unknown(card));
}

// Text the user has edited gets the looser typing rules, which allow a half-finished value; text
// from the program must be empty or complete. `writtenNow` adds the comparison with the code text
// for the two code fields.
CODARVINE_NO_COVERAGE void CheckField(const Run& run, const FieldModel& model, const Ownership& own, FieldId id,
                                      bool writtenNow) {
    const FieldInfo& info = Info(id);
    const FieldState& f = model[id];
    const std::string& t = f.text;
    const std::size_t i = Index(id);
    const auto fail = [&](const char* rule) {
        Fail(run, model, std::string(info.componentName) + " " + Printable(t) + ": " + rule);
    };
    const auto length = static_cast<int>(t.size());
    const bool filtered = !own.unfiltered[i];

    if (own.edited[i]) {
        if (!filtered) {
            return; // a paste stays as it is until the program writes the field again
        }
        // Typed text, or the program's text with keys typed or deleted at its end: the key filters' characters.
        switch (info.kind) {
        case FieldKind::Data:
        case FieldKind::Code:
            if (!AllOf(t, IsCodeChar) || length > f.maxLength) {
                fail("typed hexadecimal text holds other characters than 0-9 A-F x, or is too long");
            }
            break;
        case FieldKind::Decimal:
            if (!AllOf(t, IsDigit) || length > f.maxLength) {
                fail("typed decimal text holds other characters than digits, or is too long");
            }
            break;
        case FieldKind::Wiegand24:
        case FieldKind::Wiegand32: {
            // "x" comes only from the program's own "xxx,12345" edited after a Backspace; the filter never lets it
            // in (CheckTypedKey checks every key).
            const auto commas = std::count(t.begin(), t.end(), ',');
            const bool chars = AllOf(t, [](char c) { return IsDigit(c) || c == ',' || c == 'x'; });
            // Without a comma one place must stay free for it: if the maximum is 9, "12345678"
            // passes and "123456789" fails, while "123,45678" may fill the box.
            if (!chars || commas > 1 || length > f.maxLength || (commas == 0 && length > f.maxLength - 1)) {
                fail("typed Wiegand text is not digits with at most one comma within the box's length");
            }
            break;
        }
        case FieldKind::Panel:
            fail("a panel was typed into");
        }
        // The rules below demand complete values and would reject a value still being typed.
        return;
    }

    switch (info.kind) {
    case FieldKind::Code: {
        if (!t.empty() && length != f.maxLength) {
            fail("code field is neither empty nor as long as the code");
        }
        // Skipped for a field whose text came from a pasted code, since a paste bypasses the key
        // filter; the length rule above still holds.
        if (filtered && !AllOf(t, IsCodeChar)) {
            fail("code field holds other characters than 0-9 A-F x");
        }
        const std::string& code = id == FieldId::EditHex ? model.FCodeHex : model.FCodeHexR;
        // With a 16-character code and a 10-character field, the comparison starts at position 6.
        // The size test must come first, or the unsigned subtraction would wrap and compare would
        // throw. An empty field passes with any code.
        if (writtenNow && (t.size() > code.size() || code.compare(code.size() - t.size(), t.size(), t) != 0)) {
            fail("code field is not the right end of its code text");
        }
        break;
    }
    case FieldKind::Data:
        if (!t.empty() && length != f.maxLength) {
            fail("EditDane is neither empty nor completed to its maximum length");
        }
        if (filtered && !AllOf(t, IsCodeChar)) {
            fail("EditDane holds other characters than 0-9 A-F x");
        }
        break;
    case FieldKind::Decimal:
    case FieldKind::Panel:
        // The exact length means that smaller numbers need leading zeros. No "x" is accepted here,
        // unlike in the Wiegand fields, so a value that cannot be written in digits has to leave
        // the field empty.
        if (!t.empty() && (length != info.decimalDigits || !AllOf(t, IsDigit))) {
            fail("decimal field is neither empty nor exactly its number of digits");
        }
        break;
    case FieldKind::Wiegand24:
    case FieldKind::Wiegand32:
        if (!t.empty() && !IsWiegandText(t, info.kind)) {
            fail("Wiegand field is neither empty nor facility digits, a comma and 5 card digits");
        }
        break;
    }
}

// The character a box's key filter lets in for `key`, or 0 for none.
CODARVINE_NO_COVERAGE char FilteredKey(FieldId id, const std::string& before, char32_t key) {
    // Used only after a range test on the full key: narrowed first, U+0141 would turn into "A" and
    // pass as a hexadecimal digit.
    const auto ascii = [](char32_t k) { return static_cast<char>(k); };
    switch (Info(id).kind) {
    case FieldKind::Data:
    case FieldKind::Code:
        if (key >= 'a' && key <= 'f') {
            // The letter keeps its distance from the start of the alphabet, so "c" gives "C".
            return ascii(key - 'a' + 'A');
        }
        if (key == 'x' || key == 'X') {
            return 'x';
        }
        return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'F') ? ascii(key) : 0;
    case FieldKind::Decimal:
        return key >= '0' && key <= '9' ? ascii(key) : 0;
    case FieldKind::Wiegand24:
    case FieldKind::Wiegand32:
        // Five separators all stand for the comma, and only the first one gets in: "-" after "123"
        // gives ",", but after "123,4" it gives 0.
        if (key == ' ' || key == ',' || key == '-' || key == '.' || key == '_') {
            return before.find(',') == std::string::npos ? ',' : 0;
        }
        return key >= '0' && key <= '9' ? ascii(key) : 0;
    case FieldKind::Panel:
        break;
    }
    return 0;
}

} // namespace

// Lower-case a-f and upper-case X fail, because FilteredKey and ReadBack turn them into A-F and x
// before the text is compared.
CODARVINE_NO_COVERAGE bool IsCodeChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == 'x';
}

// What a failed recalculation leaves of a box's text: trimmed, and in a hexadecimal box with the digits normalised
// as the key filter would have written them.
static CODARVINE_NO_COVERAGE std::string ReadBack(FieldId id, std::string_view text) {
    std::string out(TrimBlanks(text));
    if (Info(id).kind == FieldKind::Data || Info(id).kind == FieldKind::Code) {
        for (char& c : out) {
            // "b" becomes "B" and "X" becomes "x"; other characters stay, so pasted ones remain
            // visible to the comparison.
            c = c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c == 'X' ? 'x' : c;
        }
    }
    return out;
}

// True for an empty text, so callers that need content must test for it themselves. The plain
// function pointer takes functions and lambdas without captures.
CODARVINE_NO_COVERAGE bool AllOf(std::string_view s, bool (*pred)(char)) {
    for (char c : s) {
        if (!pred(c)) {
            return false;
        }
    }
    return true;
}

bool IsHexKind(FieldId id) {
    const FieldKind k = Info(id).kind;
    return k == FieldKind::Data || k == FieldKind::Code;
}

// The caller must count an action in run.started before performing it, or the action that broke
// the rule would be missing from the list. With a count of 0, as when the start state is checked,
// the list is empty.
[[noreturn]] void Fail(const Run& run, const FieldModel& model, const std::string& what) {
    std::fprintf(stderr, "\nfield rule broken: %s\n", what.c_str());
    std::fprintf(stderr, "standard %d (%s), typing into %s\n", run.position + 1,
                 (*run.catalogue)[static_cast<std::size_t>(run.position)].Name.c_str(),
                 std::string(Info(run.start).componentName).c_str());
    for (const Action& a : StartedActions(run)) {
        // For Standard and Mode the field is just the box being typed into, so their lines leave
        // the name out.
        const std::string name(Info(a.field).componentName);
        switch (a.op) {
        case Op::Type:
            std::fprintf(stderr, "  TypeKey(%s, %d)\n", name.c_str(), a.number);
            break;
        case Op::Enter:
            std::fprintf(stderr, "  EnterValue(%s, %s)\n", name.c_str(), Printable(a.text).c_str());
            break;
        case Op::Standard:
            std::fprintf(stderr, "  SelectStandard(%d)  [position %d]\n", a.number, a.number + 1);
            break;
        case Op::Paste:
            std::fprintf(stderr, "  WriteFieldText(%s, %s)\n", name.c_str(), Printable(a.text).c_str());
            break;
        case Op::Click:
            std::fprintf(stderr, "  EditClick(%s)\n", name.c_str());
            break;
        case Op::Mode:
            std::fprintf(stderr, "  SwitchKeyboardMode(%s)\n", a.number != 0 ? "true" : "false");
            break;
        case Op::Focus:
            std::fprintf(stderr, "  (typing moves to %s)\n", name.c_str());
            break;
        case Op::Backspace:
            std::fprintf(stderr, "  Backspace in %s\n", name.c_str());
            break;
        }
    }
    std::fprintf(stderr, "fields afterwards (FCodeHex %s, FCodeHexR %s, FChipType %d):\n",
                 Printable(model.FCodeHex).c_str(), Printable(model.FCodeHexR).c_str(), model.FChipType);
    for (const FieldInfo& f : AllFields()) {
        std::fprintf(stderr, "  %-12s %-36s max %2d%s\n", std::string(f.componentName).c_str(),
                     Printable(model.text(f.id)).c_str(), model[f.id].maxLength,
                     model[f.id].colour == FieldColour::Red ? " red" : "");
    }
    // An abort is what libFuzzer records as a crash, keeping the input that caused it.
    std::abort();
}

// One key typed into a box that the program did not rewrite afterwards: the text grew by the filtered character,
// or a failed recalculation, started by Enter or by the full box, trimmed it and painted the box red.
CODARVINE_NO_COVERAGE void CheckTypedKey(const Run& run, const FieldModel& model, FieldId id, const std::string& before,
                                         char32_t key, bool inserted) {
    const std::string& t = model.text(id);
    const bool red = model[id].colour == FieldColour::Red;
    const std::string name(Info(id).componentName);
    // A refused key must leave the text alone, but Enter also counts as refused and may start a
    // recalculation that fails. With " ab" pasted into a hexadecimal box, Enter may therefore
    // leave a red "AB".
    if (!inserted) {
        if (t != before && !(red && t == ReadBack(id, before))) {
            Fail(run, model, "a refused key changed " + name);
        }
        return;
    }
    const char c = FilteredKey(id, before, key);
    // The model took the key although the filter, worked out here independently of TypeKey, has no
    // character for it.
    if (c == 0) {
        Fail(run, model, "key " + std::to_string(key) + " was let into " + name);
    }
    // Typing always appends: "12" and the key "c" must give "12C" in a hexadecimal box. Only a red
    // box may show the ReadBack form instead.
    const std::string expected = before + c;
    if (t != expected && !(red && t == ReadBack(id, expected))) {
        // c has no terminator, so it is passed as a view of length 1.
        Fail(run, model,
             "key " + std::to_string(key) + " typed into " + name + " did not append " + Printable({&c, 1}));
    }
}

// `own` must already reflect `now`: a field the program has just written but still marked edited
// would be held to the typing rules only.
CODARVINE_NO_COVERAGE void CheckModel(const Run& run, const FieldModel& model, const Ownership& own,
                                      const std::array<bool, kFieldCount>& now, Checked& checked) {
    // A flag left set here means that a recalculation did not finish its own clean-up.
    if (model.FRecalculating) {
        Fail(run, model, "FRecalculating left set");
    }
    static std::string reversed; // keeps its storage from one check to the next
    // The reversal is worked out afresh from the chip type and compared even after a paste, since
    // it must hold for any code text.
    ReverseCodeInto(model.FChipType, model.FCodeHex, reversed);
    if (model.FCodeHexR != reversed) {
        Fail(run, model, "FCodeHexR is not FCodeHex reversed");
    }
    // A paste can bring any length and any characters into the code texts, so these two rules
    // apply only until the first such paste; the flag then stays set for the rest of the run.
    if (!own.codeFromPaste) {
        const std::size_t n = model.FCodeHex.size();
        if (n != 0 && n != 16 && n != 32) {
            Fail(run, model, "FCodeHex is neither empty nor 16 or 32 characters long");
        }
        if (!AllOf(model.FCodeHex, IsCodeChar)) {
            Fail(run, model, "FCodeHex holds other characters than 0-9 A-F x");
        }
    }
    if (model[FieldId::EditHex].maxLength != model[FieldId::EditHexR].maxLength) {
        Fail(run, model, "EditHex and EditHexR differ in maximum length");
    }
    int highlighted = 0;
    for (const FieldInfo& info : AllFields()) {
        const std::size_t i = Index(info.id);
        const FieldState& f = model.fields[i];
        // A field just written is checked even when its remembered values are equal, because the
        // code text that EditHex and EditHexR are compared with is not among them.
        if (now[i] || !checked.valid[i] || f.maxLength != checked.maxLength[i] ||
            own.edited[i] != checked.own.edited[i] || own.unfiltered[i] != checked.own.unfiltered[i] ||
            f.text != checked.text[i]) {
            CheckField(run, model, own, info.id, now[i]);
            // Reached only when CheckField has passed, so a remembered state is one that kept its
            // rule.
            checked.text[i].assign(f.text);
            checked.maxLength[i] = f.maxLength;
            checked.own.edited[i] = own.edited[i];
            checked.own.unfiltered[i] = own.unfiltered[i];
            checked.valid[i] = true;
        }
        // Tested on every call, outside the condition above, because a colour or the keyboard
        // source can change while the text stays the same.
        if (model[info.id].colour == FieldColour::Highlighted) {
            ++highlighted;
            if (!model.FKeyboardMode || model.FKeyboardSource != info.id) {
                Fail(run, model, std::string(info.componentName) + " highlighted but not the keyboard source");
            }
        }
    }
    if (highlighted > 1) {
        Fail(run, model, "more than one field highlighted");
    }
}

// `source` must show text the program wrote for a value it could read. The caller leaves out red
// boxes and values that lose digits when read back, which would rightly differ.
CODARVINE_NO_COVERAGE void CheckRecalculatedAgain(const Run& run, const FieldModel& model, FieldId source) {
    static FieldModel again; // copied into, so that its texts keep their storage from one check to the next
    again = model;
    // This rewrites the model it is given, so it works on the copy and the run goes on from the
    // state the user would see.
    PoprawZawartosc(again, source);
    for (const FieldInfo& info : AllFields()) {
        // Text and colour are compared; hints and maximum lengths are not.
        if (again.text(info.id) != model.text(info.id) || again[info.id].colour != model[info.id].colour) {
            // The report lists the fields of `again`, after the second reading, so the message
            // itself carries the earlier text.
            Fail(run, again,
                 "Enter once more in " + std::string(Info(source).componentName) + " changed " +
                     std::string(info.componentName) + " from " + Printable(model.text(info.id)));
        }
    }
}

} // namespace codarvine::fuzzing
