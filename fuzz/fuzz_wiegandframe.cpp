// Fuzz target: whatever text a user gives as a raw Wiegand frame (--from W26 / W34). Whatever the text, a frame read
// as good must frame its data bits exactly as the text gave them (the same bits, both parities right), a frame given
// whole must also be good when read without that rule, and no text may be both good and carry a message. The same
// text as a code's digits must give a frame column of the frame's length, or nothing.
#include "conversion/wiegandframe.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace codarvine;

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        __builtin_printf("fuzz_wiegandframe: %s\n", what);
        std::abort();
    }
}

void CheckWidth(WiegandWidth width, std::string_view text) {
    const WiegandFrameReading reading = DecodeWiegandFrame(width, text);
    Check(reading.dataBits.has_value() == (reading.fault == WiegandFrameFault::None), "a good frame has no fault");
    Check(reading.message.empty() == reading.dataBits.has_value(), "every fault says what is wrong");
    if (reading.dataBits) {
        const std::uint32_t mask = width == WiegandWidth::W26 ? 0xFFFFFFU : 0xFFFFFFFFU;
        Check((*reading.dataBits & ~mask) == 0, "data bits within the frame");
        const std::string frame = EncodeWiegandFrame(width, *reading.dataBits);
        Check(frame.size() == (width == WiegandWidth::W26 ? 7U : 9U), "a frame of its digits");
        // With 0x in front: a W34 frame such as 0B0101000 reads as binary without it (and is refused as too short).
        Check(DecodeWholeWiegandFrame(width, "0x" + frame).dataBits == reading.dataBits, "the frame read back");
    }
    const WiegandFrameReading whole = DecodeWholeWiegandFrame(width, text);
    Check(!whole.dataBits || whole.dataBits == reading.dataBits, "a whole frame is a good frame");
    Check(whole.message.empty() == whole.dataBits.has_value(), "every refusal says what is wrong");
    const std::string column = WiegandFrameOfCode(width, text);
    Check(column.empty() || column.size() == (width == WiegandWidth::W26 ? 7U : 9U), "a column of the frame's digits");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckWidth(WiegandWidth::W26, text);
    CheckWidth(WiegandWidth::W34, text);
    return 0;
}
