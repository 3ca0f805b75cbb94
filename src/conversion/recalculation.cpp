#include "recalculation.h"

#include "chipgroups.h"
#include "codeformats.h"

namespace codarvine {

namespace {

bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

FieldColour ColourFor(const FieldModel& model, FieldId field) {
    return model.FKeyboardMode && model.FKeyboardSource == field ? FieldColour::Highlighted : FieldColour::Default;
}

std::string Completed(std::string code, std::size_t rightWidth, std::size_t leftWidth) {
    if (code.size() < rightWidth) {
        code.append(rightWidth - code.size(), 'x'); // a short code keeps its typed digits at the most significant end
    }
    if (code.size() < leftWidth) {
        code.insert(0, leftWidth - code.size(), 'x');
    }
    return code;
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
    FieldState& src = model[source];
    src.text = std::string(TrimBlanks(src.text));
    const FieldInfo& info = Info(source);
    if (info.kind == FieldKind::Data || info.kind == FieldKind::Code) {
        NormaliseHexDigits(src.text); // pasted text reads as the same keys typed would
    }

    const bool reversed = info.column == Column::Reversed;
    std::string code;
    // A character no rule reads (pasted or dropped) is never taken for an unknown digit: the source fails.
    const FieldKind readAs = HoldsOnlyReadableCharacters(info.kind, src.text) ? info.kind : FieldKind::Panel;
    switch (readAs) {
    case FieldKind::Data: {
        CodeFromDataResult read = CodeFromData(model.FChipType, src.text);
        if (read.completedData) {
            src.text = std::move(*read.completedData);
        }
        code = std::move(read.code);
        model.FCodeLength = WidthsOf(model.FChipType).codeDigits;
        ok = !code.empty();
        break;
    }
    case FieldKind::Code:
        code = src.text;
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
            model.FCodeHexR = Completed(std::move(code), static_cast<std::size_t>(model.FCodeLengthR), 32);
            model.FCodeHex = ReverseCode(model.FChipType, model.FCodeHexR);
        } else {
            model.FCodeHex = Completed(std::move(code), static_cast<std::size_t>(model.FCodeLength), 32);
            model.FCodeHexR = ReverseCode(model.FChipType, model.FCodeHex);
        }
    } else if (model.FCodeLength > 0) {
        model.FCodeHex = CodeFromValue(model.FChipType, model.FCodeValue, model.FCodeLength, Side::Normal);
        model.FCodeHexR = ReverseCode(model.FChipType, model.FCodeHex);
    } else if (model.FCodeLengthR > 0) {
        model.FCodeHexR = CodeFromValue(model.FChipType, reversedValue, model.FCodeLengthR, Side::Reversed);
        model.FCodeHex = ReverseCode(model.FChipType, model.FCodeHexR);
    }

    FillField(model, FieldId::EditHex, model.FCodeHex);
    FillField(model, FieldId::EditHexR, model.FCodeHexR);
    RefreshFields(model);
    model.FRecalculating = false;
}

void RefreshFields(FieldModel& model) {
    model.FRecalculating = true;
    for (FieldId normal : kDerivedPairs) {
        FillField(model, normal, model.text(FieldId::EditHex));
        FillField(model, Twin(normal), model.text(FieldId::EditHexR));
    }
    FillDataField(model, model.FChipType, model.FCodeHex);
    model.FRecalculating = false;
}

void FillField(FieldModel& model, FieldId field, std::string_view code) {
    FieldState& f = model[field];
    f.colour = ColourFor(model, field);
    const FieldInfo& info = Info(field);
    FieldText shown;
    switch (info.kind) {
    case FieldKind::Data:
    case FieldKind::Code:
        shown = CodeFieldText(code, f.maxLength);
        break;
    case FieldKind::Decimal:
    case FieldKind::Panel:
        shown = DecimalFieldText(code, info.hexDigits, info.decimalDigits);
        break;
    case FieldKind::Wiegand24:
    case FieldKind::Wiegand32:
        shown = WiegandFieldText(code, info.kind);
        break;
    }
    f.text = std::move(shown.text);
    f.hint = std::move(shown.hint);
}

void FillDataField(FieldModel& model, std::int32_t chipType, std::string_view code) {
    FieldState& dane = model[FieldId::EditDane];
    if (model.FRawReaderData) {
        // The reader's own data stays as read; it is shown, so it can be saved.
        model.saveEnabled = !dane.text.empty();
        return;
    }
    dane.colour = ColourFor(model, FieldId::EditDane);
    if (std::optional<std::string> data = DataFromCode(chipType, code)) {
        dane.text = std::move(*data);
    }
    const auto maxLength = static_cast<std::size_t>(dane.maxLength);
    if (!dane.text.empty() && dane.text.size() < maxLength) {
        dane.text.append(maxLength - dane.text.size(), 'x');
    }
    model.saveEnabled = !dane.text.empty();
}

} // namespace codarvine
