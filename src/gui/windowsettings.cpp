/*
 * Keeps the user's choices in a QSettings store that the object owns and uses in every getter and
 * setter, so it must not be null. Getters read the store afresh at each call and fall back to a
 * default where a key is missing. Setters convert the choice to a word or text and pass it to
 * save(), which writes only changes.
 */
#include "gui/windowsettings.h"

#include <array>
#include <utility>

namespace codarvine {

namespace {

// These keys are the stored format: renaming one leaves the value saved under the old name unread.
const QString kSound = QStringLiteral("sound/on");
const QString kEntryEnd = QStringLiteral("keyboard/entryEnd");
const QString kLanguage = QStringLiteral("window/language");
const QString kCardColumns = QStringLiteral("cardList/columns");
const QString kPortalToken = QStringLiteral("keyboard/portalRestoreToken");
const QString kSerial125kHzPort = QStringLiteral("serial125kHz/port");

// Stored as words, so that the file reads plainly and a later choice added to the list keeps its meaning.
struct EntryEndName {
    EntryEnd end;
    const char* name;
};
// Searched by word when reading and by value when writing; an EntryEnd without a row here would
// not be saved at all.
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
    // A missing key gives an empty string, which matches no row and so ends at Nothing, as an
    // unknown word does.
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

std::vector<FieldId> WindowSettings::cardColumns(const std::vector<FieldId>& defaults) const {
    // Tells a list never saved from one saved empty: the first gives the defaults, the second no
    // columns.
    if (!m_store->contains(kCardColumns)) {
        return defaults;
    }
    // A name this version does not know (a field of a later one) is left out.
    std::vector<FieldId> columns;
    // Names are split at spaces, so none may contain one; the stored order becomes the order of
    // the columns.
    const QStringList names = m_store->value(kCardColumns).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        for (const FieldInfo& field : AllFields()) {
            if (name == QLatin1String(field.componentName.data(), static_cast<qsizetype>(field.componentName.size()))) {
                columns.push_back(field.id);
            }
        }
    }
    return columns;
}

void WindowSettings::setCardColumns(const std::vector<FieldId>& columns) {
    QStringList names;
    for (const FieldId id : columns) {
        names << QString::fromUtf8(Info(id).componentName);
    }
    save(kCardColumns, names.join(QLatin1Char(' ')));
}

// Compares as text because a bool may come back from the store as the string "true". The
// contains() test matters for an empty value: a missing key also reads as empty and would
// otherwise never be written.
void WindowSettings::save(const QString& key, const QVariant& value) {
    // The file keeps values as text; a choice that is already stored (sound off again at start-up) is not rewritten.
    if (m_store->contains(key) && m_store->value(key).toString() == value.toString()) {
        return;
    }
    m_store->setValue(key, value);
    // Writes the change out now instead of leaving it to Qt's event loop.
    m_store->sync();
}

QString WindowSettings::portalRestoreToken() const {
    return m_store->value(kPortalToken).toString();
}

void WindowSettings::setPortalRestoreToken(const QString& token) {
    save(kPortalToken, token);
}

QString WindowSettings::serial125kHzPort() const {
    return m_store->value(kSerial125kHzPort).toString();
}

void WindowSettings::setSerial125kHzPort(const QString& port) {
    save(kSerial125kHzPort, port);
}

} // namespace codarvine
