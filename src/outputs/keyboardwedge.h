// The keyboard wedge: types a read tag's chosen representation into the application that has the keyboard focus,
// as its text (each way in finds the keys the user's layout needs), then Enter or Tab where the user wants the entry
// ended, and never the same text twice while a card stays at the reader.
#pragma once

#include "conversion/fieldmodel.h"
#include "outputs/keyinjector.h"

#include <functional>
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
    // Told of a text that was not typed because the way in cannot type one of its characters.
    using UntypableReport = std::function<void(const std::string& text, char32_t character)>;

    // `injector` may be null where no way in works: the texts are still offered (and suppressed), but no key is
    // sent. Neither is owned.
    KeyboardWedge(KeyInjector* injector, RepeatWindow& repeatWindow);

    void setInjector(KeyInjector* injector) { m_injector = injector; }
    KeyInjector* injector() const { return m_injector; }
    void setEntryEnd(EntryEnd end) { m_entryEnd = end; }
    EntryEnd entryEnd() const { return m_entryEnd; }
    void setUntypableReport(UntypableReport report) { m_untypableReport = std::move(report); }

    // Types the text of the chosen source field when keyboard mode is on and a source is chosen; nothing while that
    // field is stale.
    void TypeKeyboardSource(const FieldModel& model);
    // Types `text` and the chosen entry end unless it repeats the last offered text within the repeat window; either
    // way the window restarts. A text with a character the way in cannot type is not typed at all (half a code in
    // the receiving form would pass for a whole one) and is reported.
    void TypeText(const std::string& text);

    bool FCapsLockOn() const { return m_capsLockOn; }
    const std::string& FLastTypedText() const { return m_lastTypedText; }

private:
    KeyInjector* m_injector;
    RepeatWindow& m_repeatWindow;
    EntryEnd m_entryEnd = EntryEnd::Nothing;
    bool m_capsLockOn = false;
    std::string m_lastTypedText;
    UntypableReport m_untypableReport;
};

} // namespace codarvine
