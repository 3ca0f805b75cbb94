#include "reader/readerexchange.h"

namespace codarvine {

ReaderExchange::ReaderExchange(DeviceAccess* device, LinkTimer& timerUsb, LinkTimer& timerKomunikacja,
                               LinkTimer& readTimer, ReaderLinkState& link, ReaderDiscovery& discovery)
    : m_device(device), TimerUsb(timerUsb), TimerKomunikacja(timerKomunikacja), m_readTimer(readTimer), m_link(link),
      m_discovery(discovery) {
    TimerUsb.setInterval(kPollInterval);
    m_readTimer.setInterval(kReadInterval);
    TimerUsb.setHandler([this] { TimerUsbTimer(); });
    TimerKomunikacja.setHandler([this] { TimerKomunikacjaTimer(); });
    m_readTimer.setHandler([this] { readTimerTick(); });
}

ReaderExchange::~ReaderExchange() {
    // The window's timers may outlive the exchange.
    TimerUsb.setHandler({});
    TimerKomunikacja.setHandler({});
    m_readTimer.setHandler({});
}

void ReaderExchange::stop() {
    TimerUsb.stop();
    TimerKomunikacja.stop();
    m_readTimer.stop();
    m_awaitingReply = false;
    m_stage = Stage::Idle;
}

void ReaderExchange::TimerUsbTimer() {
    TimerUsb.stop();
    // Ticks never overlap: a tick that is still waiting for a reply switches the timer on again when it ends.
    if (m_device == nullptr || m_link.shutDown || m_stage != Stage::Idle) {
        return;
    }
    if (!m_link.FReaderOpen) {
        openReader();
        TimerUsb.start(); // a failed open is tried again next tick
        return;
    }
    if (!m_device->queueStatus(m_link.FReaderHandle)) {
        loseLink();
        return;
    }
    if (!FReadAcknowledged) {
        // The reader still waits for the acknowledge of an earlier read: no poll until it gets one.
        m_stage = Stage::RepeatAcknowledge;
        ReaderCommand(kCommandAcknowledge, 0);
    } else {
        m_stage = Stage::Poll;
        ReaderCommand(kCommandPoll, 0);
    }
}

void ReaderExchange::openReader() {
    // Release the handle with which discovery probed the device, then open it for good.
    if (m_link.FReaderHandle != 0) {
        m_device->close(m_link.FReaderHandle);
    }
    m_link.FReaderHandle = 0;
    m_link.FReaderHandle = m_device->openByDescription(ReaderDiscovery::kReaderDescription);
    if (m_link.FReaderHandle == 0) {
        m_link.noteFailure(m_device->lastFailure());
        return;
    }
    m_device->configure(m_link.FReaderHandle);
    m_link.FReaderOpen = true;
    m_link.show(ReaderDisplayState::Disconnected);
    m_link.FLinkCountdown = 0;
    m_discovery.readerOpened();
}

void ReaderExchange::loseLink() {
    // The device no longer answers: polling stops and only discovery starts the link again. The handle is kept,
    // so that a search that still finds no device leaves the display as it is now.
    m_link.noteFailure(m_device->lastFailure());
    m_discovery.linkLost();
    m_link.FReaderOpen = false;
    m_link.show(m_link.FLinkCountdown > 0 ? ReaderDisplayState::Absent : ReaderDisplayState::Disconnected);
    m_link.FLinkCountdown = 0;
}

void ReaderExchange::ReaderCommand(std::uint16_t command, std::uint16_t parameter) {
    if (!m_link.FReaderOpen) {
        exchangeDone();
        return;
    }
    FRequestHeader.Kind = kKindRequest;
    ++FRequestHeader.Sequence; // 16 bits: 65535 is followed by 0
    FRequestHeader.Status = 0;
    FRequest.Command = command;
    FRequest.Parameter = parameter;
    FRequest.Data.clear();
    if (command == kCommandAcknowledge) {
        FRequest.Data = {static_cast<std::uint8_t>(FReadId & 0xFF), static_cast<std::uint8_t>(FReadId >> 8)};
    }
    SendRequestFrame();
    beginReceiveReply();
}

void ReaderExchange::SendRequestFrame() {
    FLastFrameSent = BuildRequestFrame(FRequestHeader.Sequence, FRequest.Command, FRequest.Parameter, FRequest.Data);
    m_device->purge(m_link.FReaderHandle, DeviceAccess::kPurgeReceive);
    FReceiveBuffer.clear();
    m_device->write(m_link.FReaderHandle, FLastFrameSent);
    if (m_link.FLinkCountdown > 0) {
        --m_link.FLinkCountdown;
        if (m_link.FLinkCountdown == 0) {
            m_link.show(ReaderDisplayState::Disconnected); // ten requests in a row without a valid reply
        }
    }
    TimerKomunikacja.setInterval(kReplyWindow);
    TimerKomunikacja.start();
}

void ReaderExchange::beginReceiveReply() {
    FReceiveBuffer.clear();
    m_awaitingReply = true;
    m_readTimer.start();
}

void ReaderExchange::readTimerTick() {
    if (!m_awaitingReply || m_link.shutDown) {
        m_readTimer.stop();
        return;
    }
    readOnce();
}

void ReaderExchange::readOnce() {
    const std::vector<std::uint8_t> bytes = m_device->read(m_link.FReaderHandle);
    if (bytes.empty()) {
        return;
    }
    FReceiveBuffer.insert(FReceiveBuffer.end(), bytes.begin(), bytes.end());
    // Once more has arrived than the request itself (an echo alone is not a reply), the reply is given 70 ms to
    // complete. The window timer keeps its countdown when the interval stays the same, so later reads do not
    // extend it.
    TimerKomunikacja.setInterval(FReceiveBuffer.size() > FLastFrameSent.size() ? kReplyTail : kReplyWindow);
}

void ReaderExchange::TimerKomunikacjaTimer() {
    TimerKomunikacja.stop();
    if (!m_awaitingReply || m_link.shutDown) {
        return; // the window's first expiry after start-up, or a window already ended
    }
    m_readTimer.stop();
    // The reply window has closed; what arrived up to this moment still counts.
    readOnce();
    m_awaitingReply = false;
    applyReply();
    exchangeDone();
}

void ReaderExchange::applyReply() {
    const ReplyMeaning reply =
        CheckReply(FReceiveBuffer, FLastFrameSent, FRequestHeader.Sequence, FRequest.Command, FRequest.Parameter);
    switch (reply.check) {
    case ReplyCheck::PollReply:
        FReadId = reply.readId;
        FReaderChipType = reply.chipType;
        FReaderCodeLength = reply.codeLength;
        for (std::size_t i = 0; i < static_cast<std::size_t>(FReaderCodeLength); ++i) {
            FCodeBytes[i] = reply.codeBytes[i];
        }
        // Every tag is acknowledged, also one the host ignores (no code bytes taken): the reader reports a read
        // until it is acknowledged, so an unacknowledged one would hide every later tag. Chip type 0 is no tag.
        if (FReaderChipType != 0) {
            FReadAcknowledged = false;
        }
        if (m_link.shown() != ReaderDisplayState::Connected) {
            m_link.show(ReaderDisplayState::Connected);
        }
        m_link.FLinkCountdown = kLinkCountdownOnReply;
        break;
    case ReplyCheck::AcknowledgeReply:
        FReadAcknowledged = true;
        TimerUsb.setInterval(kPollInterval);
        m_link.FLinkCountdown = kLinkCountdownOnReply;
        break;
    default:
        break; // dropped without a trace; the next tick asks again
    }
}

void ReaderExchange::exchangeDone() {
    switch (m_stage) {
    case Stage::Poll:
        // The poll was sent with no read pending, so a pending read now means this reply carried a tag.
        if (!FReadAcknowledged) {
            m_stage = Stage::AcknowledgeRead;
            ReaderCommand(kCommandAcknowledge, 0);
            return;
        }
        break;
    case Stage::AcknowledgeRead:
        // Taken in once, whatever became of the acknowledge; an unconfirmed one is repeated on later ticks. An
        // ignored chip type carries no code and shows nothing; the observer only hears of it.
        m_stage = Stage::Idle;
        if (FReaderCodeLength > 0) {
            takeInTag();
            if (m_link.shutDown) {
                return;
            }
        } else {
            m_link.observer().tagNotTakenIn(FReaderChipType);
        }
        break;
    case Stage::RepeatAcknowledge:
    case Stage::Idle:
        break;
    }
    m_stage = Stage::Idle;
    TimerUsb.start(); // the next tick comes 500 ms after this one has ended
}

void ReaderExchange::takeInTag() {
    const auto length = static_cast<std::size_t>(FReaderCodeLength);
    const std::vector<std::uint8_t> code(FCodeBytes.begin(), FCodeBytes.begin() + static_cast<std::ptrdiff_t>(length));
    m_link.observer().takeInTag(FReaderChipType, code);
}

} // namespace codarvine
