// What the main window uses of the world outside (dialogs, clock, readers, beep, keyboard, settings, data folder),
// and the system's own of each part a caller leaves unset.
#pragma once

#include "gui/cardlistwindow.h"
#include "gui/reportdialogs.h"
#include "outputs/keyinjector.h"
#include "reader/readersession.h"
#include "reader/serialportaccess.h"

#include <QDateTime>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSettings;
class QWidget;
class TFormPomoc;

// What the window uses of the world outside; tests put their own in.
struct TForm1Services {
    std::unique_ptr<codarvine::ReportDialogs> dialogs;
    std::function<QDateTime()> now;
    std::function<void(const QUrl&)> openUrl;
    // How the readers are reached (tests put their fakes below the session here); by default the system's: the D2XX
    // library loaded by its file name and, on Linux and macOS, the reader's serial port where the library is missing
    // or cannot open the reader, and the PC/SC readers. The window adds its scheduling.
    codarvine::ReaderSessionOptions readerOptions;
    // Makes the reader session from those options; when unset a ReaderSession of them. Tests keep theirs to look at
    // it or to play its signals.
    std::function<std::unique_ptr<codarvine::ReaderSession>(codarvine::ReaderSessionOptions)> readerSession;
    // Tells the user that the D2XX library lacks a call; when unset a message box.
    std::function<void(QWidget*, const QString&)> libraryProblem;
    // The beep after a read tag; when unset the platform's (a tone through the system's audio, see beeper.h).
    std::function<void()> beep;
    // The keyboard wedge's key injector; when unset the platform's ways in their order (see KeyboardWayIn). Null where
    // no injector can work.
    std::function<std::unique_ptr<codarvine::KeyInjector>()> keyInjector;
    // Tells the user that keyboard mode cannot type in this session, or could not type a card; when unset a message
    // box that does not wait.
    std::function<void(QWidget*, const QString&)> keyboardUnavailable;
    // Shows the about window, made afresh for each showing, until the user closes it; when unset its modal loop.
    std::function<void(TFormPomoc&)> showAbout;
    // Where the user's choices are remembered from one run to the next; when unset the user's own settings.
    std::function<std::unique_ptr<QSettings>()> settings;
    // The folder of the list of read cards (cards.csv); when unset the program's local data folder.
    std::function<QString()> dataFolder;
    // The questions and messages of the list's window; each part left unset is the system's dialog.
    codarvine::CardListDialogs cardListDialogs;
    // The tag dump the user chooses to open (none: cancelled); when unset Qt's file dialog.
    std::function<std::optional<QString>(QWidget*)> chooseDump;
    // Tells the user why a file gave no tag; when unset a message box that does not wait (it may come from a drop).
    std::function<void(QWidget*, const QString&)> dumpProblem;
    // The 125 kHz module's port the user chooses among the ports listed, given the current one (empty: none); none
    // when cancelled. When unset the window's dialog.
    std::function<std::optional<QString>(QWidget*, const QString&, const std::vector<codarvine::SerialPortEntry>&)>
        chooseSerial125kHzPort;
};

// Puts the system's own into every part of `services` left unset. The platform's beeper is made once `firstPainted`
// has been painted (see there) and lives as long as that widget.
void FillServiceDefaults(TForm1Services& services, QWidget* firstPainted);
