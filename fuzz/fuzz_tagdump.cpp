// Fuzz target: whatever file a user gives with -i or drops on the window, read as a tag dump. Whatever the bytes,
// the reading stays inside them and gives one verdict: no dump (read as lines), a tag the catalogue takes in as the
// reader's would be, a Wiegand key of its width, or an error that says what and where. The JSON reader underneath
// either reads the whole text or says on which line it stopped.
#include "conversion/chipcatalogue.h"
#include "conversion/fieldmodel.h"
#include "conversion/jsontext.h"
#include "conversion/readerintake.h"
#include "conversion/standardselection.h"
#include "conversion/tagdump.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

using namespace codarvine;

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        __builtin_printf("fuzz_tagdump: %s\n", what);
        std::abort();
    }
}

const ChipCatalogue& Catalogue() {
    static const ChipCatalogue catalogue = BuildChipCatalogue();
    return catalogue;
}

int LineCount(std::string_view text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

void CheckJson(std::string_view text) {
    const JsonReading reading = ReadJson(text);
    if (reading.ok) {
        Check(reading.error.empty(), "a JSON text read whole has no error");
    } else {
        Check(!reading.error.empty(), "a text that is no JSON says why");
        Check(reading.errorLine >= 1 && reading.errorLine <= LineCount(text), "the error's line is in the text");
    }
}

void CheckDump(std::string_view text) {
    const TagDump dump = ReadTagDump(text);
    Check(ReadTagDump(text).index() == dump.index(), "the same text, the same verdict");
    if (const auto* tag = std::get_if<DumpedTag>(&dump)) {
        Check(tag->codeBytes.size() == 4 || tag->codeBytes.size() == 7 || tag->codeBytes.size() == 8,
              "a tag's code bytes are a UID, an EM4100 frame or a 1-Wire ROM");
        FieldModel model;
        StartUp(model, Catalogue());
        Check(TakeInReaderTag(model, Catalogue(), tag->chipType, tag->codeBytes),
              "a dump's tag is taken in as the reader's would be");
    } else if (const auto* key = std::get_if<DumpedWiegand>(&dump)) {
        Check(key->width != WiegandWidth::W26 || key->dataBits <= 0xFFFFFFU, "a 26-bit key holds 24 data bits");
    } else if (const auto* error = std::get_if<DumpError>(&dump)) {
        Check(!error->message.empty(), "an error says what is wrong");
        Check(error->line >= 0 && error->line <= LineCount(text), "an error's line is in the file");
        Check(!DescribeDumpError(*error).empty(), "an error can be told");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckDump(text);
    CheckJson(text);
    return 0;
}
