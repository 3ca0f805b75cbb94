// The main window: every representation of a tag code at a glance, the standard list, the reader state, the
// menu with its switches, and saving the results. The rules live in the conversion model; this class wires the
// window's controls, timers and commands to them.
#pragma once

#include "conversion/chipcatalogue.h"
#include "conversion/fieldmodel.h"
#include "gui/language.h"
#include "gui/windowservices.h"
#include "outputs/keyboardwedge.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <memory>
#include <optional>

class QTimer;

namespace Ui {
class TForm1;
}

namespace codarvine {
class CardList;
class DumpOpening;
class EntryEndChoice;
class FieldBinding;
class KeyboardWayIn;
class ReportSaver;
class SerialModuleChoice;
class WindowSettings;
} // namespace codarvine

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
    void setSound(bool on);
    void setKeyboardMode(bool on);
    void showModel();
    void showCommands();

    Ui::TForm1* ui;
    TForm1Services m_services;
    QTimer* TimerPowtorzenieKarty = nullptr;
    QList<QIcon> ImageListSound;
    codarvine::FieldModel m_model;
    codarvine::FieldBinding* m_binding = nullptr;
    codarvine::ChipCatalogue FChipCatalogue;
    bool FSoundOn = true;
    std::unique_ptr<codarvine::WindowSettings> m_settings;
    std::unique_ptr<codarvine::ReportSaver> m_reportSaver;
    bool m_shownOnce = false;                                  // placed in the centre of the screen when first shown
    std::optional<codarvine::ReaderDisplayState> m_shownState; // none while the form's caption stands

    // The readers, the Zorva Reader's and the PC/SC ones: the session tells the window what to show.
    std::unique_ptr<codarvine::ReaderSession> m_reader;

    // The keyboard wedge: its way in is chosen when keyboard mode is switched on.
    codarvine::KeyboardWayIn* m_wayIn = nullptr;
    std::unique_ptr<codarvine::RepeatWindow> m_repeatWindow;
    std::unique_ptr<codarvine::KeyboardWedge> m_wedge;
    codarvine::EntryEndChoice* m_entryEnds = nullptr; // the "Po wpisaniu kodu" menu

    // Tag dumps opened from the menu or dropped on the window; the 125 kHz module's port.
    codarvine::DumpOpening* m_dumps = nullptr;
    codarvine::SerialModuleChoice* m_module = nullptr;

    // Every card read, kept in cards.csv; its window is made when the user first opens it.
    codarvine::CardList* m_cards = nullptr;
    codarvine::CardListWindow* m_cardWindow = nullptr;
};
