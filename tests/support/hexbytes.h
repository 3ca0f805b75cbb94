// Byte strings written the way the tests' tables give frames, ATRs and answers: pairs of hexadecimal digits
// separated by spaces, "05 01 0C".
#pragma once

#include "chiptypes/hextext.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine::test {

using Bytes = std::vector<std::uint8_t>;

// A malformed pair throws, so that a typing mistake in a table fails its test instead of quietly changing a byte.
inline Bytes Hex(std::string_view text) {
    std::optional<Bytes> bytes = ParseHexBytes(text, " ");
    if (!bytes) {
        throw std::invalid_argument("not pairs of hexadecimal digits: \"" + std::string(text) + "\"");
    }
    return *bytes;
}

// Byte strings one after another, as they arrive on the line.
inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

inline Bytes Join(const Bytes& a, const Bytes& b) {
    return Join({a, b});
}

} // namespace codarvine::test
