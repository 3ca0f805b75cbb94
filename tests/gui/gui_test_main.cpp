// Widget tests run the real windows on Qt's offscreen platform inside GoogleTest.
#include "gui/language.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer run of the tests that put the window on a real X server or Wayland compositor meets two faults of the
// system's libraries, not ours: xkbcommon-x11 reads an X atom's name with strndup past its end (seen with the strict
// string checks, while Qt's xcb platform loads the keymap), and Qt's Wayland and xcb platforms leave proxies of
// libwayland-client and a D-Bus message buffer at exit. The wedge's own Wayland keyboard and the portal keyboard are
// checked for leaks without this, in their own test programs.
extern "C" const char* __asan_default_suppressions() {
    return "interceptor_via_lib:libxkbcommon-x11.so\n";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libwayland-client.so\nleak:libdbus-1.so\n";
}
#endif

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The window's PC/SC readers are tested against a daemon of their own (pcsc_tests); here a card on a reader of
    // the developer's machine must not reach the window.
    qputenv("PCSCLITE_CSOCK_NAME", "/nonexistent/codarvine-gui-tests/pcscd.comm");
    // Nor may a read tag beep on the developer's speakers: the tone is heard only by the sound tests, which start a
    // sound server of their own.
    qputenv("PULSE_SERVER", "unix:/nonexistent/codarvine-gui-tests/pulse");
    QApplication app(argc, argv);
    // The windows as a Polish user starts them; the language tests switch to English and back.
    codarvine::InstallLanguage(app, codarvine::Language::Polish);
    // A window that remembers the user's choices keeps them here, not in the developer's own settings.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    // And a window's list of read cards, where a test gives no folder of its own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(settings.path()));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
