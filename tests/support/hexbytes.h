// Byte strings written the way the tests' tables give frames, ATRs and answers: pairs of hexadecimal digits
// separated by spaces, "05 01 0C".
#pragma once

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine::test {

using Bytes = std::vector<std::uint8_t>;

// A malformed pair throws, so that a typing mistake in a table fails its test instead of quietly changing a byte.
inline Bytes Hex(std::string_view text) {
    Bytes bytes;
    for (std::size_t i = text.find_first_not_of(' '); i != std::string_view::npos;
         i = text.find_first_not_of(' ', i + 2)) {
        std::uint8_t value = 0;
        const char* pair = text.data() + i;
        const bool whole = i + 2 <= text.size() && (i + 2 == text.size() || text[i + 2] == ' ');
        const auto [end, ec] = std::from_chars(pair, pair + (whole ? 2 : 0), value, 16);
        if (!whole || ec != std::errc() || end != pair + 2) {
            throw std::invalid_argument("not a pair of hexadecimal digits at \"" + std::string(text.substr(i)) + "\"");
        }
        bytes.push_back(value);
    }
    return bytes;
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
