// A key injector that keeps the key events a US keyboard would need for each typed text, for tests: the keys are the
// platform-neutral description of what the wedge asked to type.
#pragma once

#include "outputs/keyinjector.h"
#include "outputs/keytable.h"

#include <memory>
#include <utility>
#include <vector>

namespace codarvine {

class RecordingKeyInjector final : public KeyInjector {
public:
    // The log may be shared with whoever checks it after the injector has been handed over.
    explicit RecordingKeyInjector(
        std::shared_ptr<std::vector<KeyEvent>> log = std::make_shared<std::vector<KeyEvent>>())
        : m_log(std::move(log)) {}

    bool capsLockOn() override { return *m_capsLock; }
    // A US keyboard types nothing else than the characters of its keys.
    std::optional<char32_t> untypable(std::u32string_view text) override {
        for (const char32_t character : text) {
            if (!KeyForCharacter(character, false)) {
                return character;
            }
        }
        return std::nullopt;
    }
    void typeText(std::u32string_view text, EntryEnd end, bool capsLockOn) override {
        const std::vector<KeyEvent> events = KeyEventsForText(text, end, capsLockOn);
        m_log->insert(m_log->end(), events.begin(), events.end());
    }
    KeyWayIn wayIn() const override { return KeyWayIn::Recorded; }

    const std::vector<KeyEvent>& events() const { return *m_log; }
    std::shared_ptr<std::vector<KeyEvent>> log() const { return m_log; }
    // The Caps Lock state the injector reports; shared so a test can change it after handing the injector over.
    std::shared_ptr<bool> capsLock() const { return m_capsLock; }
    void setCapsLock(bool on) { *m_capsLock = on; }

private:
    std::shared_ptr<std::vector<KeyEvent>> m_log;
    std::shared_ptr<bool> m_capsLock = std::make_shared<bool>(false);
};

} // namespace codarvine
