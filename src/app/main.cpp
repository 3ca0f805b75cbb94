// Entry of the window application: one main window, the event loop until it closes.
#include "unitunique1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Codarvine RFID"));
#ifdef CODARVINE_APP_ID
    QGuiApplication::setDesktopFileName(QStringLiteral(CODARVINE_APP_ID));
#endif
    TForm1 Form1;
    Form1.setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    Form1.show();
    return QApplication::exec();
}
