/*
 * Builds and decodes module frames over the same digit helpers. feed() runs a three-state machine
 * byte by byte, collecting the characters after STX; at ETX, endFrame() checks them and either
 * adds a code or raises a fault count. State and partial body live in the decoder between calls,
 * so one decoder must see a port's bytes in order.
 */
#include "reader/serial125khzframes.h"

#include "chiptypes/hextext.h"

namespace codarvine {

namespace {

// Ten code digits, two checksum digits, and CR LF on the modules that send them.
constexpr std::size_t kDigits = 12;
constexpr std::size_t kLongestBody = kDigits + 2;

bool AllDigits(std::string_view text) {
    for (const char c : text) {
        if (HexDigitValue(c) < 0) {
            return false;
        }
    }
    return true;
}

// Takes a byte index, not a digit index: i = 5 reads digits 10 and 11. The digits must have passed
// AllDigits first, because HexDigitValue is negative for other characters.
std::uint8_t ByteAt(std::string_view digits, std::size_t i) {
    return static_cast<std::uint8_t>(HexDigitValue(digits[2 * i]) * 16 + HexDigitValue(digits[2 * i + 1]));
}

} // namespace

// For 0012345678 the bytes 00, 12, 34, 56 and 78 XOR to 08, so the frame's twelve digits are
// 001234567808.
std::uint8_t Serial125kHzChecksum(std::string_view code) {
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        sum ^= ByteAt(code, i);
    }
    return sum;
}

std::vector<std::uint8_t> BuildSerial125kHzFrame(std::string_view code, bool withCrLf) {
    if (code.size() != 10 || !AllDigits(code)) {
        return {};
    }
    std::vector<std::uint8_t> frame;
    // The two extra bytes are STX and ETX, 16 in all with CR LF.
    frame.reserve(kLongestBody + 2);
    frame.push_back(kSerial125kHzStx);
    for (std::size_t i = 0; i < 5; ++i) {
        const std::uint8_t byte = ByteAt(code, i);
        frame.push_back(static_cast<std::uint8_t>(HexDigit(static_cast<unsigned>(byte) >> 4U)));
        frame.push_back(static_cast<std::uint8_t>(HexDigit(byte)));
    }
    const std::uint8_t sum = Serial125kHzChecksum(code);
    frame.push_back(static_cast<std::uint8_t>(HexDigit(static_cast<unsigned>(sum) >> 4U)));
    frame.push_back(static_cast<std::uint8_t>(HexDigit(sum)));
    if (withCrLf) {
        frame.push_back('\r');
        frame.push_back('\n');
    }
    frame.push_back(kSerial125kHzEtx);
    return frame;
}

std::vector<std::string> Serial125kHzDecoder::feed(std::span<const std::uint8_t> bytes) {
    std::vector<std::string> codes;
    for (const std::uint8_t byte : bytes) {
        // Tested before the state, so STX starts a frame even while an overlong one is being
        // discarded; that one was already counted as bad and is not counted twice.
        if (byte == kSerial125kHzStx) {
            if (m_state == State::InFrame) {
                ++m_counts.badFrames; // a new frame began before this one ended: a byte was lost
            }
            m_state = State::InFrame;
            m_body.clear();
            continue;
        }
        switch (m_state) {
        case State::Between:
            ++m_counts.strayBytes;
            break;
        case State::Discarding:
            if (byte == kSerial125kHzEtx) {
                m_state = State::Between;
            }
            break;
        case State::InFrame:
            if (byte == kSerial125kHzEtx) {
                endFrame(codes);
                m_state = State::Between;
            } else if (m_body.size() == kLongestBody) {
                // Reached by the 15th character after STX, which keeps the body from growing
                // without limit when ETX is lost.
                ++m_counts.badFrames; // longer than any module's frame: the rest up to ETX is passed over
                m_state = State::Discarding;
            } else {
                m_body.push_back(static_cast<char>(byte));
            }
            break;
        }
    }
    return codes;
}

void Serial125kHzDecoder::endFrame(std::vector<std::string>& codes) {
    std::string_view body = m_body;
    // Only CR LF right after the twelve digits is taken off; other 14-character bodies keep their
    // length and fail the next test.
    if (body.size() == kLongestBody && body.substr(kDigits) == "\r\n") {
        body = body.substr(0, kDigits);
    }
    if (body.size() != kDigits || !AllDigits(body)) {
        ++m_counts.badFrames;
        return;
    }
    // Comes after the digit test, since both sides read the body through ByteAt.
    if (Serial125kHzChecksum(body.substr(0, 10)) != ByteAt(body, 5)) {
        ++m_counts.badChecksums;
        return;
    }
    std::string code(body.substr(0, 10));
    // Brings the digits to one case, so that a tag gives the same string whichever case the module
    // sends.
    for (char& c : code) {
        c = HexDigit(static_cast<unsigned>(HexDigitValue(c)));
    }
    codes.push_back(std::move(code));
}

} // namespace codarvine
