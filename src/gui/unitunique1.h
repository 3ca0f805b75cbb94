// The main window: every representation of a tag code at a glance, the standard list, the reader state, the
// menu with its switches, and saving the results. The rules live in the conversion model; this class wires the
// window's controls, timers and commands to them.
#pragma once

#include "beeper.h"
#include "chipcatalogue.h"
#include "deviceaccess.h"
#include "fieldmodel.h"
#include "keyboardwedge.h"
#include "keyinjector.h"
#include "readerconnection.h"
#include "readerlink.h"
#include "reportdialogs.h"

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QUrl>
#include <functional>
#include <memory>

class QSettings;
class QTimer;
class TFormPomoc;

namespace Ui {
class TForm1;
}

namespace codarvine {
class EntryEndChoice;
class FieldBinding;
class PcscTagSource;
class WindowSettings;
} // namespace codarvine

// What the window uses of the world outside; tests put their own in.
struct TForm1Services {
    std::unique_ptr<codarvine::ReportDialogs> dialogs;
    std::function<QDateTime()> now;
    std::function<void(const QUrl&)> openUrl;
    // The reader; when unset the system's, on `deviceAccess` when that is set.
    std::function<std::unique_ptr<codarvine::ReaderConnection>(codarvine::ReaderTimers, codarvine::ReaderLinkObserver&)>
        readerConnection;
    // The system reader's access layer; when unset the D2XX library is loaded by its file name and, on Linux and
    // macOS, the reader's serial port is used where the library is missing or cannot open the reader.
    std::function<std::unique_ptr<codarvine::DeviceAccess>()> deviceAccess;
    // Tells the user that the D2XX library lacks a call; when unset a message box.
    std::function<void(QWidget*, const QString&)> libraryProblem;
    // The beep after a read tag; when unset the platform's (a tone through the system's audio, see beeper.h).
    std::function<void()> beep;
    // The keyboard wedge's key injector; when unset the platform's. Null where no injector can work.
    std::function<std::unique_ptr<codarvine::KeyInjector>()> keyInjector;
    // Tells the user once that keyboard mode cannot type in this session; when unset a message box.
    std::function<void(QWidget*, const QString&)> keyboardUnavailable;
    // Where the user's choices are remembered from one run to the next; when unset the user's own settings.
    std::function<std::unique_ptr<QSettings>()> settings;
};

class TForm1 : public QMainWindow, private codarvine::ReaderLinkObserver {
    Q_OBJECT
public:
    explicit TForm1(TForm1Services services = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    const codarvine::FieldModel& model() const { return m_model; }
    const codarvine::ChipCatalogue& chipCatalogue() const { return FChipCatalogue; }
    bool soundOn() const { return FSoundOn; }
    const codarvine::ReaderConnection& reader() const { return *m_reader; }
    // Whether the vendor's D2XX library is loaded (the serial port layer does not count).
    bool D2xxLoaded() const;

    QTimer* TimerUsb = nullptr;
    QTimer* TimerKomunikacja = nullptr;
    QTimer* TimerWykrywanieUrzadzen = nullptr;
    QTimer* TimerPowtorzenieKarty = nullptr;
    TFormPomoc* FormPomoc = nullptr; // only while the about window is shown
    QList<QIcon> ImageListSound;

public slots:
    void ComboBoxStandardSelect();
    void BitBtnZapiszClick();
    void BitBtnZamknijClick();
    void MenuItemWyjscieClick();
    void MenuItemPomocClick();
    void ImageLogoClick();
    void ActionWylaczDzwiekExecute();
    void ActionWlaczDzwiekExecute();
    void ActionWylaczKlawExecute();
    void ActionWlaczKlawExecute();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void TimerPowtorzenieKartyTimer();
    void startReaderLink();
    void startPcscReaders();
    void showState(codarvine::ReaderDisplayState state) override;
    void takeInTag(std::uint16_t chipType, const std::vector<std::uint8_t>& codeBytes) override;
    void showFailure(const codarvine::AccessFailure& failure) override;
    void TypeKeyboardSource();
    void openKeyInjector();
    void chooseEntryEnd(codarvine::EntryEnd end);
    void createTimers();
    void linkMenuItem(QAction* item, QAction* action);
    void showModel();
    void saveReport();

    Ui::TForm1* ui;
    TForm1Services m_services;
    codarvine::FieldModel m_model;
    codarvine::FieldBinding* m_binding = nullptr;
    codarvine::ChipCatalogue FChipCatalogue;
    bool FSoundOn = true;
    std::unique_ptr<codarvine::WindowSettings> m_settings;
    std::unique_ptr<codarvine::Beeper> m_beeper; // the platform's, when no other beep is given
    bool m_shownOnce = false;                    // placed in the centre of the screen when first shown
    bool m_logoPressed = false;                  // a click on the logo needs the press and the release over it

    // The reader: it runs on the window's timers and tells the window what to show.
    std::unique_ptr<codarvine::ReaderConnection> m_reader;
    codarvine::PcscTagSource* m_pcsc = nullptr; // PC/SC readers feed the same intake

    // The keyboard wedge: its injector is opened when keyboard mode is first switched on.
    std::unique_ptr<codarvine::KeyInjector> m_keyInjector;
    bool m_keyInjectorOpened = false;
    std::unique_ptr<codarvine::RepeatWindow> m_repeatWindow;
    std::unique_ptr<codarvine::KeyboardWedge> m_wedge;
    codarvine::EntryEndChoice* m_entryEnds = nullptr; // the "Po wpisaniu kodu" menu
};
