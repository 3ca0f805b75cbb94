// A key injector that keeps the key events it is given, for tests and for checking a typed sequence.
#pragma once

#include "outputs/keyinjector.h"

#include <memory>
#include <utility>
#include <vector>

namespace codarvine {

struct KeyEvent {
    VirtualKey key;
    bool down;
    bool operator==(const KeyEvent&) const = default;
};

class RecordingKeyInjector final : public KeyInjector {
public:
    // The log may be shared with whoever checks it after the injector has been handed over.
    explicit RecordingKeyInjector(
        std::shared_ptr<std::vector<KeyEvent>> log = std::make_shared<std::vector<KeyEvent>>())
        : m_log(std::move(log)) {}

    void keyDown(VirtualKey key) override { m_log->push_back({key, true}); }
    void keyUp(VirtualKey key) override { m_log->push_back({key, false}); }
    bool capsLockOn() override { return *m_capsLock; }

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
