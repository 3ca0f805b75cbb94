// The main window: every representation of a tag code at a glance, the standard list, the reader state, the
// menu with its switches, and saving the results. The rules live in the conversion model; this class wires the
// window's controls, timers and commands to them.
#pragma once

#include "conversion/chipcatalogue.h"
#include "conversion/fieldmodel.h"
#include "gui/reportdialogs.h"
#include "outputs/keyboardwedge.h"
#include "outputs/keyinjector.h"
#include "reader/readersession.h"

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QUrl>
#include <functional>
#include <memory>

class QTimer;
class TFormPomoc;

namespace Ui {
class TForm1;
}

namespace codarvine {
class FieldBinding;
} // namespace codarvine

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
    std::function<void()> beep;
    // The keyboard wedge's key injector; when unset the platform's. Null where no injector can work.
    std::function<std::unique_ptr<codarvine::KeyInjector>()> keyInjector;
    // Tells the user once that keyboard mode cannot type in this session; when unset a message box.
    std::function<void(QWidget*, const QString&)> keyboardUnavailable;
    // Shows the about window, made afresh for each showing, until the user closes it; when unset its modal loop.
    std::function<void(TFormPomoc&)> showAbout;
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(TForm1Services services = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    const codarvine::FieldModel& model() const { return m_model; }
    const codarvine::ChipCatalogue& chipCatalogue() const { return FChipCatalogue; }
    bool soundOn() const { return FSoundOn; }
    const codarvine::ReaderSession& reader() const { return *m_reader; }
    // Whether the vendor's D2XX library is loaded (the serial port layer does not count).
    bool D2xxLoaded() const;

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
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void TimerPowtorzenieKartyTimer();
    void startReaders();
    void showState(codarvine::ReaderDisplayState state);
    void takeInTag(const codarvine::ReadTag& tag);
    void TypeKeyboardSource();
    void openKeyInjector();
    void linkMenuItem(QAction* item, QAction* action);
    void showModel();
    void saveReport();

    Ui::TForm1* ui;
    TForm1Services m_services;
    QTimer* TimerPowtorzenieKarty = nullptr;
    QList<QIcon> ImageListSound;
    codarvine::FieldModel m_model;
    codarvine::FieldBinding* m_binding = nullptr;
    codarvine::ChipCatalogue FChipCatalogue;
    bool FSoundOn = true;
    bool m_shownOnce = false; // placed in the centre of the screen when first shown

    // The readers, the Zorva Reader's and the PC/SC ones: the session tells the window what to show.
    std::unique_ptr<codarvine::ReaderSession> m_reader;

    // The keyboard wedge: its injector is opened when keyboard mode is first switched on.
    std::unique_ptr<codarvine::KeyInjector> m_keyInjector;
    bool m_keyInjectorOpened = false;
    std::unique_ptr<codarvine::RepeatWindow> m_repeatWindow;
    std::unique_ptr<codarvine::KeyboardWedge> m_wedge;
};
