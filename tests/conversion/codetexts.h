// Code texts for the tests: runs of the placeholder x, and random codes for the checks that go there and back.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace codarvine {

inline std::string Xs(std::size_t count) {
    return std::string(count, 'x');
}

// Hexadecimal digits, with the placeholder x among them when asked.
inline std::string RandomCodeText(std::mt19937& rng, std::size_t length, bool withPlaceholder) {
    static constexpr std::string_view kDigits = "0123456789ABCDEFx";
    std::uniform_int_distribution<std::size_t> pick(0, withPlaceholder ? kDigits.size() - 1 : kDigits.size() - 2);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text.push_back(kDigits[pick(rng)]);
    }
    return text;
}

} // namespace codarvine
