#include "conversion/recalculation.h"

#include "chiptypes/chipgroups.h"
#include "conversion/codeformats.h"

#include <algorithm>
#include <functional>

namespace codarvine {

namespace {

bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

FieldColour ColourFor(const FieldModel& model, FieldId field) {
    return model.FKeyboardMode && model.FKeyboardSource == field ? FieldColour::Highlighted : FieldColour::Default;
}

// The code completed with "x" on the right up to `rightWidth` characters (a short code keeps its typed digits at the
// most significant end), then on the left up to `leftWidth`, into `out`.
void CompleteInto(std::string& out, std::string_view code, std::size_t rightWidth, std::size_t leftWidth) {
    const std::size_t right = std::max(code.size(), rightWidth);
    out.assign(right < leftWidth ? leftWidth - right : 0, 'x');
    out.append(code).append(right - code.size(), 'x');
}

// Whether `text` lies in the storage of `s` (which writing `s` would then change under it).
bool Aliases(std::string_view text, const std::string& s) {
    const std::less_equal<const char*> le;
    return le(s.data(), text.data()) && le(text.data(), s.data() + s.capacity());
}

void FillFromDigits(FieldModel& model, FieldId field, CodeFieldDigits& code) {
    FieldState& f = model[field];
    f.colour = ColourFor(model, field);
    const FieldInfo& info = Info(field);
    switch (info.kind) {
    case FieldKind::Data:
    case FieldKind::Code:
        f.text.assign(code.text.substr(code.text.size() -
                                       std::min(code.text.size(), static_cast<std::size_t>(std::max(f.maxLength, 0)))));
        f.hint.clear();
        break;
    case FieldKind::Decimal:
    case FieldKind::Panel:
        WriteDecimalFieldText(code, info.hexDigits, info.decimalDigits, f.text, model.hintsWritten ? &f.hint : nullptr);
        break;
    case FieldKind::Wiegand24:
    case FieldKind::Wiegand32:
        WriteWiegandFieldText(code, info.kind, f.text, model.hintsWritten ? &f.hint : nullptr);
        break;
    }
}

// The fields that RefreshFields rewrites, each normal field followed by its reversed twin.
constexpr FieldId kDerivedPairs[] = {
    FieldId::Edit6H8D,   FieldId::Panel8H8D,  FieldId::Edit8H10D,  FieldId::Edit9H10D,
    FieldId::Panel10H7D, FieldId::Edit10H13D, FieldId::Edit12H15D, FieldId::Edit14H17D,
    FieldId::Edit16H20D, FieldId::EditWEG24A, FieldId::EditWEG32A,
};

// The hexadecimal key filter's normalisation: upper-case digits, lower-case placeholder.
void NormaliseHexDigits(std::string& text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'f') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c == 'X') {
            c = 'x';
        }
    }
}

} // namespace

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlankOrControl(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

void PoprawZawartosc(FieldModel& model, FieldId source) {
    model.FRecalculating = true;
    model.FCodeHex.clear();
    model.FCodeHexR.clear();
    model.FCodeLength = 0;
    model.FCodeLengthR = 0;
    std::uint64_t reversedValue = 0;
    bool ok = false;

    model.FCodeValue = 0;
    ++model.recalculations;
    FieldState& src = model[source];
    {
        const std::string_view trimmed = TrimBlanks(src.text);
        const auto front = static_cast<std::size_t>(trimmed.data() - src.text.data());
        src.text.erase(front + trimmed.size()).erase(0, front);
    }
    const FieldInfo& info = Info(source);
    if (info.kind == FieldKind::Data || info.kind == FieldKind::Code) {
        NormaliseHexDigits(src.text); // pasted text reads as the same keys typed would
    }

    const bool reversed = info.column == Column::Reversed;
    std::string codeFromData;
    std::string_view code;
    // A character no rule reads (pasted or dropped) is never taken for an unknown digit: the source fails.
    // Nor is a text longer than the field cut to fit: the digits cut off would make it another card's number.
    const bool readable = HoldsOnlyReadableCharacters(info.kind, src.text) &&
                          (src.maxLength <= 0 || FewerCharactersThan(src.text, src.maxLength + 1));
    const FieldKind readAs = readable ? info.kind : FieldKind::Panel;
    switch (readAs) {
    case FieldKind::Data: {
        CodeFromDataResult read = CodeFromData(model.FChipType, src.text);
        if (read.completedData) {
            src.text = std::move(*read.completedData);
        }
        codeFromData = std::move(read.code);
        code = codeFromData;
        model.FCodeLength = WidthsOf(model.FChipType).codeDigits;
        ok = !code.empty();
        break;
    }
    case FieldKind::Code:
        code = src.text; // read before any field is written
        (reversed ? model.FCodeLengthR : model.FCodeLength) = src.maxLength;
        ok = !code.empty();
        break;
    case FieldKind::Wiegand24:
    case FieldKind::Wiegand32:
    case FieldKind::Decimal: {
        const std::optional<std::uint64_t> value = info.kind == FieldKind::Decimal
                                                       ? ParseDecimalField(source, src.text)
                                                       : ParseWiegand(src.text, src.maxLength);
        ok = value.has_value();
        (reversed ? reversedValue : model.FCodeValue) = value.value_or(0);
        (reversed ? model.FCodeLengthR : model.FCodeLength) = info.hexDigits;
        break;
    }
    case FieldKind::Panel:
        break; // a panel is never typed into; an unreadable source reads as nothing
    }

    if (!ok) {
        src.colour = FieldColour::Red;
        model.FRecalculating = false;
        return;
    }

    if (info.kind == FieldKind::Data || info.kind == FieldKind::Code) {
        if (reversed) {
            CompleteInto(model.FCodeHexR, code, static_cast<std::size_t>(model.FCodeLengthR), 32);
            ReverseCodeInto(model.FChipType, model.FCodeHexR, model.FCodeHex);
        } else {
            CompleteInto(model.FCodeHex, code, static_cast<std::size_t>(model.FCodeLength), 32);
            ReverseCodeInto(model.FChipType, model.FCodeHex, model.FCodeHexR);
        }
    } else if (model.FCodeLength > 0) {
        model.FCodeHex = CodeFromValue(model.FChipType, model.FCodeValue, model.FCodeLength, Side::Normal);
        ReverseCodeInto(model.FChipType, model.FCodeHex, model.FCodeHexR);
    } else if (model.FCodeLengthR > 0) {
        model.FCodeHexR = CodeFromValue(model.FChipType, reversedValue, model.FCodeLengthR, Side::Reversed);
        ReverseCodeInto(model.FChipType, model.FCodeHexR, model.FCodeHex);
    }

    FillField(model, FieldId::EditHex, model.FCodeHex);
    FillField(model, FieldId::EditHexR, model.FCodeHexR);
    RefreshFields(model);
    model.FRecalculating = false;
}

void RefreshFields(FieldModel& model) {
    model.FRecalculating = true;
    // Every field of a column takes its digits from the right end of the same code field: read it once.
    CodeFieldDigits normal = ReadCodeFieldDigits(model.text(FieldId::EditHex));
    CodeFieldDigits reversed = ReadCodeFieldDigits(model.text(FieldId::EditHexR));
    for (FieldId field : kDerivedPairs) {
        FillFromDigits(model, field, normal);
        FillFromDigits(model, Twin(field), reversed);
    }
    FillDataField(model, model.FChipType, model.FCodeHex);
    // Every field now shows the same code, written by the program.
    for (FieldState& f : model.fields) {
        f.stale = false;
        f.problem = {};
    }
    model.FRecalculating = false;
}

void FillField(FieldModel& model, FieldId field, std::string_view code) {
    FieldState& f = model[field];
    const FieldKind kind = Info(field).kind;
    if (kind == FieldKind::Data || kind == FieldKind::Code) {
        f.colour = ColourFor(model, field);
        f.text.assign(
            code.substr(code.size() - std::min(code.size(), static_cast<std::size_t>(std::max(f.maxLength, 0)))));
        f.hint.clear();
    } else if (Aliases(code, f.text) || Aliases(code, f.hint)) {
        const std::string copy(code);
        CodeFieldDigits digits = ReadCodeFieldDigits(copy);
        FillFromDigits(model, field, digits);
    } else {
        CodeFieldDigits digits = ReadCodeFieldDigits(code);
        FillFromDigits(model, field, digits);
    }
}

void FillDataField(FieldModel& model, std::int32_t chipType, std::string_view code) {
    FieldState& dane = model[FieldId::EditDane];
    if (model.FRawReaderData) {
        // The reader's own data stays as read; it is shown, so it can be saved.
        model.saveEnabled = !dane.text.empty();
        return;
    }
    dane.colour = ColourFor(model, FieldId::EditDane);
    if (Aliases(code, dane.text)) {
        const std::string copy(code);
        WriteDataFromCode(chipType, copy, dane.text);
    } else {
        WriteDataFromCode(chipType, code, dane.text);
    }
    const auto maxLength = static_cast<std::size_t>(dane.maxLength);
    if (!dane.text.empty() && dane.text.size() < maxLength) {
        dane.text.append(maxLength - dane.text.size(), 'x');
    }
    model.saveEnabled = !dane.text.empty();
}

} // namespace codarvine
