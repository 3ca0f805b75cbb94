/*
 * Writes field models as rows of text, JSON or CSV, appended to a string the caller owns. The
 * constructor prepares the JSON keys that do not change, and append() picks the writer for the
 * chosen format. JSON and CSV rows are first measured, then written through a bare pointer into a
 * scratch buffer kept between rows, and at last copied to the output. The buffer, the row count
 * and the cached JSON part are shared state, so one writer must not serve two threads at once.
 */
#include "outputs/rowwriter.h"

#include "conversion/wiegandframe.h"
#include "outputs/reportformat.h"
#include "outputs/textescapes.h"

#include <algorithm>
#include <array>

namespace codarvine {

namespace {

// Where a row is put together in place: a pointer that moves past what is written.
struct LineCursor {
    // Nothing here checks the end of the buffer: the room asked of scratch() must cover all that
    // is put.
    char* to;
    void put(std::string_view s) { to = std::copy(s.begin(), s.end(), to); }
};

// The raw frames after every other column: a reader of the columns by their places finds each where it was.
constexpr WiegandWidth kFrames[] = {WiegandWidth::W26, WiegandWidth::W34};

// A frame as its column shows it, from the normal code as the WEG24A / WEG32A boxes take it: x where the code's
// digits are unknown, empty when none of them is known.
std::string FrameColumn(const FieldModel& model, WiegandWidth width) {
    return WiegandFrameOfCode(width, model.text(FieldId::EditHex));
}

} // namespace

RowWriter::RowWriter(const ChipCatalogue& catalogue, OutputFormat format, std::vector<RowColumn> leading,
                     std::vector<FixedJsonMember> fixedJson, char csvSeparator)
    : m_catalogue(catalogue), m_format(format), m_leading(std::move(leading)), m_fixedJson(std::move(fixedJson)),
      m_csvSeparator(csvSeparator) {
    // The parts of a JSON line that are the same in every row.
    for (std::size_t i = 0; i < m_leading.size(); ++i) {
        // The first key also opens the row's object, and later ones bring the comma before them: a
        // second column named "time" gets ,"time": as its key.
        std::string key = i == 0 ? "{" : ",";
        AppendJsonString(key, m_leading[i].name);
        m_jsonLeadingKey.push_back(key + ":");
    }
    for (const FieldInfo& f : AllFields()) {
        std::string& key = m_jsonFieldKey[Index(f.id)];
        // EditDane gets no comma because it has to come first: appendJson() writes these keys by
        // index, so that field must stay at index 0. Short names go in unescaped and must hold
        // nothing that JSON would need escaped.
        key = f.id == FieldId::EditDane ? "\"" : ",\"";
        key.append(f.shortName).append("\":{\"text\":");
    }
}

// The columns here must keep the order and conditions of appendCsv(), or captions and values drift
// apart. The other formats have no header and give an empty text.
std::string RowWriter::header() const {
    if (m_format != OutputFormat::Csv) {
        return {};
    }
    std::string out;
    for (const RowColumn& column : m_leading) {
        AppendCsvField(out, column.name, m_csvSeparator);
        out.push_back(m_csvSeparator);
    }
    for (const FieldInfo& f : AllFields()) {
        out.append(f.shortName).push_back(m_csvSeparator);
    }
    if (!m_csvStandardColumn.empty()) {
        AppendCsvField(out, m_csvStandardColumn, m_csvSeparator);
        out.push_back(m_csvSeparator);
    }
    if (m_csvFrames) {
        for (const WiegandWidth width : kFrames) {
            out.append(WiegandFrameName(width)).push_back(m_csvSeparator);
        }
    }
    // Every column has put a separator after itself, so the last one is overwritten by the line
    // end: "a;b;" becomes "a;b" with CR LF.
    out.back() = '\r';
    out.push_back('\n');
    return out;
}

// The values are matched to the leading columns by position, so there must be at least as many
// values as columns.
void RowWriter::append(std::string& out, std::span<const std::string_view> values, const FieldModel& model) {
    switch (m_format) {
    case OutputFormat::Text:
        appendText(out, values, model);
        break;
    case OutputFormat::Json:
        appendJson(out, values, model);
        break;
    case OutputFormat::Csv:
        appendCsv(out, values, model);
        break;
    }
    // Counted after the row is written, so that appendText() sees 0 for the first row and puts a
    // blank line only before later ones.
    ++m_rows;
}

void RowWriter::appendText(std::string& out, std::span<const std::string_view> values, const FieldModel& model) {
    if (m_rows > 0) {
        out.push_back('\n');
    }
    for (std::size_t i = 0; i < m_leading.size(); ++i) {
        // A leading column without a text label is left out of this format.
        if (!m_leading[i].textLabel.empty()) {
            out.append(m_leading[i].textLabel).append(": ").append(values[i]).push_back('\n');
        }
    }
    for (const std::string& line : ReportBodyLines(model, standardName(model))) {
        out.append(line).push_back('\n');
    }
    // Under the table's normal column; a frame has no reversed twin.
    for (const WiegandWidth width : kFrames) {
        out.append(FormatReportRow(WiegandFrameName(width), FrameColumn(model, width), {})).push_back('\n');
    }
}

void RowWriter::appendJson(std::string& out, std::span<const std::string_view> values, const FieldModel& model) {
    // The cached text ends with the opening brace of "fields", which is closed after the field
    // loop below. The reference holds the right text until a row with another standard or chip
    // type rebuilds it.
    const std::string& standard = jsonStandard(model);
    // The line is written straight into room made for it, the fixed parts taken ready-made.
    std::size_t room = standard.size() + 4;
    for (std::size_t i = 0; i < m_leading.size(); ++i) {
        room += m_jsonLeadingKey[i].size() + JsonRoom(values[i]);
    }
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        // The 16 covers ,"hint": and the field's closing brace, 9 characters together.
        room += m_jsonFieldKey[i].size() + 16 + JsonRoom(model.fields[i].text) + JsonRoom(model.fields[i].hint);
    }
    // One entry for each width in kFrames: the loop below runs over kFrames, so a new width needs
    // its text here and its share of the room.
    const std::string frames[] = {FrameColumn(model, kFrames[0]), FrameColumn(model, kFrames[1])};
    // Each frame with its ,"W26": in front, and the object's closing brace.
    constexpr std::size_t kFrameKeyRoom = 8;
    room += kFrameKeyRoom + JsonRoom(frames[0]) + kFrameKeyRoom + JsonRoom(frames[1]) + 1;
    char* const line = scratch(room);
    LineCursor c{line};
    for (std::size_t i = 0; i < m_leading.size(); ++i) {
        c.put(m_jsonLeadingKey[i]);
        // A literal value goes in as it stands, without quotes or escapes, so it must already be
        // valid JSON, such as a number.
        if (m_leading[i].literal) {
            c.put(values[i]);
        } else {
            c.to = PutJsonString(c.to, values[i]);
        }
    }
    c.put(standard);
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        c.put(m_jsonFieldKey[i]);
        c.to = PutJsonString(c.to, model.fields[i].text);
        c.put(",\"hint\":");
        c.to = PutJsonString(c.to, model.fields[i].hint);
        *c.to++ = '}';
    }
    *c.to++ = '}';
    for (std::size_t i = 0; i < std::size(kFrames); ++i) {
        c.put(",\"");
        c.put(WiegandFrameName(kFrames[i]));
        c.put("\":");
        c.to = PutJsonString(c.to, frames[i]);
    }
    c.put("}\n");
    // The room is an upper estimate; only the part really written is copied.
    out.append(line, static_cast<std::size_t>(c.to - line));
}

