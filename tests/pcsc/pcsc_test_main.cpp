// Tests against a real pcscd with the vsmartcard virtual reader and virtual cards of our own. Each test starts
// and stops its own daemon; where no daemon can run they are skipped and say why.
#include "pcscdaemon.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    codarvine::test::PcscDaemon::useOwnSocket(); // before the first PC/SC call of this process
    QApplication app(argc, argv);
    // The window starts as designed, whatever the developer chose in the program (sound off, an entry's end).
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
