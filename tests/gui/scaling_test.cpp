// On a screen scaled by 1.5 (run with QT_SCALE_FACTOR=1.5) every position, size and font of the window is 1.5
// times its design value, so the layout designed in pixels keeps its proportions.
#include "mainwindowfixture.h"

#include "gui/unitpomoc1.h"

#include <QScreen>

namespace {

class Scaling : public MainWindowTest {
protected:
    void SetUp() override {
        if (qEnvironmentVariable("QT_SCALE_FACTOR") != QStringLiteral("1.5")) {
            GTEST_SKIP() << "runs with QT_SCALE_FACTOR=1.5";
        }
        MainWindowTest::SetUp();
    }
};

TEST_F(Scaling, EverythingIsOneAndAHalfTimesItsDesignValue) {
    EXPECT_DOUBLE_EQ(window->devicePixelRatioF(), 1.5);
    // Design values (96 dpi pixels) stay the logical geometry; the screen shows them 1.5 times larger.
    const QRect hex = edit("EditHex")->geometry();
    EXPECT_EQ(hex.size(), QSize(136, 21));
    EXPECT_EQ(hex.left(), 142);
    const QPixmap shot = window->centralWidget()->grab();
    EXPECT_EQ(shot.size(), QSize(771, 972)) << "514 x 648 design pixels";
    const QPixmap field = edit("EditHex")->grab();
    EXPECT_EQ(field.size(), QSize(204, 32)) << "136 x 21 design pixels, rounded up";

    const QFont title = find<QLabel>("LabelTytul")->font();
    EXPECT_EQ(title.pixelSize(), 33);
    EXPECT_DOUBLE_EQ(window->devicePixelRatioF() * title.pixelSize(), 49.5);
}

TEST_F(Scaling, ControlsLieInsideTheirGroupBoxesContents) {
    // The captions grow with the screen's scale; the controls below them stay inside the frames.
    ExpectControlsInsideGroupBoxes(window.get());
    TFormPomoc about(window.get());
    about.show();
    ExpectControlsInsideGroupBoxes(&about);
}

} // namespace