void RowWriter::appendCsv(std::string& out, std::span<const std::string_view> values, const FieldModel& model) {
    // The row is written straight into room made for it beforehand.
    std::size_t room = 2;
    // Beyond these sums only the 2 characters of the line end are counted, so CsvRoom() has to
    // allow for a column's separator as well.
    for (std::string_view value : values) {
        room += CsvRoom(value);
    }
    for (const FieldState& f : model.fields) {
        room += CsvRoom(f.text);
    }
    const bool withStandard = !m_csvStandardColumn.empty();
    if (withStandard) {
        room += CsvRoom(standardName(model));
    }
    // The frames' digits never need quotes unless the separator is one of them: each is worked out once, in place.
    std::array<std::array<char, kLongestFrameDigits>, std::size(kFrames)> frames{};
    std::array<std::size_t, std::size(kFrames)> frameSizes{};
    if (m_csvFrames) {
        for (std::size_t i = 0; i < std::size(kFrames); ++i) {
            // The returned length marks where the digits end in the fixed array, and the same
            // length serves for measuring and for writing.
            frameSizes[i] = WriteWiegandFrameOfCode(kFrames[i], model.text(FieldId::EditHex), frames[i].data());
            room += CsvRoom(std::string_view(frames[i].data(), frameSizes[i]));
        }
    }
    char* const line = scratch(room);
    LineCursor c{line};
    const char separator = m_csvSeparator;
    for (std::size_t i = 0; i < m_leading.size(); ++i) {
        // A literal value is not quoted here, so a separator or line break inside it would split
        // the row.
        if (m_leading[i].literal) {
            c.put(values[i]);
        } else {
            c.to = PutCsvField(c.to, values[i], separator);
        }
        *c.to++ = separator;
    }
    for (const FieldInfo& f : AllFields()) {
        c.to = PutCsvField(c.to, model.text(f.id), separator);
        *c.to++ = separator;
    }
    if (withStandard) {
        c.to = PutCsvField(c.to, standardName(model), separator);
        *c.to++ = separator;
    }
    if (m_csvFrames) {
        for (std::size_t i = 0; i < std::size(kFrames); ++i) {
            c.to = PutCsvField(c.to, std::string_view(frames[i].data(), frameSizes[i]), separator);
            *c.to++ = separator;
        }
    }
    // The separator after the last column gives way to CR, as in header().
    c.to[-1] = '\r';
    *c.to++ = '\n';
    out.append(line, static_cast<std::size_t>(c.to - line));
}

