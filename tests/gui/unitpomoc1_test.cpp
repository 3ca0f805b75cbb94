#include "unitpomoc1.h"

#include <gtest/gtest.h>

TEST(AboutWindow, HasItsCaption) {
    TFormPomoc about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Codarvine RFID - o programie"));
}
