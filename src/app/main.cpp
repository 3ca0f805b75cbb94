// Entry of the window application: one main window, the event loop until it closes.
#include "gui/unitunique1.h"
#include "gui/windowbehaviour.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Codarvine RFID"));
    // The window's own texts are Polish; Qt's file dialog and standard buttons follow when their texts are installed.
    codarvine::InstallQtPolish(application);
#ifdef CODARVINE_APP_ID
    QGuiApplication::setDesktopFileName(QStringLiteral(CODARVINE_APP_ID));
#endif
    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}
