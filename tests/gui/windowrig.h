// One helper for every test of the main window: services whose every part is a fake recording what the window did
// (the save dialogs answered by the test, the remembered settings and the list of read cards in folders of the
// test's, beeps with their moments, keys recorded instead of typed into the developer's desktop, messages, the about
// window, the reader session the window made), and the window opened on them, on the simulated reader with a script
// when a test wants one.
#pragma once

#include "gui/reportdialogs.h"
#include "gui/unitunique1.h"
#include "outputs/recordingkeyinjector.h"
#include "reader/readersession.h"
#include "simreader.h"
#include "simscript.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct FakeReportDialogs : codarvine::ReportDialogs {
    std::optional<QString> answerFile;
    bool answerOverwrite = false;
    QString proposed;
    int overwriteQuestions = 0;
    QStringList saved;
    QStringList errors;

    std::function<void()> whileChoosing; // what happens while the modal save dialog is open

    std::optional<QString> chooseFile(QWidget*, const QString& proposedName) override {
        proposed = proposedName;
        if (whileChoosing) {
            whileChoosing();
        }
        return answerFile;
    }
    bool confirmOverwrite(QWidget*) override {
        ++overwriteQuestions;
        return answerOverwrite;
    }
    void showSaved(QWidget*, const QString& fileName) override { saved << fileName; }
    void showSaveError(QWidget*, const QString& description) override { errors << description; }
};

class WindowRig {
public:
    WindowRig() = default;
    WindowRig(const WindowRig&) = delete;
    WindowRig& operator=(const WindowRig&) = delete;

    // Services that record into this rig. The readers are the system's (the D2XX library by its file name, the
    // serial ports, the PC/SC readers) until the test says otherwise, e.g. with WithoutReaders.
    TForm1Services services() {
        TForm1Services services;
        auto fake = std::make_unique<FakeReportDialogs>();
        dialogs = fake.get();
        services.dialogs = std::move(fake);
        services.now = [this] { return now; };
        services.openUrl = [this](const QUrl& url) { openedUrls << url; };
        services.beep = [this] {
            ++beeps;
            beepTimes.push_back(clock.elapsed());
        };
        services.libraryProblem = [this](QWidget*, const QString& message) { libraryProblems << message; };
        // Keyboard mode must not type into the developer's desktop.
        services.keyInjector = [this] { return std::make_unique<codarvine::RecordingKeyInjector>(typedKeys); };
        services.keyboardUnavailable = [this](QWidget*, const QString& message) { notices << message; };
        services.showAbout = [this](TFormPomoc& about) { aboutWindows << &about; };
        // Each test's window remembers its choices apart from every other's and from the developer's own.
        services.settings = [this] {
            return std::make_unique<QSettings>(settingsDir.filePath(QStringLiteral("window.ini")),
                                               QSettings::IniFormat);
        };
        // And its list of read cards.
        services.dataFolder = [this] { return dataDir.path(); };
        services.cardListDialogs.confirmClear = [this](QWidget*) {
            ++clearQuestions;
            return answerClear;
        };
        services.cardListDialogs.chooseExport = [this](QWidget*) { return answerExport; };
        services.cardListDialogs.showExportError = [this](QWidget*, const QString& reason) { exportErrors << reason; };
        services.cardListDialogs.showExported = [this](QWidget*, const QString& fileName) { exported << fileName; };
        services.chooseDump = [this](QWidget*) { return answerDump; };
        services.dumpProblem = [this](QWidget*, const QString& message) { dumpProblems << message; };
        services.chooseSerial125kHzPort = [this](QWidget*, const QString& current,
                                                 const std::vector<codarvine::SerialPortEntry>&) {
            portsOffered << current;
            return answerPort;
        };
        services.readerSession = [this](codarvine::ReaderSessionOptions options) {
            auto made = std::make_unique<codarvine::ReaderSession>(std::move(options));
            session = made.get();
            return made;
        };
        return services;
    }

    // No Zorva Reader (the window's designed reader look stays) and no PC/SC reader: nothing of the machine's.
    static TForm1Services WithoutReaders(TForm1Services services) {
        services.readerOptions.deviceAccess = [] { return std::unique_ptr<codarvine::DeviceAccess>(); };
        services.readerOptions.pcscSource = [] { return std::unique_ptr<codarvine::PcscTagSource>(); };
        return services;
    }

    // Opens a window (anew) on `services` and shows it.
    void open(TForm1Services services) {
        window.reset();
        session = nullptr;
        clock.start();
        window = std::make_unique<TForm1>(std::move(services));
        window->show();
    }

    // Opens a window whose Zorva Reader is the simulated one playing `script`, without PC/SC readers.
    void openOnScript(const char* script) { openOnScript(script, services()); }
    void openOnScript(const char* script, TForm1Services services) {
        std::string error;
        std::optional<codarvine::sim::SimScript> parsed = codarvine::sim::ParseSimScript(script, &error);
        ASSERT_TRUE(parsed) << error;
        services = WithoutReaders(std::move(services));
        services.readerOptions.deviceAccess = [parsed, this]() -> std::unique_ptr<codarvine::DeviceAccess> {
            auto devices =
                std::make_unique<codarvine::sim::SimulatedDevices>(*parsed, [this] { return clock.elapsed(); });
            simulated = devices.get();
            return devices;
        };
        open(std::move(services));
    }

    QTemporaryDir settingsDir; // the window's remembered choices
    QTemporaryDir dataDir;     // the window's list of read cards (cards.csv)

    // The record.
    QElapsedTimer clock; // from the window's opening
    FakeReportDialogs* dialogs = nullptr;
    QDateTime now{QDate(2026, 12, 16), QTime(10, 11, 12)};
    QList<QUrl> openedUrls;
    int beeps = 0;
    std::vector<qint64> beepTimes;
    QStringList libraryProblems;
    std::shared_ptr<std::vector<codarvine::KeyEvent>> typedKeys = std::make_shared<std::vector<codarvine::KeyEvent>>();
    QStringList notices;
    QList<TFormPomoc*> aboutWindows; // each while it was shown
    // The list window's questions: how they are answered, and how often asked.
    bool answerClear = false;
    int clearQuestions = 0;
    std::optional<codarvine::CardExport> answerExport;
    QStringList exportErrors;
    QStringList exported; // the files the list was exported to, as the window confirmed them
    codarvine::ReaderSession* session = nullptr;
    codarvine::sim::SimulatedDevices* simulated = nullptr;
    // The tag dump chosen in the open dialog, and the messages about files that gave no tag.
    std::optional<QString> answerDump;
    QStringList dumpProblems;
    // The 125 kHz module's port chosen in its dialog (empty: none), and the current port each time it was shown.
    std::optional<QString> answerPort;
    QStringList portsOffered;

    std::unique_ptr<TForm1> window; // last: it goes before what it records into
};
