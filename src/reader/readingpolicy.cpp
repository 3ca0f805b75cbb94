/*
 * Decides whether a tag read becomes a row and under which chip type. take() branches on the tag's
 * source: module and Zorva reads pass through the repeat filter, others get the forced standard if
 * one is set. The filter's memory is the only state that a read changes.
 */
#include "reader/readingpolicy.h"

#include "chiptypes/chipgroups.h"

namespace codarvine {

bool RepeatFilter::isRepeat(std::string_view reader, const std::vector<std::uint8_t>& code, std::int64_t nowMs) {
    // Must be worked out before the members below are overwritten. Offers of one code at 0, 1500
    // and 3000 ms give false, true, true, since each is measured from the one before; a gap of
    // exactly 2000 ms is a new reading.
    const bool repeat = m_any && reader == m_reader && code == m_code && nowMs - m_lastMs < kWindowMs;
    m_any = true;
    m_reader = reader;
    m_code = code;
    m_lastMs = nowMs;
    return repeat;
}

std::optional<std::int32_t> ForcedChipType(const ChipCatalogue& catalogue, int entry, std::size_t uidLength) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= catalogue.size()) {
        return std::nullopt;
    }
    const std::int32_t chipType = catalogue[static_cast<std::size_t>(entry)].ChipTypes.front();
    // A UID of no bytes never fits, whatever length the chip type has.
    const bool fits = uidLength != 0 && UidByteCount(chipType) == uidLength;
    return fits ? std::optional<std::int32_t>(chipType) : std::nullopt;
}

ReadingPolicy::ReadingPolicy(const ChipCatalogue& catalogue, std::optional<int> forcedEntry)
    : m_catalogue(catalogue), m_forcedEntry(forcedEntry) {
    m_clock.start();
}

ReadingPolicy::Decision ReadingPolicy::take(const ReadTag& tag, std::int64_t nowMs) {
    if (tag.source == TagSource::ZorvaReader || tag.source == TagSource::Serial125kHz) {
        // The Zorva Reader and a 125 kHz module name the chip themselves and report a tag again and again while it
        // lies there; only their repeats are dropped.
        const bool repeat = m_repeats.isRepeat(tag.reader.toStdString(), tag.code, nowMs);
        return {repeat ? Verdict::Repeat : Verdict::Take, tag.chipType};
    }
    if (!m_forcedEntry) {
        return {Verdict::Take, tag.chipType};
    }
    const std::optional<std::int32_t> forced = ForcedChipType(m_catalogue, *m_forcedEntry, tag.code.size());
    return forced ? Decision{Verdict::Take, *forced} : Decision{Verdict::DoesNotFit, tag.chipType};
}

std::string ReadingPolicy::forcedName() const {
    // With no forced entry, -1 wraps to the largest size_t, as a negative entry would, so the
    // range test below fails.
    const auto entry = static_cast<std::size_t>(m_forcedEntry.value_or(-1));
    return m_forcedEntry && entry < m_catalogue.size() ? m_catalogue[entry].Name : std::string();
}

QString ReadingPolicy::RowTime(const QDateTime& when) {
    // Qt writes the offset only for a time that carries one; a plain local time would come out
    // without it.
    return when.toOffsetFromUtc(when.offsetFromUtc()).toString(Qt::ISODate);
}

} // namespace codarvine
