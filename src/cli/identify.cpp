// --identify: the value typed into every field of every standard (or the ones chosen), and read as each raw Wiegand
// frame, kept where it goes in whole.
#include "cli/convertcli.h"

#include "cli/typedvalue.h"
#include "conversion/standardselection.h"
#include "conversion/typing.h"
#include "outputs/textescapes.h"

#include <algorithm>

namespace codarvine {

namespace {

// A raw frame read as the converter's --from W26 / W34 reads it: whole, both parity bits right.
struct FrameCandidate {
    WiegandWidth width;
    FieldId field; // the Wiegand box its data bits go into
    // The frame's facility and card as text, ready to be typed into `field`.
    std::string pair;
};

// Decoded once, before any standard is tried, since the frame reading depends only on the width
// and the value. A chosen field rules out frames altogether, a chosen frame leaves its own width,
// and with neither set both widths are tried.
std::vector<FrameCandidate> FrameCandidates(std::string_view value, IdentifyAs as) {
    std::vector<FrameCandidate> frames;
    if (as.field) {
        return frames;
    }
    for (const WiegandWidth width : {WiegandWidth::W26, WiegandWidth::W34}) {
        if (as.frame && *as.frame != width) {
            continue;
        }
        if (const WiegandFrameReading frame = DecodeWholeWiegandFrame(width, value); frame.dataBits) {
            frames.push_back({width, width == WiegandWidth::W26 ? FieldId::EditWEG24A : FieldId::EditWEG32A,
                              WiegandPairText(*frame.dataBits)});
        }
    }
    return frames;
}

} // namespace

// Each attempt types into its own copy of a model, so nothing left by one field or standard can
// affect the next. Matches come in catalogue order, and within a standard the fields come before
// the frames. An `entry` outside the catalogue matches nothing.
std::string Identify(const ChipCatalogue& catalogue, std::string_view value, std::optional<int> entry, IdentifyAs as,
                     OutputFormat format, char separator, bool header, int& matches) {
    struct Match {
        int position;
        std::int32_t chipType;
        // Only a view: the name behind it must last until the rows are written.
        std::string_view from;
        std::string code;
    };
    std::vector<Match> found;
    FieldModel started;
    StartUp(started, catalogue);
    TypedValueRecorder typed;
    const std::vector<FrameCandidate> frames = FrameCandidates(value, as);
    // The text typed into `field` goes in whole: no character dropped or cut, no number clamped, no digit unknown.
    const auto takenWhole = [&typed](FieldModel& model, FieldId field, std::string_view text) {
        // The recorder is shared by all attempts; what it kept from the last one would count as
        // changes to this one.
        typed.clear();
        // The data field must come out whole too: a short data text is filled out with unknown digits.
        return EnterValue(model, field, PrepareValue(field, text), &typed) &&
               DescribeChanges(typed, model, field).empty() && model.text(field).find('x') == std::string::npos;
    };
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        // `entry` counts from 0 and the reported position from 1: entry 4 is listed as position 5.
        if (entry && *entry != static_cast<int>(i)) {
            continue;
        }
        FieldModel fresh = started;
        SelectStandard(fresh, catalogue, static_cast<int>(i));
        for (const FieldInfo& f : AllFields()) {
            // A chosen frame skips every field here and leaves the match to the frame loop below.
            if (!IsEditBox(f.id) || as.frame || (as.field && *as.field != f.id)) {
                continue;
            }
            FieldModel model = fresh;
            if (takenWhole(model, f.id, value)) {
                // The code is read from EditHex whichever field was typed into, so the rows can be
                // compared with each other.
                found.push_back({static_cast<int>(i) + 1, model.FChipType, f.shortName, model.text(FieldId::EditHex)});
            }
        }
        for (const FrameCandidate& frame : frames) {
            FieldModel model = fresh;
            if (takenWhole(model, frame.field, frame.pair)) {
                found.push_back({static_cast<int>(i) + 1, model.FChipType, WiegandFrameName(frame.width),
                                 model.text(FieldId::EditHex)});
            }
        }
    }
    // Set, not added to, so the caller's earlier value does not matter. With 0 matches the result
    // is empty, or the header alone in csv.
    matches = static_cast<int>(found.size());

    std::string out;
    std::size_t nameWidth = 0;
    for (const Match& m : found) {
        nameWidth = std::max(nameWidth, catalogue[static_cast<std::size_t>(m.position - 1)].Name.size());
    }
    if (format == OutputFormat::Csv && header) {
        for (std::string_view column : {"position", "standard", "chipType", "from"}) {
            out.append(column).push_back(separator);
        }
        out.append("code\r\n");
    }
    for (const Match& m : found) {
        const std::string& name = catalogue[static_cast<std::size_t>(m.position - 1)].Name;
        const std::string_view from = m.from;
        const std::string position = std::to_string(m.position);
        switch (format) {
        case OutputFormat::Text:
            // Right-aligned to two places: 7 becomes " 7", 12 stays. The size test keeps the
            // unsigned subtraction from wrapping at three digits.
            out.append(position.size() < 2 ? 2 - position.size() : 0, ' ').append(position).append("  ");
            // `nameWidth` is the longest matched name, so the subtraction cannot go below zero and
            // that name still gets two spaces.
            out.append(name).append(nameWidth - name.size() + 2, ' ');
            out.append(from).append(from.size() < 8 ? 8 - from.size() : 0, ' ').append("  ");
            out.append(m.code).push_back('\n');
            break;
        case OutputFormat::Json:
            // Only the standard's name is escaped; `from` and the code go in as they are, so
            // neither may contain a quote or a backslash.
            out.append("{\"position\":").append(position).append(",\"standard\":");
            AppendJsonString(out, name);
            out.append(",\"chipType\":").append(std::to_string(m.chipType)).append(",\"from\":\"");
            out.append(from).append("\",\"code\":\"").append(m.code).append("\"}\n");
            break;
        case OutputFormat::Csv:
            out.append(position).push_back(separator);
            AppendCsvField(out, name, separator);
            out.push_back(separator);
            out.append(std::to_string(m.chipType)).push_back(separator);
            out.append(from).push_back(separator);
            out.append(m.code).append("\r\n");
            break;
        }
    }
    return out;
}

} // namespace codarvine
