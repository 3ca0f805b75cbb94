// Fuzz target: whatever bytes come back from the reader. The input is read as a series of chunks, each a length byte
// and that many bytes. Every chunk is checked as the reply to a poll and to an acknowledge (each with and without
// the request's echo in front), and the link itself runs in virtual time with the chunks as the reader's answers
// to its requests, split at an arbitrary point so that a reply arrives in two reads. Whatever the bytes, the reading
// must stay inside them, agree with the frame layout, and the link must take in only whole tags of a known size.
#include "chiptypes/chipgroups.h"
#include "fakedevice.h"
#include "reader/framecodec.h"
#include "reader/readerlink.h"
#include "virtualtime.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

using namespace codarvine;
using namespace codarvine::test;

namespace {

using Bytes = std::vector<std::uint8_t>;

void Check(bool condition, const char* what) {
    if (!condition) {
        __builtin_printf("fuzz_reply: %s\n", what);
        std::abort();
    }
}

std::uint16_t WordAt(std::span<const std::uint8_t> bytes, std::size_t index) {
    return static_cast<std::uint16_t>(bytes[index] | (bytes[index + 1] << 8));
}

// The reply as the frame layout reads it, for a verdict of "valid": the frame after an echo must be sound.
void CheckValidReply(const ReplyMeaning& meaning, std::span<const std::uint8_t> received, const Bytes& request,
                     std::uint16_t sequence, std::uint16_t command) {
    std::span<const std::uint8_t> frame = received;
    if (received.size() > request.size() && std::memcmp(received.data(), request.data(), request.size()) == 0) {
        frame = received.subspan(request.size());
    }
    Check(frame.size() >= kFrameOverhead, "a valid reply shorter than a frame");
    const std::size_t n = WordAt(frame, 2);
    Check(frame.size() >= kFrameOverhead + n, "a valid reply cut short");
    Check(frame[0] == kFrameStart && frame[1] == kFrameSecond && frame[4] == kKindReply && frame[7] == 0,
          "a valid reply with a bad header");
    Check(WordAt(frame, 5) == sequence, "a valid reply with another sequence number");
    Check(WordAt(frame, kFrameHeaderSize + n) == FrameCrc16(frame, 1, 7 + n), "a valid reply with a bad check value");
    // Built again from its parts, the frame is the same bytes.
    const Bytes rebuilt = BuildFrame(kKindReply, sequence, 0, frame.subspan(kFrameHeaderSize, n));
    Check(std::equal(rebuilt.begin(), rebuilt.end(), frame.begin()), "a valid reply that does not rebuild");
    Check(WordAt(frame, kFrameHeaderSize) == command, "a valid reply to another command");
    if (meaning.check == ReplyCheck::PollReply) {
        Check(n >= 8, "a poll reply without read id and chip type");
        Check(meaning.readId == WordAt(frame, kFrameHeaderSize + 4), "read id not from the payload");
        Check(meaning.chipType == WordAt(frame, kFrameHeaderSize + 6), "chip type not from the payload");
        Check(meaning.codeLength == CodeByteCount(meaning.chipType), "code length not of the chip type");
        for (std::size_t i = 0; i < static_cast<std::size_t>(meaning.codeLength); ++i) {
            const std::uint8_t expected = 8 + i < n ? frame[kFrameHeaderSize + 8 + i] : std::uint8_t{0xFF};
            Check(meaning.codeBytes[i] == expected, "a code byte not from the payload");
        }
    }
}

void CheckAsReply(std::span<const std::uint8_t> received) {
    static const Bytes poll = BuildRequestFrame(0x1234, kCommandPoll, 0, {});
    static const Bytes ack = [] {
        const std::uint8_t id[] = {0x2A, 0x00};
        return BuildRequestFrame(0x1235, kCommandAcknowledge, 0, id);
    }();
    struct Request {
        const Bytes& frame;
        std::uint16_t sequence;
        std::uint16_t command;
    };
    for (const Request& request : {Request{poll, 0x1234, kCommandPoll}, Request{ack, 0x1235, kCommandAcknowledge}}) {
        for (const bool echo : {false, true}) {
            Bytes bytes = echo ? request.frame : Bytes{};
            bytes.insert(bytes.end(), received.begin(), received.end());
            const ReplyMeaning meaning = CheckReply(bytes, request.frame, request.sequence, request.command, 0);
            const bool valid = meaning.check == ReplyCheck::PollReply || meaning.check == ReplyCheck::AcknowledgeReply;
            if (bytes.size() < 12) {
                Check(meaning.check == ReplyCheck::TooShort, "fewer than 12 bytes not too short");
            }
            Check(meaning.check != ReplyCheck::PollReply || request.command == kCommandPoll, "poll reply to an ack");
            Check(meaning.check != ReplyCheck::AcknowledgeReply || request.command == kCommandAcknowledge,
                  "ack reply to a poll");
            if (valid) {
                CheckValidReply(meaning, bytes, request.frame, request.sequence, request.command);
            }
        }
    }
}

// The link with the reader listed and open; every request is answered with the next chunk, in two parts.
void RunLink(const std::vector<Bytes>& chunks, std::uint8_t split) {
    VirtualClock clock;
    VirtualTimer usb{clock, "TimerUsb", 500};
    VirtualTimer komunikacja{clock, "TimerKomunikacja", 1000, true};
    VirtualTimer wykrywanie{clock, "TimerWykrywanieUrzadzen", 1000, true};
    VirtualTimer reads{clock, "reads", 10};
    FakeDevice device{clock};
    device.recording = false;
    device.devices = {Listed(ReaderLink::kReaderDescription)};

    class Window final : public ReaderLinkObserver {
    public:
        void showState(ReaderDisplayState) override {}
        void takeInTag(std::uint16_t chipType, const std::vector<std::uint8_t>& codeBytes) override {
            Check(codeBytes.size() == static_cast<std::size_t>(CodeByteCount(chipType)) && !codeBytes.empty(),
                  "a tag taken in with a code that its chip type does not carry");
            ++tags;
        }
        int tags = 0;
    } window;

    std::size_t next = 0;
    std::size_t requests = 0;
    device.onWrite = [&](const Bytes&) {
        ++requests;
        if (next >= chunks.size()) {
            return;
        }
        const Bytes& chunk = chunks[next++];
        const std::size_t head = chunk.empty() ? 0 : split % chunk.size();
        device.deliver(5, Bytes(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(head)));
        device.deliver(5 + split % 300, Bytes(chunk.begin() + static_cast<std::ptrdiff_t>(head), chunk.end()));
    };
    ReaderLink link(&device, usb, komunikacja, wykrywanie, reads, window);
    link.start();
    const std::int64_t end = 1000 + static_cast<std::int64_t>(chunks.size() + 2) * 1000;
    clock.runUntil([&] { return next >= chunks.size() && !link.exchangeInProgress() && requests > chunks.size(); },
                   end);
    Check(window.tags <= static_cast<int>(chunks.size()), "more tags than replies");
    link.shutdown();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t split = data[0];
    std::vector<Bytes> chunks;
    for (std::size_t at = 1; at < size && chunks.size() < 16;) {
        const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
        chunks.emplace_back(data + at + 1, data + at + 1 + length);
        at += 1 + length;
    }
    for (const Bytes& chunk : chunks) {
        CheckAsReply(chunk);
    }
    RunLink(chunks, split);
    return 0;
}
