// Entry of the window application: one main window, the event loop until it closes.
#include "gui/language.h"
#include "gui/unitunique1.h"
#include "gui/windowsettings.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Codarvine RFID"));
    // The windows speak the language the user chose in them, else the system's; Qt's file dialog and standard
    // buttons follow.
    const codarvine::WindowSettings settings(codarvine::WindowSettings::OpenUserSettings());
    codarvine::InstallLanguage(application, codarvine::StartLanguage(settings.language()));
#ifdef CODARVINE_APP_ID
    QGuiApplication::setDesktopFileName(QStringLiteral(CODARVINE_APP_ID));
#endif
    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}
