#include "outputs/keyboardwedge.h"

#include "outputs/keytable.h"

namespace codarvine {

KeyboardWedge::KeyboardWedge(KeyInjector* injector, RepeatWindow& repeatWindow)
    : m_injector(injector), m_repeatWindow(repeatWindow) {}

void KeyboardWedge::TypeKeyboardSource(const FieldModel& model) {
    if (!model.FKeyboardMode || !model.FKeyboardSource) {
        return;
    }
    TypeText(model.text(*model.FKeyboardSource));
}

void KeyboardWedge::TypeText(const std::string& text) {
    // A card left at the reader is offered at every poll; the controller must receive it once.
    const bool repeated = m_repeatWindow.isRunning() && text == m_lastTypedText;
    if (!repeated) {
        // Sampled once per text: the user cannot sensibly toggle Caps Lock in the middle of a typed code.
        m_capsLockOn = m_injector != nullptr && m_injector->capsLockOn();
        for (const char character : text) {
            TypeCharacter(character);
        }
        EndTyping();
    }
    m_lastTypedText = text;
    m_repeatWindow.restart(kRepeatWindowMs);
}

void KeyboardWedge::TypeCharacter(char character) {
    const std::optional<CharacterKey> key = KeyForCharacter(character, m_capsLockOn);
    if (!key) {
        return;
    }
    if (key->shift == ShiftState::Pressed) {
        PressShift();
    } else if (key->shift == ShiftState::Released) {
        ReleaseShift();
    }
    pressKey(key->key);
}

void KeyboardWedge::PressShift() {
    if (m_shiftDown) {
        return;
    }
    if (m_injector) {
        m_injector->keyDown(vk::Shift);
    }
    m_shiftDown = true;
}

void KeyboardWedge::ReleaseShift() {
    if (!m_shiftDown) {
        return;
    }
    if (m_injector) {
        m_injector->keyUp(vk::Shift);
    }
    m_shiftDown = false;
}

// Nothing follows the text (no Enter, no Tab): the receiving form decides what a complete code means.
void KeyboardWedge::EndTyping() {
    ReleaseShift();
}

void KeyboardWedge::pressKey(VirtualKey key) {
    if (m_injector) {
        m_injector->keyDown(key);
        m_injector->keyUp(key);
    }
}

} // namespace codarvine
