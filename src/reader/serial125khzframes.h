// The frames of the common 125 kHz UART reader modules (9600 baud, 8N1): for each read STX, ten ASCII hexadecimal
// digits (a version byte and the 32-bit ID: the EM4100 code), two digits of the XOR of those five bytes, on some
// modules CR LF, then ETX, repeated while the tag lies on the module. Pure code over bytes, no Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace codarvine {

inline constexpr std::uint8_t kSerial125kHzStx = 0x02;
inline constexpr std::uint8_t kSerial125kHzEtx = 0x03;

// The checksum digits of a frame: the XOR of the five bytes that the ten digits of `code` give. `code` must be ten
// hexadecimal digits.
std::uint8_t Serial125kHzChecksum(std::string_view code);

// The frame a module sends for a tag: `code` must be ten hexadecimal digits (sent as upper-case); `withCrLf` puts
// CR LF before ETX as the modules that end each read with a line do. Empty when `code` is not ten digits.
std::vector<std::uint8_t> BuildSerial125kHzFrame(std::string_view code, bool withCrLf = false);

// Finds the frames in the byte stream of a module, fed in chunks as the port delivers them: a frame may be split
// across chunks and a chunk may hold several frames.
class Serial125kHzDecoder {
public:
    struct Counts {
        std::size_t strayBytes = 0;   // bytes outside a frame (line noise, a module's start-up text)
        std::size_t badChecksums = 0; // whole frames whose checksum does not match their digits
        std::size_t badFrames = 0;    // frames with a character that is no digit, of the wrong length, or cut short
    };

    // The codes (ten upper-case hexadecimal digits each) of the good frames that `bytes` complete, in order.
    std::vector<std::string> feed(std::span<const std::uint8_t> bytes);

    const Counts& counts() const { return m_counts; }

private:
    enum class State { Between, InFrame, Discarding };

    void endFrame(std::vector<std::string>& codes);

    State m_state = State::Between;
    std::string m_body; // the characters after STX so far
    Counts m_counts;
};

} // namespace codarvine
