// The keyboard wedge: types a read tag's chosen representation into the application that has the keyboard focus,
// as key presses with Shift handled per character, and never the same text twice while a card stays at the reader.
#pragma once

#include "conversion/fieldmodel.h"
#include "outputs/keyinjector.h"

#include <string>

namespace codarvine {

// TimerPowtorzenieKarty as the wedge sees it: the window's timer in the program, virtual time in tests.
class RepeatWindow {
public:
    virtual ~RepeatWindow() = default;
    virtual bool isRunning() const = 0;
    // Stops the window and opens a new one that ends `milliseconds` from now.
    virtual void restart(int milliseconds) = 0;
};

class KeyboardWedge {
public:
    static constexpr int kRepeatWindowMs = 2000;

    // `injector` may be null where no platform injector works: the texts are still offered (and suppressed), but
    // no key is sent. Neither is owned.
    KeyboardWedge(KeyInjector* injector, RepeatWindow& repeatWindow);

    void setInjector(KeyInjector* injector) { m_injector = injector; }

    // Types the text of the chosen source field when keyboard mode is on and a source is chosen.
    void TypeKeyboardSource(const FieldModel& model);
    // Types `text` unless it repeats the last offered text within the repeat window; either way the window restarts.
    void TypeText(const std::string& text);
    void TypeCharacter(char character);
    void PressShift();
    void ReleaseShift();
    void EndTyping();

    bool FShiftDown() const { return m_shiftDown; }
    bool FCapsLockOn() const { return m_capsLockOn; }
    const std::string& FLastTypedText() const { return m_lastTypedText; }

private:
    void pressKey(VirtualKey key);

    KeyInjector* m_injector;
    RepeatWindow& m_repeatWindow;
    bool m_shiftDown = false;
    bool m_capsLockOn = false;
    std::string m_lastTypedText;
};

} // namespace codarvine
