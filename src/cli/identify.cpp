// --identify: the value typed into every field of every standard (or the ones chosen), kept where it goes in whole.
#include "cli/convertcli.h"

#include "cli/typedvalue.h"
#include "conversion/standardselection.h"
#include "conversion/typing.h"
#include "outputs/textescapes.h"

#include <algorithm>

namespace codarvine {

std::string Identify(const ChipCatalogue& catalogue, std::string_view value, std::optional<int> entry,
                     std::optional<FieldId> field, OutputFormat format, char separator, bool header, int& matches) {
    struct Match {
        int position;
        std::int32_t chipType;
        FieldId field;
        std::string code;
    };
    std::vector<Match> found;
    FieldModel started;
    StartUp(started, catalogue);
    TypedValueRecorder typed;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (entry && *entry != static_cast<int>(i)) {
            continue;
        }
        FieldModel fresh = started;
        SelectStandard(fresh, catalogue, static_cast<int>(i));
        for (const FieldInfo& f : AllFields()) {
            if (!IsEditBox(f.id) || (field && *field != f.id)) {
                continue;
            }
            FieldModel model = fresh;
            typed.clear();
            // The data field must come out whole too: a short data text is filled out with unknown digits.
            if (EnterValue(model, f.id, PrepareValue(f.id, value), &typed) &&
                DescribeChanges(typed, model, f.id).empty() && model.text(f.id).find('x') == std::string::npos) {
                found.push_back({static_cast<int>(i) + 1, model.FChipType, f.id, model.text(FieldId::EditHex)});
            }
        }
    }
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
        const std::string_view from = Info(m.field).shortName;
        const std::string position = std::to_string(m.position);
        switch (format) {
        case OutputFormat::Text:
            out.append(position.size() < 2 ? 2 - position.size() : 0, ' ').append(position).append("  ");
            out.append(name).append(nameWidth - name.size() + 2, ' ');
            out.append(from).append(from.size() < 8 ? 8 - from.size() : 0, ' ').append("  ");
            out.append(m.code).push_back('\n');
            break;
        case OutputFormat::Json:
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
