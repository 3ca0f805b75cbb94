#include "gui/windowservices.h"

#include "gui/afterfirstpaint.h"
#include "gui/dumpopening.h"
#include "gui/serialmodulechoice.h"
#include "gui/unitpomoc1.h"
#include "gui/windowsettings.h"
#include "outputs/beeper.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>

namespace {

// The beep after a read tag. The platform's beeper connects to the sound server after the first paint, so as not to
// share the processor with it; that is still ahead of the first read, since the reader search waits for the same
// paint. Until then the windowing system's bell rings. The beeper's player rings the bell from its own thread: the
// windowing system's bell is rung from the window's.
class PlatformBeep : public QObject {
public:
    explicit PlatformBeep(QWidget* firstPainted) : QObject(firstPainted) {
        new codarvine::AfterFirstPaint(firstPainted, [this] {
            m_beeper = codarvine::MakePlatformBeeper([] { QMetaObject::invokeMethod(qApp, &QApplication::beep); });
        });
    }
    void beep() {
        if (m_beeper) {
            m_beeper->beep();
        } else {
            QApplication::beep();
        }
    }

private:
    std::unique_ptr<codarvine::Beeper> m_beeper;
};

} // namespace

void FillServiceDefaults(TForm1Services& services, QWidget* firstPainted) {
    if (!services.beep) {
        auto* platform = new PlatformBeep(firstPainted);
        services.beep = [platform] { platform->beep(); };
    }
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
    // Not modal: the message may come from a card's intake or a drop, which must not wait for the user.
    const auto warning = [](QWidget* window, const QString& message) {
        auto* box = new QMessageBox(QMessageBox::Warning, window->windowTitle(), message, QMessageBox::Ok, window);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    };
    if (!services.keyboardUnavailable) {
        services.keyboardUnavailable = warning;
    }
    if (!services.dumpProblem) {
        services.dumpProblem = warning;
    }
    if (!services.chooseDump) {
        services.chooseDump = codarvine::ChooseDumpFile;
    }
    if (!services.chooseSerial125kHzPort) {
        services.chooseSerial125kHzPort = codarvine::ChooseSerialModulePort;
    }
    if (!services.showAbout) {
        services.showAbout = [](TFormPomoc& about) { about.exec(); };
    }
}
