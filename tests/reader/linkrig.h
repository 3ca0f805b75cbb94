// The reader link wired to virtual timers, a scripted device and a recording window, plus a scripted reader that
// answers each request in turn.
#pragma once

#include "fakedevice.h"
#include "hexbytes.h"
#include "reader/framecodec.h"
#include "reader/readerlink.h"
#include "virtualtime.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace codarvine::test {

// ---- frames as the reader sends them ----

inline const Bytes kFirstPoll = Hex("05 01 04 00 01 01 00 00 01 00 00 00 DC E7");
inline const Bytes kTagReply = Hex("05 01 0C 00 02 01 00 00 01 00 00 00 07 00 02 00 04 A1 B2 C3 11 00");
inline const Bytes kAckOfRead7 = Hex("05 01 06 00 01 02 00 00 02 00 00 00 07 00 E3 F0");
inline const Bytes kAckReply2 = Hex("05 01 04 00 02 02 00 00 02 00 00 00 AF E0");

// The reader is opened at 500 ms; its first poll goes out at 1000 ms.
inline constexpr std::int64_t kFirstPollAt = 1000;

inline Bytes PollReplyFrame(std::uint16_t sequence, std::uint16_t readId, std::uint16_t chipType, const Bytes& code,
                            std::uint8_t kind = kKindReply, std::uint8_t status = 0) {
    Bytes payload = {0x01,
                     0x00,
                     0x00,
                     0x00,
                     static_cast<std::uint8_t>(readId & 0xFF),
                     static_cast<std::uint8_t>(readId >> 8),
                     static_cast<std::uint8_t>(chipType & 0xFF),
                     static_cast<std::uint8_t>(chipType >> 8)};
    payload.insert(payload.end(), code.begin(), code.end());
    return BuildFrame(kind, sequence, status, payload);
}

inline Bytes AckReplyFrame(std::uint16_t sequence) {
    const Bytes payload = {0x02, 0x00, 0x00, 0x00};
    return BuildFrame(kKindReply, sequence, 0, payload);
}

// What the host asked, read from the frame it wrote.
struct SentRequest {
    std::uint16_t sequence = 0;
    std::uint16_t command = 0;
    std::uint16_t readId = 0; // acknowledges only
};

inline SentRequest ReadRequest(const Bytes& frame) {
    SentRequest request;
    request.sequence = static_cast<std::uint16_t>(frame.at(5) | (frame.at(6) << 8));
    request.command = static_cast<std::uint16_t>(frame.at(8) | (frame.at(9) << 8));
    if (frame.size() >= 16) {
        request.readId = static_cast<std::uint16_t>(frame.at(12) | (frame.at(13) << 8));
    }
    return request;
}

// ---- the window as the link sees it ----

class RecordingWindow final : public ReaderLinkObserver {
public:
    struct Shown {
        std::int64_t time;
        ReaderDisplayState state;
    };
    struct Tag {
        std::int64_t time;
        std::uint16_t chipType;
        Bytes code;
    };

    explicit RecordingWindow(VirtualClock& clock) : m_clock(clock) {}

    void showState(ReaderDisplayState state) override { shown.push_back({m_clock.now(), state}); }
    void takeInTag(std::uint16_t chipType, const Bytes& codeBytes) override {
        tags.push_back({m_clock.now(), chipType, codeBytes});
        if (onTag) {
            onTag();
        }
    }

    void tagNotTakenIn(std::uint16_t chipType) override { ignored.push_back({m_clock.now(), chipType, {}}); }

    std::vector<Shown> shown;
    std::vector<Tag> tags;
    std::vector<Tag> ignored; // without code bytes
    std::function<void()> onTag;

private:
    VirtualClock& m_clock;
};

// ---- the reader ----

// Answers requests in order with the scripted answers; once they run out, every request gets `fallback`.
class ScriptedReader {
public:
    // Given the request and the device, sends (or withholds) the answer.
    using Answer = std::function<void(const SentRequest&, const Bytes& frame, FakeDevice&)>;

    static Answer Silent() {
        return [](const SentRequest&, const Bytes&, FakeDevice&) {};
    }
    static Answer Poll(std::uint16_t readId, std::uint16_t chipType, Bytes code = {}, std::int64_t delay = 20) {
        return [=](const SentRequest& request, const Bytes&, FakeDevice& device) {
            device.deliver(delay, PollReplyFrame(request.sequence, readId, chipType, code));
        };
    }
    static Answer Ack(std::int64_t delay = 20) {
        return [=](const SentRequest& request, const Bytes&, FakeDevice& device) {
            device.deliver(delay, AckReplyFrame(request.sequence));
        };
    }
    static Answer Raw(Bytes bytes, std::int64_t delay = 20) {
        return [=](const SentRequest&, const Bytes&, FakeDevice& device) { device.deliver(delay, bytes); };
    }
    // Polls get "no tag", acknowledges their reply.
    static Answer Prompt(std::int64_t delay = 20) {
        return [=](const SentRequest& request, const Bytes& frame, FakeDevice& device) {
            if (request.command == kCommandPoll) {
                Poll(0, 0, {}, delay)(request, frame, device);
            } else {
                Ack(delay)(request, frame, device);
            }
        };
    }

    void then(Answer answer) { m_script.push_back(std::move(answer)); }
    Answer fallback = Silent();

    void answer(const Bytes& frame, FakeDevice& device) {
        Answer next = fallback;
        if (!m_script.empty()) {
            next = std::move(m_script.front());
            m_script.pop_front();
        }
        next(ReadRequest(frame), frame, device);
    }

private:
    std::deque<Answer> m_script;
};

// ---- everything together ----

struct LinkRig {
    VirtualClock clock;
    // The window's timers as designed: TimerUsb 500 ms off, TimerKomunikacja 1000 ms on, detection 1000 ms on.
    VirtualTimer usb{clock, "TimerUsb", 500};
    VirtualTimer komunikacja{clock, "TimerKomunikacja", 1000, true};
    VirtualTimer wykrywanie{clock, "TimerWykrywanieUrzadzen", 1000, true};
    VirtualTimer reads{clock, "reads", 10};
    FakeDevice device{clock};
    RecordingWindow window{clock};
    ScriptedReader reader;
    std::unique_ptr<ReaderLink> link;

    explicit LinkRig(bool libraryLoaded = true) {
        device.onWrite = [this](const Bytes& frame) { reader.answer(frame, device); };
        link = std::make_unique<ReaderLink>(libraryLoaded ? &device : nullptr, usb, komunikacja, wykrywanie, reads,
                                            window);
    }

    // The reader alone on the bus, found and probed at start-up.
    void startWithReader() {
        device.devices = {Listed(ReaderLink::kReaderDescription)};
        link->start();
    }
    // Start-up, then the first tick, which opens the reader.
    void startAndOpen() {
        startWithReader();
        clock.advanceTo(ReaderLink::kPollInterval);
    }

    std::vector<DeviceCall> writes() const { return device.callsOf(Op::Write); }
    std::vector<SentRequest> requests() const {
        std::vector<SentRequest> sent;
        for (const DeviceCall& call : writes()) {
            sent.push_back(ReadRequest(call.bytes));
        }
        return sent;
    }
    std::optional<ReaderDisplayState> lastShown() const {
        if (window.shown.empty()) {
            return std::nullopt;
        }
        return window.shown.back().state;
    }
};

} // namespace codarvine::test
