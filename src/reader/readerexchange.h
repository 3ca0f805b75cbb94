// The exchange with the open Zorva Reader: the poll tick opens it, polls it, acknowledges a read and takes the tag
// in. One request is in flight at a time; its reply window is a state that the timers advance, never a nested loop.
#pragma once

#include "reader/deviceaccess.h"
#include "reader/framecodec.h"
#include "reader/linktimer.h"
#include "reader/readerdiscovery.h"
#include "reader/readerlinkstate.h"

#include <array>
#include <cstdint>
#include <vector>

namespace codarvine {

class ReaderExchange {
public:
    static constexpr int kPollInterval = 500;        // TimerUsb
    static constexpr int kReplyWindow = 300;         // TimerKomunikacja after a request is written
    static constexpr int kReplyTail = 70;            // TimerKomunikacja once a reply has begun to arrive
    static constexpr int kReadInterval = 10;         // reads while a reply window is open
    static constexpr int kLinkCountdownOnReply = 10; // requests that may go unanswered before "Rozłączony"

    // `device` is null when there is no access layer: then the exchange never touches a device. `discovery` hears
    // when the reader is opened for good and when its link is lost.
    ReaderExchange(DeviceAccess* device, LinkTimer& timerUsb, LinkTimer& timerKomunikacja, LinkTimer& readTimer,
                   ReaderLinkState& link, ReaderDiscovery& discovery);
    ~ReaderExchange();
    ReaderExchange(const ReaderExchange&) = delete;
    ReaderExchange& operator=(const ReaderExchange&) = delete;

    // Discovery has found the reader: the next poll tick opens and configures it anew.
    void startPolling() { TimerUsb.start(); }
    // The window closes: no more ticks, and a reply being awaited is abandoned without reading, acknowledging or
    // taking in a tag.
    void stop();

    std::uint16_t sequence() const { return FRequestHeader.Sequence; }
    bool readAcknowledged() const { return FReadAcknowledged; }
    std::uint16_t readId() const { return FReadId; }
    std::uint16_t readerChipType() const { return FReaderChipType; }
    const std::vector<std::uint8_t>& lastFrameSent() const { return FLastFrameSent; }
    bool inProgress() const { return m_stage != Stage::Idle; }

private:
    // What the tick does once the reply window of the current request has closed.
    enum class Stage { Idle, Poll, AcknowledgeRead, RepeatAcknowledge };

    struct RequestHeader {
        std::uint8_t Kind = 0;
        std::uint16_t Sequence = 0;
        std::uint8_t Status = 0;
    };
    struct Request {
        std::uint16_t Command = 0;
        std::uint16_t Parameter = 0;
        std::vector<std::uint8_t> Data;
    };

    void TimerUsbTimer();
    void openReader();
    void loseLink();
    void ReaderCommand(std::uint16_t command, std::uint16_t parameter);
    void SendRequestFrame();
    void beginReceiveReply();
    void readTimerTick();
    void readOnce();
    void TimerKomunikacjaTimer();
    void applyReply();
    void exchangeDone();
    void takeInTag();

    DeviceAccess* m_device;
    LinkTimer& TimerUsb;
    LinkTimer& TimerKomunikacja;
    LinkTimer& m_readTimer;
    ReaderLinkState& m_link;
    ReaderDiscovery& m_discovery;

    bool FReadAcknowledged = true;
    std::uint16_t FReadId = 0;
    std::uint16_t FReaderChipType = 0;
    int FReaderCodeLength = 0;
    std::array<std::uint8_t, kMaxCodeBytes> FCodeBytes{};
    RequestHeader FRequestHeader;
    Request FRequest;
    std::vector<std::uint8_t> FLastFrameSent;
    std::vector<std::uint8_t> FReceiveBuffer;

    Stage m_stage = Stage::Idle;
    bool m_awaitingReply = false;
};

} // namespace codarvine
