// The beeper where Windows is not: the tone through the sound server where the build has its client library,
// else the bell alone.
#include "outputs/beeper.h"

#if defined(CODARVINE_SOUND_PULSE)
#include "outputs/platform/pulse/pulsebeeper.h"
#endif

#include <utility>

namespace codarvine {

namespace {

class BellBeeper final : public Beeper {
public:
    explicit BellBeeper(std::function<void()> bell) : m_bell(std::move(bell)) {}
    void beep() override { m_bell(); }

private:
    std::function<void()> m_bell;
};

} // namespace

std::unique_ptr<Beeper> MakePlatformBeeper(std::function<void()> bell) {
#if defined(CODARVINE_SOUND_PULSE)
    return std::make_unique<PulseBeeper>(std::move(bell));
#else
    return std::make_unique<BellBeeper>(std::move(bell));
#endif
}

} // namespace codarvine
