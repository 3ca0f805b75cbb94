// Saves a picture of the main window with a code typed in, for the README: screenshot OUT.png [CODE]
#include "gui/unitpomoc1.h"
#include "gui/unitunique1.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        // Exit status 2 means no output path; 1 means a window that never showed or a picture not
        // saved.
        return 2;
    }
    if (argc > 2 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("--about")) {
        TFormPomoc about;
        about.show();
        if (!QTest::qWaitForWindowExposed(&about)) {
            return 1;
        }
        return about.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
    }
    TForm1 window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return 1;
    }
    auto* hex = window.findChild<QLineEdit*>(QStringLiteral("EditHex"));
    hex->setFocus();
    // Key events instead of setText, so that the field handles the code as typed input.
    QTest::keyClicks(hex, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("0012345678"));
    // Keeps the event loop running, so that repaints the typing caused are done before the grab.
    QTest::qWait(200);
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
