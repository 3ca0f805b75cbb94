// The simulated reader's answers: requests taken from the line, tags read by themselves, faults applied to replies.
#include "simreader.h"

#include <algorithm>

namespace codarvine::sim {

namespace {

constexpr std::int64_t kInterByteTimeout = 50; // ms after which the reader forgets an incomplete request
constexpr std::int64_t kDefaultLateDelay = 400;

// The window is half open: from 100 with length 50 it covers 100 to 149, and without a length it
// never ends.
bool Within(std::int64_t t, std::int64_t from, std::optional<std::int64_t> length) {
    return t >= from && (!length || t - from < *length);
}

bool Has(const std::vector<const SimFault*>& faults, SimFaultKind kind) {
    return std::any_of(faults.begin(), faults.end(), [kind](const SimFault* f) { return f->kind == kind; });
}

const SimFault* Find(const std::vector<const SimFault*>& faults, SimFaultKind kind) {
    const auto found =
        std::find_if(faults.begin(), faults.end(), [kind](const SimFault* f) { return f->kind == kind; });
    return found != faults.end() ? *found : nullptr;
}

} // namespace

// The read identifiers, the request count and the list of presentations already read are left
// alone, so a tag read before the reset is not reported again for the same presentation.
void SimulatedDevices::resetReader(Device& device, std::int64_t t) {
    device.input.clear();
    device.outgoing.clear();
    device.pending.reset();
    device.idleSince = t;
}

void SimulatedDevices::record(std::uint32_t number, const std::vector<std::uint8_t>& bytes, std::string problem) {
    if (m_requests.size() >= kMaxRecords) {
        m_requests.erase(m_requests.begin());
    }
    m_requests.push_back({now(), number, bytes, std::move(problem)});
}

void SimulatedDevices::takeBytes(Device& device, const LineSettings& line, const std::uint8_t* bytes,
                                 std::size_t count) {
    const std::int64_t t = now();
    if (!line.readerUnderstands()) {
        record(0, {bytes, bytes + count}, "the line is not set to 57600 baud 8N1: the reader hears noise");
        return;
    }
    // The gap counts from the last bytes, not from the start of the request, and is checked only
    // when more arrive: pieces at 0 and 50 ms are joined, while one at 51 ms makes the first
    // noise.
    if (!device.input.empty() && t - device.lastInput > kInterByteTimeout) {
        record(0, device.input, "an incomplete request was left waiting too long");
        device.input.clear();
    }
    device.input.insert(device.input.end(), bytes, bytes + count);
    device.lastInput = t;
    // One write can hold several requests or end inside one, so the loop runs until TakeRequest
    // wants more and the rest waits in device.input. Any other outcome must consume at least one
    // byte, or the loop would not end.
    for (;;) {
        TakeResult taken = TakeRequest(device.input);
        if (taken.outcome == TakeResult::Outcome::NeedMore) {
            return;
        }
        const auto end = device.input.begin() + static_cast<std::ptrdiff_t>(taken.consumed);
        if (taken.outcome == TakeResult::Outcome::Noise) {
            record(0, {device.input.begin(), end}, taken.problem);
            device.input.erase(device.input.begin(), end);
            continue;
        }
        device.input.erase(device.input.begin(), end);
        handleRequest(device, taken.frame);
    }
}

std::vector<const SimFault*> SimulatedDevices::faultsFor(std::uint32_t request, std::int64_t t) const {
    std::vector<const SimFault*> faults;
    for (const SimFault& fault : m_script.faults) {
        if (fault.kind == SimFaultKind::FailOpen || (fault.kind == SimFaultKind::Unplug && fault.at)) {
            continue; // opens are counted apart; a timed unplug is an absence from the bus
        }
        // With firstRequest 3 and count 2, requests 3 and 4 match: 4 - 3 is below 2, 5 - 3 is not.
        // Testing the lower bound first keeps the unsigned subtraction from wrapping.
        if ((fault.firstRequest && request >= *fault.firstRequest && request - *fault.firstRequest < fault.count) ||
            (fault.at && Within(t, *fault.at, fault.duration))) {
            faults.push_back(&fault);
        }
    }
    return faults;
}

// A malformed frame takes a number and meets the faults too. The order of the steps decides what
// the host sees: an unplug or a missing reply also suppresses the echo, while a malformed request
// is still echoed but not answered.
void SimulatedDevices::handleRequest(Device& device, const RequestFrame& frame) {
    const std::int64_t t = now();
    const std::uint32_t number = ++device.requestCount;
    std::string problem;
    if (frame.kind != kKindRequest) {
        problem = "kind is not 1";
    } else if (frame.status != 0) {
        problem = "status is not 0";
    } else if (frame.payload.size() < 4) {
        problem = "no command and parameter";
    }
    record(number, frame.bytes, problem);

    const std::vector<const SimFault*> faults = faultsFor(number, t);
    if (const SimFault* unplug = Find(faults, SimFaultKind::Unplug)) {
        m_absences.push_back({t, unplug->duration ? std::optional(t + *unplug->duration) : std::nullopt});
        return;
    }
    if (Has(faults, SimFaultKind::NoReply)) {
        return;
    }
    if (m_script.echo) {
        send(device, t, frame.bytes);
    }
    if (!problem.empty()) {
        return; // a malformed request gets no answer
    }

    const std::uint16_t command = LittleEndian16(&frame.payload[0]);
    const std::uint16_t parameter = LittleEndian16(&frame.payload[2]);
    const std::vector<std::uint8_t> data(frame.payload.begin() + 4, frame.payload.end());
    std::vector<std::uint8_t> payload;
    AppendLittleEndian16(payload, command);
    AppendLittleEndian16(payload, parameter);
    std::uint8_t kind = kKindReply;
    std::uint8_t status = kStatusOk;

    // A scripted status or kind takes the place of carrying out the command: a poll then reads no
    // tag, and an acknowledgement leaves its read pending. The status wins when both apply.
    if (const SimFault* refusal = Find(faults, SimFaultKind::Status)) {
        status = static_cast<std::uint8_t>(refusal->value.value_or(kStatusBusy));
    } else if (Has(faults, SimFaultKind::Kind4)) {
        kind = kKindNotice;
    } else if (command == kCommandPoll) {
        if (parameter != 0 || !data.empty()) {
            status = kStatusBadParameter;
        } else {
            readTagIfIdle(device, t);
            // A pending read is repeated on every poll until it is acknowledged. With none
            // pending, the answer is the last identifier with chip type 0 and no code.
            AppendLittleEndian16(payload, device.pending ? device.pending->id : device.lastReadId);
            AppendLittleEndian16(payload, device.pending ? device.pending->chipType : std::uint16_t{0});
            if (device.pending) {
                payload.insert(payload.end(), device.pending->code.begin(), device.pending->code.end());
            }
        }
    } else if (command == kCommandAcknowledge) {
        if (parameter != 0 || data.size() != 2) {
            status = kStatusBadParameter;
        } else {
            // Only the matching identifier frees the reader, but another one is still answered
            // with kStatusOk. The read is cleared before LostAckReply drops the answer, so a host
            // that repeats its acknowledgement succeeds.
            if (device.pending && device.pending->id == LittleEndian16(data.data())) {
                device.pending.reset();
                device.idleSince = t;
            }
            if (Has(faults, SimFaultKind::LostAckReply)) {
                return;
            }
        }
    } else {
        status = kStatusUnknownCommand;
    }

    const std::uint16_t sequence =
        Has(faults, SimFaultKind::WrongSequence) ? static_cast<std::uint16_t>(frame.sequence + 1) : frame.sequence;
    std::vector<std::uint8_t> reply = BuildFrame(kind, sequence, status, payload);
    if (Has(faults, SimFaultKind::BadCheckValue)) {
        reply[reply.size() - 2] ^= 0xFF;
        reply[reply.size() - 1] ^= 0xFF;
    }
    // Without a number the last two bytes go: a 20-byte reply keeps 18. A number beyond the size
    // keeps the reply whole, and 0 leaves nothing for send to queue.
    if (const SimFault* cut = Find(faults, SimFaultKind::CutFrame)) {
        reply.resize(std::min(
            reply.size(), static_cast<std::size_t>(cut->value.value_or(static_cast<std::int64_t>(reply.size() - 2)))));
    }
    const SimFault* late = Find(faults, SimFaultKind::LateReply);
    // A late delay replaces the normal one instead of adding to it: with replyDelay 15 and no
    // number in the fault, the reply arrives at t + 400.
    send(device, t + (late != nullptr ? late->value.value_or(kDefaultLateDelay) : m_script.replyDelay),
         std::move(reply));
}

void SimulatedDevices::readTagIfIdle(Device& device, std::int64_t t) {
    if (device.pending) {
        return;
    }
    // The reader reads by itself: the first presentation not yet read that was on the reader at some moment since
    // the last read was acknowledged is the one waiting now.
    std::optional<std::size_t> best;
    std::int64_t bestCycle = 0;
    std::int64_t bestSeen = 0;
    const std::int64_t period = m_script.repeat.value_or(0);
    for (std::size_t i = 0; i < m_script.tags.size(); ++i) {
        const SimTag& tag = m_script.tags[i];
        if (t < tag.at) {
            continue;
        }
        const std::int64_t lastCycle = period > 0 ? (t - tag.at) / period : 0;
        std::int64_t cycle = device.lastCycleRead[i] + 1;
        if (tag.duration) {
            // Presentations that had ended before the reader became free again were missed.
            const std::int64_t endedBefore = device.idleSince - tag.at - *tag.duration;
            if (endedBefore >= 0) {
                // With period 16000, a tag at 2000 for 1500 and the reader free since 20000,
                // endedBefore is 16500, so cycles 0 and 1 are missed and cycle 2 is next. A tag
                // without a duration skips none.
                cycle = std::max(cycle, period > 0 ? endedBefore / period + 1 : std::int64_t{1});
            }
        }
        if (cycle > lastCycle) {
            continue;
        }
        // The reader could first see the tag at the later of its start and the reader becoming
        // free. Tags already present at that moment tie, and the strict comparison then picks the
        // one listed first.
        const std::int64_t seen = std::max(tag.at + cycle * period, device.idleSince);
        if (!best || seen < bestSeen) {
            best = i;
            bestCycle = cycle;
            bestSeen = seen;
        }
    }
    if (!best) {
        return;
    }
    // Marked at the read, so the same presentation cannot come back once it is acknowledged.
    device.lastCycleRead[*best] = bestCycle;
    const SimTag& tag = m_script.tags[*best];
    device.pending = Read{device.nextReadId, tag.chipType, tag.code};
    device.lastReadId = device.nextReadId;
    device.nextReadId = static_cast<std::uint16_t>(device.nextReadId + 1);
}

void SimulatedDevices::send(Device& device, std::int64_t arrival, std::vector<std::uint8_t> bytes) {
    if (bytes.empty()) {
        return;
    }
    // Equal arrivals go behind those already queued, so an echo stays ahead of its reply even with
    // a delay of 0. A late reply can be overtaken by the answer to a later request.
    const auto position = std::upper_bound(device.outgoing.begin(), device.outgoing.end(), arrival,
                                           [](std::int64_t a, const Chunk& c) { return a < c.arrival; });
    device.outgoing.insert(position, Chunk{arrival, std::move(bytes)});
}

} // namespace codarvine::sim
