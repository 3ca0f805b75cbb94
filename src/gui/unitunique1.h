// The main window: every representation of a tag code at a glance, the standard list, the reader state, the
// menu with its switches, and saving the results. The rules live in the conversion model; this class wires the
// window's controls, timers and commands to them.
#pragma once

#include "conversion/chipcatalogue.h"
#include "conversion/fieldmodel.h"
#include "gui/cardlistwindow.h"
#include "gui/language.h"
#include "gui/reportdialogs.h"
#include "outputs/beeper.h"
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
#include <optional>

class QSettings;
class QTimer;
class TFormPomoc;

namespace Ui {
class TForm1;
}

namespace codarvine {
class CardList;
class EntryEndChoice;
class FieldBinding;
class KeyboardWayIn;
class WindowSettings;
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
};

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(TForm1Services services = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    const codarvine::FieldModel& model() const { return m_model; }
    bool soundOn() const { return FSoundOn; }
    const codarvine::ReaderSession& reader() const { return *m_reader; }
    const codarvine::CardList& cardList() const { return *m_cards; }
    // Whether the vendor's D2XX library is loaded (the serial port layer does not count).
    bool D2xxLoaded() const;

public slots:
    void ComboBoxStandardSelect();
    void BitBtnZapiszClick();
    void BitBtnZamknijClick();
    void MenuItemWyjscieClick();
    void MenuItemPomocClick();
    void MenuItemListaOdczytowClick();
    void ImageLogoClick();
    void ActionWylaczDzwiekExecute();
    void ActionWlaczDzwiekExecute();
    void ActionWylaczKlawExecute();
    void ActionWlaczKlawExecute();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void TimerPowtorzenieKartyTimer();
    void startReaders();
    void showState(codarvine::ReaderDisplayState state);
    void takeInTag(const codarvine::ReadTag& tag);
    void showTakenIn();
    void showListedCard(int row);
    void TypeKeyboardSource();
    void openKeyInjector();
    void showKeyWayIn();
    void chooseEntryEnd(codarvine::EntryEnd end);
    void chooseLanguage(codarvine::Language language);
    void showNotice();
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
    std::unique_ptr<codarvine::WindowSettings> m_settings;
    std::unique_ptr<codarvine::Beeper> m_beeper;               // the platform's, when no other beep is given
    bool m_shownOnce = false;                                  // placed in the centre of the screen when first shown
    std::optional<codarvine::ReaderDisplayState> m_shownState; // none while the form's caption stands

    // The readers, the Zorva Reader's and the PC/SC ones: the session tells the window what to show.
    std::unique_ptr<codarvine::ReaderSession> m_reader;

    // The keyboard wedge: its way in is chosen when keyboard mode is switched on.
    codarvine::KeyboardWayIn* m_wayIn = nullptr;
    std::unique_ptr<codarvine::RepeatWindow> m_repeatWindow;
    std::unique_ptr<codarvine::KeyboardWedge> m_wedge;
    codarvine::EntryEndChoice* m_entryEnds = nullptr; // the "Po wpisaniu kodu" menu

    // Every card read, kept in cards.csv; its window is made when the user first opens it.
    codarvine::CardList* m_cards = nullptr;
    codarvine::CardListWindow* m_cardWindow = nullptr;
};
