#include "outputs/keyboardwedge.h"

namespace codarvine {

KeyboardWedge::KeyboardWedge(KeyInjector* injector, RepeatWindow& repeatWindow)
    : m_injector(injector), m_repeatWindow(repeatWindow) {}

void KeyboardWedge::TypeKeyboardSource(const FieldModel& model) {
    if (!model.FKeyboardMode || !model.FKeyboardSource) {
        return;
    }
    if (model[*model.FKeyboardSource].stale) {
        return; // the previous card's number would be typed as if it were the current one
    }
    TypeText(model.text(*model.FKeyboardSource));
}

void KeyboardWedge::TypeText(const std::string& text) {
    // A card left at the reader is offered at every poll; the controller must receive it once.
    const bool repeated = m_repeatWindow.isRunning() && text == m_lastTypedText;
    if (!repeated && m_injector != nullptr) {
        // Sampled once per text: the user cannot sensibly toggle Caps Lock in the middle of a typed code.
        m_capsLockOn = m_injector->capsLockOn();
        const std::u32string characters = DecodeUtf8(text);
        std::optional<char32_t> untypable;
        for (const char32_t character : characters) {
            if (!IsTypableCharacter(character)) {
                untypable = character;
                break;
            }
        }
        if (!untypable) {
            untypable = m_injector->untypable(characters);
        }
        if (untypable) {
            if (m_untypableReport) {
                m_untypableReport(text, *untypable);
            }
        } else {
            // An empty field gives no entry to end: Enter alone would submit an empty form, Tab skip a field.
            m_injector->typeText(characters, text.empty() ? EntryEnd::Nothing : m_entryEnd, m_capsLockOn);
        }
    }
    m_lastTypedText = text;
    m_repeatWindow.restart(kRepeatWindowMs);
}

} // namespace codarvine
