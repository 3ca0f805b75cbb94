// The beep on Windows: the message beep with its default sound, which the user's sound scheme sets.
#include "outputs/beeper.h"

#include <windows.h>

namespace codarvine {

namespace {

class WindowsBeeper final : public Beeper {
public:
    void beep() override { MessageBeep(MB_OK); } // not checked: a system without sound stays silent
};

} // namespace

std::unique_ptr<Beeper> MakePlatformBeeper(std::function<void()>) {
    return std::make_unique<WindowsBeeper>();
}

} // namespace codarvine
