/*
 * Decodes a field's UTF-8 text into characters and decides which of them can be typed. Broken
 * input is not dropped but becomes kNotACharacter, which lies in the surrogate range and is
 * therefore refused by IsTypableCharacter.
 */
#include "outputs/keyinjector.h"

namespace codarvine {

bool IsTypableCharacter(char32_t character) {
    const bool control = character < 0x20 || (character >= 0x7F && character <= 0x9F);
    const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    return !control && !surrogate && character <= 0x10FFFF;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string decoded;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        char32_t character = length == 1   ? lead
                             : length == 2 ? (lead & 0x1Fu)
                             : length == 3 ? (lead & 0x0Fu)
                                           : (lead & 0x07u);
        // The length is checked first, so the loop below does not read past the end of a sequence
        // cut short.
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0u) == 0x80u;
            character = (character << 6) | (next & 0x3Fu);
        }
        // Overlong forms would let one character pass as another.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The bytes C1 81 would give 0x41, an 'A', but two-byte forms start at 0x80, so they are
        // refused.
        if (!valid || character < kSmallest[length]) {
            decoded.push_back(kNotACharacter);
            // Only one byte is skipped, so a valid character right after a broken lead byte is
            // still decoded.
            ++i;
            continue;
        }
        decoded.push_back(character);
        i += length;
    }
    return decoded;
}

} // namespace codarvine