// An index below zero or past the catalogue gives an empty name. The static string lets that case
// return a reference too.
const std::string& RowWriter::standardName(const FieldModel& model) const {
    static const std::string kNone;
    const auto i = static_cast<std::size_t>(model.standardIndex);
    return model.standardIndex >= 0 && i < m_catalogue.size() ? m_catalogue[i].Name : kNone;
}

// The text is rebuilt only when the standard or chip type differs from the previous row's.
// Whatever else is added to it must be the same for all rows or join the compared pair, or rows
// would carry an old value.
const std::string& RowWriter::jsonStandard(const FieldModel& model) {
    const std::pair<int, std::int32_t> of{model.standardIndex, model.FChipType};
    if (m_jsonStandardOf != of) {
        // Without leading columns no key has opened the object yet, so this part does it.
        m_jsonStandard = m_leading.empty() ? "{\"standard\":" : ",\"standard\":";
        AppendJsonString(m_jsonStandard, standardName(model));
        m_jsonStandard.append(",\"chipType\":").append(std::to_string(model.FChipType));
        for (const FixedJsonMember& member : m_fixedJson) {
            m_jsonStandard.push_back(',');
            AppendJsonString(m_jsonStandard, member.name);
            m_jsonStandard.push_back(':');
            AppendJsonString(m_jsonStandard, member.value);
        }
        m_jsonStandard.append(",\"fields\":{");
        m_jsonStandardOf = of;
    }
    return m_jsonStandard;
}

// Grows to the larger of the need and twice the old size: from 1000, a need of 1200 gives 2000 and
// a need of 2500 gives 2500. Growing drops the old contents and makes earlier pointers invalid, so
// a row must ask once, for its whole room, before writing.
char* RowWriter::scratch(std::size_t room) {
    if (room > m_scratchSize) {
        m_scratchSize = std::max(room, 2 * m_scratchSize);
        m_scratch = std::make_unique<char[]>(m_scratchSize);
    }
    return m_scratch.get();
}

} // namespace codarvine
