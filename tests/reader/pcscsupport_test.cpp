// The reader library watches PC/SC readers exactly where the build found the platform's PC/SC service (pcsc-lite,
// WinSCard, the PCSC framework); elsewhere it says so, and its tag source stays quiet.
#include "reader/pcsctagsource.h"

#include <gtest/gtest.h>

namespace codarvine {
namespace {

TEST(PcscTagSource, SupportedWhereTheBuildFoundPcsc) {
    EXPECT_EQ(PcscTagSource::supported(), static_cast<bool>(CODARVINE_BUILT_WITH_PCSC));
}

} // namespace
} // namespace codarvine
