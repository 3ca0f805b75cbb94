// Entry of codarvine-convert. Values from standard input are streamed: the answer to a line is written out
// before the program waits for more input, so it can serve as a filter in a pipe or interactively; input that is
// already there (a file, a fast pipe) is answered in large writes.
#include "app/commandline.h"
#include "app/convertcli.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define CODARVINE_READ _read
#else
#include <poll.h>
#include <unistd.h>
#define CODARVINE_READ ::read
#endif

namespace {

using namespace codarvine;

constexpr std::size_t kFlushAt = 1 << 18;

bool IsBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r\f\v") == std::string_view::npos;
}

// Whether more input can be read at once, without waiting: a file always can, a pipe or terminal only when the
// other side has written. Where this cannot be asked, every read counts as a wait.
bool InputReady() {
#ifdef _WIN32
    return false;
#else
    pollfd fd{0, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0;
#endif
}

class LineReader {
public:
    // Calls `beforeWait` when the buffered input is used up and reading more would wait, before blocking for it.
    template <typename BeforeWait> bool next(std::string& line, BeforeWait beforeWait) {
        line.clear();
        for (;;) {
            if (m_pos == m_len) {
                if (m_eof) {
                    return !line.empty();
                }
                if (!InputReady()) {
                    beforeWait();
                }
                const auto n = CODARVINE_READ(0, m_buffer, sizeof m_buffer);
                if (n <= 0) {
                    m_eof = true;
                    continue;
                }
                m_pos = 0;
                m_len = static_cast<std::size_t>(n);
            }
            const char* start = m_buffer + m_pos;
            const void* nl = std::memchr(start, '\n', m_len - m_pos);
            const std::size_t take =
                nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - start) : m_len - m_pos;
            line.append(start, take);
            m_pos += take;
            if (nl) {
                ++m_pos;
                return true;
            }
        }
    }

private:
    char m_buffer[1 << 16];
    std::size_t m_pos = 0;
    std::size_t m_len = 0;
    bool m_eof = false;
};

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The output is the same bytes as on every other system (csv writes its own CR LF), and input is read as it
    // comes: a text-mode stream would turn each line end into CR LF and end the input at the first Ctrl+Z byte.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    const ChipCatalogue catalogue = BuildChipCatalogue();
    const CliOptions options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), catalogue);
    if (const std::optional<int> status = AnswerArguments("codarvine-convert", options, UsageText())) {
        return *status;
    }
    if (options.command == CliCommand::ListStandards) {
        std::fputs(StandardsListing(catalogue).c_str(), stdout);
        return 0;
    }

    Converter converter(catalogue, options.entry, options.from, options.format);
    std::string out = converter.header();
    out.reserve(kFlushAt + (1 << 12));
    bool allRead = true;
    bool written = true;
    const auto flush = [&] {
        written = WriteOut(out) && written;
        out.clear();
    };
    const auto one = [&](std::string_view value) {
        if (!converter.convert(value, out)) {
            allRead = false;
            flush(); // keep the message next to its value
            std::fprintf(stderr, "%s\n", converter.readError(value).c_str());
        }
        if (out.size() >= kFlushAt) {
            flush();
        }
    };

    if (!options.values.empty()) {
        for (const std::string& value : options.values) {
            one(value);
        }
    } else {
        static LineReader reader;
        std::string line;
        while (reader.next(line, flush)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (!IsBlankLine(line)) {
                one(line);
            }
        }
    }
    flush();
    if (!written) {
        std::fprintf(stderr, "codarvine-convert: could not write the output\n");
        return 2;
    }
    return allRead ? 0 : 1;
}
