// Widget tests run the real windows on Qt's offscreen platform inside GoogleTest.
#include "gui/windowbehaviour.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The window's PC/SC readers are tested against a daemon of their own (pcsc_tests); here a card on a reader of
    // the developer's machine must not reach the window.
    qputenv("PCSCLITE_CSOCK_NAME", "/nonexistent/codarvine-gui-tests/pcscd.comm");
    QApplication app(argc, argv);
    codarvine::InstallQtPolish(app); // as the program starts
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
