#include "gui/windowservices.h"

#include "gui/unitpomoc1.h"
#include "gui/windowsettings.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>

void FillServiceDefaults(TForm1Services& services) {
    if (!services.dialogs) {
        services.dialogs = codarvine::MakeQtReportDialogs();
    }
    if (!services.now) {
        services.now = [] { return QDateTime::currentDateTime(); };
    }
    if (!services.openUrl) {
        services.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    }
    if (!services.settings) {
        services.settings = [] { return codarvine::WindowSettings::OpenUserSettings(); };
    }
    if (!services.dataFolder) {
        services.dataFolder = [] { return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation); };
    }
    if (!services.libraryProblem) {
        services.libraryProblem = [](QWidget* window, const QString& message) {
            QMessageBox::critical(window, window->windowTitle(), message, QMessageBox::Ok);
        };
    }
    if (!services.keyboardUnavailable) {
        // Not modal: the message may come from a card's intake, which must not wait for the user.
        services.keyboardUnavailable = [](QWidget* window, const QString& message) {
            auto* box = new QMessageBox(QMessageBox::Warning, window->windowTitle(), message, QMessageBox::Ok, window);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        };
    }
    if (!services.showAbout) {
        services.showAbout = [](TFormPomoc& about) { about.exec(); };
    }
}
