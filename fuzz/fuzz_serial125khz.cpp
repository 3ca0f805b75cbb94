// Fuzz target: whatever bytes a 125 kHz module's serial port delivers (noise, cut frames, frames with wrong digits or
// checksums), in chunks split where the input's first byte says. Every code found is ten upper-case hexadecimal digits
// whose own frame reads back as that code; the codes and the counts do not depend on where the chunks are split; no
// more codes come out than frames start.
#include "reader/serial125khzframes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

using namespace codarvine;

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        __builtin_printf("fuzz_serial125khz: %s\n", what);
        std::abort();
    }
}

bool IsCode(const std::string& code) {
    return code.size() == 10 && std::all_of(code.begin(), code.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

bool SameCounts(const Serial125kHzDecoder::Counts& a, const Serial125kHzDecoder::Counts& b) {
    return a.strayBytes == b.strayBytes && a.badChecksums == b.badChecksums && a.badFrames == b.badFrames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t chunk = std::size_t{data[0]} % 16 + 1;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);

    Serial125kHzDecoder whole;
    const std::vector<std::string> codes = whole.feed(bytes);

    Serial125kHzDecoder pieces;
    std::vector<std::string> pieceCodes;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        for (std::string& code : pieces.feed(bytes.subspan(at, std::min(chunk, bytes.size() - at)))) {
            pieceCodes.push_back(std::move(code));
        }
    }
    Check(pieceCodes == codes, "the codes do not depend on how the bytes arrive");
    Check(SameCounts(pieces.counts(), whole.counts()), "nor do the counts");
    Check(codes.size() <= static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), kSerial125kHzStx)),
          "a code for each frame at most");

    for (const std::string& code : codes) {
        Check(IsCode(code), "a code is ten upper-case hexadecimal digits");
        for (const bool withCrLf : {false, true}) {
            Serial125kHzDecoder again;
            const std::vector<std::uint8_t> frame = BuildSerial125kHzFrame(code, withCrLf);
            Check(again.feed(frame) == std::vector<std::string>{code}, "a code's own frame reads back as the code");
            Check(SameCounts(again.counts(), {}), "a good frame counts nothing");
        }
    }
    return 0;
}
