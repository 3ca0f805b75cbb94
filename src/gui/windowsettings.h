// What the window remembers from one run to the next: whether it beeps, what the keyboard wedge types after a
// code, the language the user chose, the forms shown as columns of the list of read cards and the 125 kHz module's
// port. Keyboard mode itself is never remembered, so a started program never types into another application by
// surprise.
#pragma once

#include "conversion/fields.h"
#include "gui/language.h"
#include "outputs/keyboardwedge.h"

#include <QSettings>

#include <memory>
#include <optional>
#include <vector>

namespace codarvine {

class WindowSettings {
public:
    // The user's own settings of this program.
    static std::unique_ptr<QSettings> OpenUserSettings();

    // `store` is owned; a value never stored, or one not understood, reads as the design's start-up state.
    explicit WindowSettings(std::unique_ptr<QSettings> store);

    bool soundOn() const;
    void setSoundOn(bool on);
    EntryEnd entryEnd() const;
    void setEntryEnd(EntryEnd end);
    // Nothing until the user chooses: the language then follows the system's.
    std::optional<Language> language() const;
    void setLanguage(Language language);
    // The list's columns, by the fields' component names; `defaults` until the user has chosen.
    std::vector<FieldId> cardColumns(const std::vector<FieldId>& defaults) const;
    void setCardColumns(const std::vector<FieldId>& columns);
    // The desktop portal's token of the last keyboard session the user allowed: with it the desktop does not ask
    // again at the next start. Each token serves once; every allowed session brings the next.
    QString portalRestoreToken() const;
    void setPortalRestoreToken(const QString& token);
    // The serial port of the 125 kHz reader module, opened again at the next start; empty: none.
    QString serial125kHzPort() const;
    void setSerial125kHzPort(const QString& port);

private:
    // Each choice is written out when it is made: a program that is killed keeps what the user chose.
    void save(const QString& key, const QVariant& value);

    std::unique_ptr<QSettings> m_store;
};

} // namespace codarvine
