/*
 * Builds hexadecimal text: CodeBytesToHex limits how much of a code is shown, HexText joins the
 * bytes, and AppendHexByte adds each one's two digits.
 */
#include "chiptypes/hextext.h"

#include <algorithm>

namespace codarvine {

void AppendHexByte(std::string& out, std::uint8_t byte) {
    char digits[2];
    PutHexByte(digits, byte);
    out.append(digits, 2);
}

std::string HexText(std::span<const std::uint8_t> bytes, char separator) {
    std::string out;
    out.reserve(3 * bytes.size());
    for (std::uint8_t b : bytes) {
        if (separator != '\0' && !out.empty()) {
            out.push_back(separator);
        }
        AppendHexByte(out, b);
    }
    return out;
}

std::string CodeBytesToHex(const std::vector<std::uint8_t>& bytes, int count) {
    // A negative count becomes 0 before the cast, which would otherwise make it huge: -1 gives no
    // text.
    const std::size_t n = std::min({bytes.size(), std::size_t{8}, static_cast<std::size_t>(std::max(count, 0))});
    return HexText(std::span(bytes).first(n));
}

} // namespace codarvine
