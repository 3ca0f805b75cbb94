// The beep after a read tag: a short tone through the system's audio, the platform's message beep on Windows, and
// the windowing system's bell only where no audio output is there to play the tone.
#pragma once

#include <functional>
#include <memory>

namespace codarvine {

class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0;
};

// The beeper of the platform the program was built for. `bell` is the windowing system's bell, sounded instead of
// the tone where the system has no sound server; it may be called on another thread than the beeper's owner. The
// sound server is reached and the tone made ready from here on, so that the first beep is neither late nor cut:
// make the beeper ahead of the first read.
std::unique_ptr<Beeper> MakePlatformBeeper(std::function<void()> bell);

} // namespace codarvine
