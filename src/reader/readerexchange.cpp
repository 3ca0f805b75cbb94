// The poll tick: opening the reader, polling it, acknowledging a read and taking the tag in. One request is in
// flight at a time; its reply window is a state of the link that the timers advance.
#include "reader/readerlink.h"

namespace codarvine {

void ReaderLink::TimerUsbTimer() {
    TimerUsb.stop();
    // Ticks never overlap: a tick that is still waiting for a reply switches the timer on again when it ends.
    if (m_device == nullptr || m_shutDown || m_stage != Stage::Idle) {
        return;
    }
    if (!FReaderOpen) {
        openReader();
        TimerUsb.start(); // a failed open is tried again next tick
        return;
    }
    if (!m_device->queueStatus(FReaderHandle)) {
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

void ReaderLink::openReader() {
    // Release the handle with which discovery probed the device, then open it for good.
    if (FReaderHandle != 0) {
        m_device->close(FReaderHandle);
    }
    FReaderHandle = 0;
    FReaderHandle = m_device->openByDescription(kReaderDescription);
    if (FReaderHandle == 0) {
        noteFailure(m_device->lastFailure());
        return;
    }
    m_device->configure(FReaderHandle);
    FReaderOpen = true;
    show(ReaderDisplayState::Disconnected);
    FLinkCountdown = 0;
    TimerWykrywanieUrzadzen.stop();
}

void ReaderLink::loseLink() {
    // The device no longer answers: polling stops and only discovery starts the link again. The handle is kept,
    // so that a search that still finds no device leaves the display as it is now.
    noteFailure(m_device->lastFailure());
    FDeviceCount = 0;
    FReaderOpen = false;
    show(FLinkCountdown > 0 ? ReaderDisplayState::Absent : ReaderDisplayState::Disconnected);
    FLinkCountdown = 0;
}

void ReaderLink::ReaderCommand(std::uint16_t command, std::uint16_t parameter) {
    if (!FReaderOpen) {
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

void ReaderLink::SendRequestFrame() {
    FLastFrameSent = BuildRequestFrame(FRequestHeader.Sequence, FRequest.Command, FRequest.Parameter, FRequest.Data);
    m_device->purge(FReaderHandle, DeviceAccess::kPurgeReceive);
    FReceiveBuffer.clear();
    m_device->write(FReaderHandle, FLastFrameSent);
    if (FLinkCountdown > 0) {
        --FLinkCountdown;
        if (FLinkCountdown == 0) {
            show(ReaderDisplayState::Disconnected); // ten requests in a row without a valid reply
        }
    }
    TimerKomunikacja.setInterval(kReplyWindow);
    TimerKomunikacja.start();
}

void ReaderLink::beginReceiveReply() {
    FReceiveBuffer.clear();
    m_awaitingReply = true;
    m_readTimer.start();
}

void ReaderLink::readTimerTick() {
    if (!m_awaitingReply || m_shutDown) {
        m_readTimer.stop();
        return;
    }
    readOnce();
}

void ReaderLink::readOnce() {
    const std::vector<std::uint8_t> bytes = m_device->read(FReaderHandle);
    if (bytes.empty()) {
        return;
    }
    FReceiveBuffer.insert(FReceiveBuffer.end(), bytes.begin(), bytes.end());
    // Once more has arrived than the request itself (an echo alone is not a reply), the reply is given 70 ms to
    // complete. The window timer keeps its countdown when the interval stays the same, so later reads do not
    // extend it.
    TimerKomunikacja.setInterval(FReceiveBuffer.size() > FLastFrameSent.size() ? kReplyTail : kReplyWindow);
}

void ReaderLink::TimerKomunikacjaTimer() {
    TimerKomunikacja.stop();
    if (!m_awaitingReply || m_shutDown) {
        return; // the window's first expiry after start-up, or a window already ended
    }
    m_readTimer.stop();
    // The reply window has closed; what arrived up to this moment still counts.
    readOnce();
    m_awaitingReply = false;
    applyReply();
    exchangeDone();
}

void ReaderLink::applyReply() {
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
        if (m_shown != ReaderDisplayState::Connected) {
            show(ReaderDisplayState::Connected);
        }
        FLinkCountdown = kLinkCountdownOnReply;
        break;
    case ReplyCheck::AcknowledgeReply:
        FReadAcknowledged = true;
        TimerUsb.setInterval(kPollInterval);
        FLinkCountdown = kLinkCountdownOnReply;
        break;
    default:
        break; // dropped without a trace; the next tick asks again
    }
}

void ReaderLink::exchangeDone() {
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
            if (m_shutDown) {
                return;
            }
        } else {
            m_observer.tagNotTakenIn(FReaderChipType);
        }
        break;
    case Stage::RepeatAcknowledge:
    case Stage::Idle:
        break;
    }
    m_stage = Stage::Idle;
    TimerUsb.start(); // the next tick comes 500 ms after this one has ended
}

void ReaderLink::takeInTag() {
    const auto length = static_cast<std::size_t>(FReaderCodeLength);
    const std::vector<std::uint8_t> code(FCodeBytes.begin(), FCodeBytes.begin() + static_cast<std::ptrdiff_t>(length));
    m_observer.takeInTag(FReaderChipType, code);
}

} // namespace codarvine
