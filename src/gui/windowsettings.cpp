#include "gui/windowsettings.h"

#include <array>
#include <utility>

namespace codarvine {

namespace {

const QString kSound = QStringLiteral("sound/on");
const QString kEntryEnd = QStringLiteral("keyboard/entryEnd");
const QString kLanguage = QStringLiteral("window/language");

// Stored as words, so that the file reads plainly and a later choice added to the list keeps its meaning.
struct EntryEndName {
    EntryEnd end;
    const char* name;
};
constexpr std::array<EntryEndName, 3> kEntryEndNames{{
    {EntryEnd::Nothing, "nothing"},
    {EntryEnd::Enter, "enter"},
    {EntryEnd::Tab, "tab"},
}};

} // namespace

std::unique_ptr<QSettings> WindowSettings::OpenUserSettings() {
    return std::make_unique<QSettings>(QSettings::UserScope, QStringLiteral("Codarvine"),
                                       QStringLiteral("Codarvine RFID"));
}

WindowSettings::WindowSettings(std::unique_ptr<QSettings> store) : m_store(std::move(store)) {}

bool WindowSettings::soundOn() const {
    return m_store->value(kSound, true).toBool();
}

void WindowSettings::setSoundOn(bool on) {
    save(kSound, on);
}

EntryEnd WindowSettings::entryEnd() const {
    const QString stored = m_store->value(kEntryEnd).toString();
    for (const EntryEndName& entry : kEntryEndNames) {
        if (stored == QLatin1String(entry.name)) {
            return entry.end;
        }
    }
    return EntryEnd::Nothing;
}

void WindowSettings::setEntryEnd(EntryEnd end) {
    for (const EntryEndName& entry : kEntryEndNames) {
        if (entry.end == end) {
            save(kEntryEnd, QString::fromLatin1(entry.name));
        }
    }
}

std::optional<Language> WindowSettings::language() const {
    return LanguageFromCode(m_store->value(kLanguage).toString());
}

void WindowSettings::setLanguage(Language language) {
    save(kLanguage, QString::fromLatin1(LanguageCode(language)));
}

void WindowSettings::save(const QString& key, const QVariant& value) {
    // The file keeps values as text; a choice that is already stored (sound off again at start-up) is not rewritten.
    if (m_store->contains(key) && m_store->value(key).toString() == value.toString()) {
        return;
    }
    m_store->setValue(key, value);
    m_store->sync();
}

} // namespace codarvine
