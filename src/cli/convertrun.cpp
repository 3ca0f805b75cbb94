#include "cli/convertrun.h"

#include "cli/commandline.h"
#include "cli/dumpfile.h"
#include "cli/inputlines.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace codarvine {

namespace {

// Values from standard input and files are streamed: the answer to a line is written out before the program waits for
// more input, so it can serve as a filter in a pipe or interactively; input that is already there (a file, a fast
// pipe) is answered in large writes of this size.
constexpr std::size_t kFlushAt = 1 << 18;

bool IsBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos;
}

// The conversion of every value in turn, with its output, its messages and the exit status they add up to.
class ConvertRun {
public:
    // `dumpsAmongInputs`: csv rows end with their standard, since a dump's is its own.
    ConvertRun(const ChipCatalogue& catalogue, const CliOptions& options, bool dumpsAmongInputs)
        : m_catalogue(catalogue), m_options(options), m_standardColumn(dumpsAmongInputs) {
        m_out.reserve(kFlushAt + (1 << 12));
        if (options.column == 0) {
            start({});
        }
    }

    // A value given as an argument: `number` counts them from 1.
    void argument(const std::string& value, std::size_t number) {
        const std::string where = "value " + std::to_string(number);
        if (m_options.column > 0) {
            record(value, where, false);
        } else {
            one(value, {}, where, false);
        }
    }

    // Every line of an input, "-" being standard input; false when it could not be opened.
    bool input(const std::string& name) {
        const bool standardInput = name == "-";
        const int fd = standardInput ? 0 : OpenInput(name);
        if (fd < 0) {
            flush();
            std::fprintf(stderr, "codarvine-convert: cannot open %s: %s\n", name.c_str(), std::strerror(errno));
            return false;
        }
        const std::string prefix = standardInput ? "" : name + ": ";
        auto reader = std::make_unique<LineReader>(fd);
        std::string line;
        long number = 0;
        const auto flushNow = [this] { flush(); };
        while (reader->next(line, flushNow)) {
            ++number;
            if (number <= m_options.skipLines) {
                m_lastSkipped = line;
                continue;
            }
            if (IsBlankLine(line)) {
                continue;
            }
            const std::string where = prefix + "line " + std::to_string(number);
            if (m_options.column == 0) {
                one(line, {}, where, true);
                continue;
            }
            // A quoted field may hold line breaks: the record goes on over the next lines.
            std::string more;
            while (!SplitDelimited(line, m_options.delimiter, m_fields) && reader->next(more, flushNow)) {
                ++number;
                line.append("\n").append(more);
            }
            fields(where);
        }
        if (!standardInput) {
            CloseInput(fd);
        }
        return true;
    }

    // The one tag of a dump file, in its place among the inputs: --column and --skip-lines are for lines, and the
    // dump names its own standard and field.
    void dump(const std::string& name, const TagDump& dump) {
        if (!m_converter && m_options.column > 0) {
            // The csv header takes the line's own columns from the first line: the row waits for it.
            m_waitingDumps.emplace_back(name, &dump);
            return;
        }
        if (!m_converter) {
            start({});
        }
        const std::string where = "codarvine-convert: " + (name == "-" ? std::string("standard input") : name) + ": ";
        if (const auto* error = std::get_if<DumpError>(&dump)) {
            m_allRead = false;
            flush();
            std::fprintf(stderr, "%s%s\n", where.c_str(), DescribeDumpError(*error).c_str());
            return;
        }
        bool taken = false;
        if (const auto* tag = std::get_if<DumpedTag>(&dump)) {
            taken = m_converter->convertTag(name, *tag, {}, m_out);
        } else if (const auto* key = std::get_if<DumpedWiegand>(&dump)) {
            taken = m_converter->convertWiegand(name, *key, {}, m_out);
        }
        flush();
        if (!taken) {
            m_allRead = false;
            std::fprintf(stderr, "%sno standard of this program takes the dump's tag\n", where.c_str());
        } else if (m_options.standardGiven || m_options.fromGiven) {
            // Not an error: the options still apply to the values of the other inputs, and the row names the
            // standard the tag was converted under.
            std::fprintf(stderr,
                         "%snote: a tag dump is converted under the standard it names; the chosen standard and "
                         "field apply to values only\n",
                         where.c_str());
        }
    }

    // Writes what is left; false when the output could not be written.
    bool finish() {
        if (!m_converter) {
            start({}); // nothing was converted: the csv header alone
        }
        flush();
        return m_written;
    }

    bool allRead() const { return m_allRead; }

    void flush() {
        m_written = WriteOut(m_out) && m_written;
        m_out.clear();
    }

private:
    void start(std::vector<std::string> lineColumns) {
        ConvertSettings settings{m_options.strict, m_options.delimiter, std::move(lineColumns), m_standardColumn};
        m_lineColumns = settings.lineColumns.size();
        m_converter = std::make_unique<Converter>(m_catalogue, m_options.entry, m_options.from, m_options.format,
                                                  std::move(settings));
        if (!m_options.noHeader) {
            m_out.append(m_converter->header());
        }
        for (const auto& [name, waiting] : m_waitingDumps) {
            dump(name, *waiting);
        }
        m_waitingDumps.clear();
    }

    void record(const std::string& text, const std::string& where, bool fromLine) {
        SplitDelimited(text, m_options.delimiter, m_fields);
        fields(where, fromLine);
    }

