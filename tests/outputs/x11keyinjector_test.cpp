// The X11 injector against a real X server (run under Xvfb by tests/x11/xvfb-run.sh): another X application with
// the keyboard focus receives exactly the texts of the fields a reader fills, whatever the Caps Lock state.
#include "capslock.h"
#include "conversion/chipcatalogue.h"
#include "conversion/readerintake.h"
#include "conversion/standardselection.h"
#include "outputs/keyboardwedge.h"
#include "outputs/x11keyinjector.h"
#include "xreceiverprocess.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using codarvine::FieldId;

struct NeverRepeating final : codarvine::RepeatWindow {
    bool isRunning() const override { return false; }
    void restart(int) override {}
};

class X11Keys : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no X server: run through tests/x11/xvfb-run.sh";
        }
        injector = codarvine::MakeX11KeyInjector();
        ASSERT_NE(injector, nullptr) << "the server has XTest";
        receiver = std::make_unique<XReceiverProcess>(CODARVINE_XRECEIVER);
        ASSERT_TRUE(receiver->waitReady());
    }
    void TearDown() override { SetXCapsLock(false); }

    std::unique_ptr<codarvine::KeyInjector> injector;
    std::unique_ptr<XReceiverProcess> receiver;
};

TEST_F(X11Keys, TheReceivingApplicationGetsExactlyTheFieldTexts) {
    codarvine::FieldModel model;
    const codarvine::ChipCatalogue catalogue = codarvine::BuildChipCatalogue();
    codarvine::StartUp(model, catalogue);
    ASSERT_TRUE(codarvine::TakeInReaderTag(model, catalogue, 1, {0xFF, 0x80, 0x03, 0x29, 0x92, 0xA6, 0x3E, 0x30}));
    std::vector<std::string> texts{model.text(FieldId::EditHex), model.text(FieldId::Edit8H10D),
                                   model.text(FieldId::EditWEG24A), "x1F", "0A1B,cd"};
    ASSERT_NE(model.text(FieldId::EditWEG24A).find(','), std::string::npos) << model.text(FieldId::EditWEG24A);

    for (const bool capsLock : {false, true}) {
        SCOPED_TRACE(capsLock ? "Caps Lock on" : "Caps Lock off");
        ASSERT_TRUE(SetXCapsLock(capsLock));
        EXPECT_EQ(injector->capsLockOn(), capsLock);
        NeverRepeating window;
        codarvine::KeyboardWedge wedge(injector.get(), window);
        for (const std::string& text : texts) {
            SCOPED_TRACE(text);
            wedge.TypeText(text);
            // A full stop after each text marks its end: any key typed after the text would show before it.
            wedge.TypeText(".");
            EXPECT_EQ(receiver->takeUntil("."), text + ".");
        }
    }
}

} // namespace