    // The value in the chosen field of a split line, with the line's own fields in front of a csv row.
    void fields(const std::string& where, bool fromLine = true) {
        if (!m_converter) {
            // The line's own columns are named by the header left out with --skip-lines, or by their places.
            std::vector<std::string> names;
            if (m_options.skipLines > 0 && !m_lastSkipped.empty()) {
                SplitDelimited(m_lastSkipped, m_options.delimiter, names);
            }
            for (std::size_t i = names.size(); i < m_fields.size(); ++i) {
                names.push_back("column" + std::to_string(i + 1));
            }
            start(std::move(names));
        }
        const auto column = static_cast<std::size_t>(m_options.column);
        if (m_options.format == OutputFormat::Csv && m_fields.size() > m_lineColumns) {
            warn(where, "the line has " + std::to_string(m_fields.size()) + " fields, the first " +
                            std::to_string(m_lineColumns) + "; the fields after the " + std::to_string(m_lineColumns) +
                            "th are not in its row");
        }
        if (column > m_fields.size()) {
            const std::vector<std::string> lineFields = m_fields;
            one("", lineFields, where, fromLine);
            std::fprintf(stderr, "codarvine-convert: %s: no field %zu, the line has %zu\n", where.c_str(), column,
                         m_fields.size());
            return;
        }
        const std::string value = m_fields[column - 1];
        one(value, m_fields, where, fromLine);
    }

    void warn(const std::string& where, const std::string& what) {
        flush();
        std::fprintf(stderr, "codarvine-convert: %s: warning: %s\n", where.c_str(), what.c_str());
    }

    void one(std::string_view value, std::span<const std::string> lineFields, const std::string& where, bool fromLine) {
        const ValueResult result = m_converter->convert(value, lineFields, m_out);
        if (!result.readable) {
            m_allRead = false;
            flush(); // keep the message next to its value
            // A value given as an argument is named by itself, as it always was.
            const std::string message =
                fromLine || m_options.column > 0 ? m_converter->readError(where, value) : m_converter->readError(value);
            std::fprintf(stderr, "%s\n", message.c_str());
        } else if (!result.changes.empty()) {
            m_allRead = m_allRead && result.ok;
            flush();
            std::fprintf(stderr, "%s\n", m_converter->changeMessage(where, value, result).c_str());
        }
        if (m_out.size() >= kFlushAt) {
            flush();
        }
    }

    const ChipCatalogue& m_catalogue;
    const CliOptions& m_options;
    std::unique_ptr<Converter> m_converter;
    std::size_t m_lineColumns = 0;
    std::vector<std::string> m_fields;
    std::string m_lastSkipped;
    std::string m_out;
    bool m_standardColumn = false;
    std::vector<std::pair<std::string, const TagDump*>> m_waitingDumps; // dumps before the first line, with --column
    bool m_allRead = true;
    bool m_written = true;
};

} // namespace

int RunConvertCommand(const ChipCatalogue& catalogue, const CliOptions& options) {
    const bool csvHeader = !options.noHeader;
    if (options.command == CliCommand::ListStandards) {
        return WriteOut(StandardsListing(catalogue, options.format, options.delimiter, csvHeader)) ? 0 : 2;
    }
    if (options.command == CliCommand::Identify) {
        int matches = 0;
        const std::string out = Identify(catalogue, options.identify,
                                         options.standardGiven ? std::optional<int>(options.entry) : std::nullopt,
                                         options.fromGiven ? std::optional<FieldId>(options.from) : std::nullopt,
                                         options.format, options.delimiter, csvHeader, matches);
        if (!WriteOut(out)) {
            return 2;
        }
        if (matches == 0) {
            std::fprintf(stderr, "codarvine-convert: no field takes \"%s\" whole\n", options.identify.c_str());
            return 1;
        }
        return 0;
    }

    // A file named with -i is first read whole if it is small enough to be a tag dump; every other input is read
    // as lines, as they come. Knowing beforehand whether a dump is among the inputs decides the csv header.
    // Standard input (named "-", or read when nothing else is given) is looked at once, however often it is named.
    std::vector<std::string> inputs = options.inputs;
    if (options.values.empty() && inputs.empty()) {
        inputs.emplace_back("-");
    }
    std::optional<TagDump> standardInput;
    std::vector<TagDump> dumps;
    for (const std::string& name : inputs) {
        if (name != "-") {
            dumps.push_back(ReadDumpFile(name));
        } else {
            if (!standardInput) {
                standardInput = ReadDumpFromStandardInput();
            }
            dumps.push_back(*standardInput);
            standardInput = TagDump{NotADump{}}; // once read, it is at its end
        }
    }
    const bool dumpsAmongInputs = std::any_of(
        dumps.begin(), dumps.end(), [](const TagDump& dump) { return !std::holds_alternative<NotADump>(dump); });

    ConvertRun run(catalogue, options, dumpsAmongInputs);
    bool opened = true;
    for (std::size_t i = 0; i < options.values.size(); ++i) {
        run.argument(options.values[i], i + 1);
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (std::holds_alternative<NotADump>(dumps[i])) {
            opened = run.input(inputs[i]) && opened;
        } else {
            run.dump(inputs[i], dumps[i]);
        }
    }
    if (!run.finish()) {
        std::fprintf(stderr, "codarvine-convert: could not write the output\n");
        return 2;
    }
    if (!opened) {
        return 2;
    }
    return run.allRead() ? 0 : 1;
}

} // namespace codarvine
