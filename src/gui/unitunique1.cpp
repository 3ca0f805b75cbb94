#include "gui/unitunique1.h"

#include "conversion/inputrules.h"
#include "conversion/readerintake.h"
#include "conversion/standardselection.h"
#include "gui/afterfirstpaint.h"
#include "gui/cardlist.h"
#include "gui/clickfilter.h"
#include "gui/dumpopening.h"
#include "gui/entryendchoice.h"
#include "gui/fieldbinding.h"
#include "gui/focusframes.h"
#include "gui/groupboxcontrols.h"
#include "gui/guiresources.h"
#include "gui/keyboardwayin.h"
#include "gui/language.h"
#include "gui/lineeditpanels.h"
#include "gui/mainwindowlook.h"
#include "gui/menuactions.h"
#include "gui/qtrepeatwindow.h"
#include "gui/readergrouptip.h"
#include "gui/readerstatelamp.h"
#include "gui/reportsaver.h"
#include "gui/serialmodulechoice.h"
#include "gui/translatedtexts.h"
#include "gui/unitpomoc1.h"
#include "gui/windowfont.h"
#include "gui/windowkeys.h"
#include "gui/windowplacement.h"
#include "gui/windowsettings.h"
#include "makerinfo.h"
#include "ui_unitunique1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QShowEvent>
#include <QTimer>

using namespace codarvine;

TForm1::TForm1(TForm1Services services, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::TForm1), m_services(std::move(services)) {
    InitGuiResources();
    // The layout is fixed in pixels, so the window brings its own font rather than the desktop's. It is set before
    // the controls are made, so that each lays its text out once, in this font.
    setFont(WindowFont());
    ui->setupUi(this);
    setObjectName(QStringLiteral("Form1"));
    ui->centralWidget->setFixedSize(514, 648);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    SetCaptionFonts(*ui);
    showNotice();

    LinkMenuItem(ui->MenuItemDzwiekWyl, ui->ActionWylaczDzwiek);
    LinkMenuItem(ui->MenuItemDzwiekWl, ui->ActionWlaczDzwiek);
    LinkMenuItem(ui->MenuItemKlawiaturaWylacz, ui->ActionWylaczKlaw);
    LinkMenuItem(ui->MenuItemKlawiaturaWlacz, ui->ActionWlaczKlaw);
    LoadPicturesAfterFirstPaint(this, *ui, ImageListSound);
    FillServiceDefaults(m_services, ui->LabelZorvaReaderState); // the platform's beeper is made after these pictures
    m_reportSaver = std::make_unique<ReportSaver>(*m_services.dialogs, m_services.now);

    connect(ui->ComboBoxStandard, &QComboBox::activated, this, &TForm1::ComboBoxStandardSelect);
    connect(ui->BitBtnZapisz, &QPushButton::clicked, this, &TForm1::BitBtnZapiszClick);
    connect(ui->MenuItemZapisz, &QAction::triggered, this, &TForm1::BitBtnZapiszClick);
    connect(ui->BitBtnZamknij, &QPushButton::clicked, this, &TForm1::BitBtnZamknijClick);
    connect(ui->MenuItemWyjscie, &QAction::triggered, this, &TForm1::MenuItemWyjscieClick);
    connect(ui->MenuItemPomoc, &QAction::triggered, this, &TForm1::MenuItemPomocClick);
    connect(ui->MenuItemListaOdczytow, &QAction::triggered, this, &TForm1::MenuItemListaOdczytowClick);
    connect(ui->ActionWylaczDzwiek, &QAction::triggered, this, &TForm1::ActionWylaczDzwiekExecute);
    connect(ui->ActionWlaczDzwiek, &QAction::triggered, this, &TForm1::ActionWlaczDzwiekExecute);
    connect(ui->ActionWylaczKlaw, &QAction::triggered, this, &TForm1::ActionWylaczKlawExecute);
    connect(ui->ActionWlaczKlaw, &QAction::triggered, this, &TForm1::ActionWlaczKlawExecute);
    new ClickFilter(ui->ImageLogo, [this] { ImageLogoClick(); });
    m_entryEnds = new EntryEndChoice(ui->ActionPoWpisaniuNic, ui->ActionPoWpisaniuEnter, ui->ActionPoWpisaniuTab, this);
    connect(m_entryEnds, &EntryEndChoice::chosen, this, &TForm1::chooseEntryEnd);
    MakeLanguageChoice(ui->ActionJezykPolski, ui->ActionJezykEnglish, this,
                       [this](Language language) { chooseLanguage(language); });
    PlaceGroupBoxControls(ui->centralWidget);
    LimitVisibleItems(ui->ComboBoxStandard);
    ShowFocusFrames(ui->centralWidget); // the list has the focus at the start; typing there changes the standard
    CacheLineEditPanels(ui->centralWidget);
    new EnterPressesButton(this);

    m_binding = new FieldBinding(m_model, this);
    m_binding->bindAll(ui->centralWidget);
    m_dumps = new DumpOpening(this, m_model, FChipCatalogue, [this] { showTakenIn(); },
                              {m_services.chooseDump, m_services.dumpProblem});
    m_dumps->takeDrops(); // after the binding: a file dropped on an edit box is a dump, not its path as text
    connect(ui->ActionOtworzZrzut, &QAction::triggered, m_dumps, &DumpOpening::choose);
    connect(m_binding, &FieldBinding::modelChanged, this, &TForm1::showCommands); // the binding has shown the fields
    new AltKeysTypeNothing(ui->centralWidget); // watches ahead of the fields' rules: an Alt key is never a digit

    // The keyboard's ways to the commands beside the menus' letters: Ctrl+S saves, the desktop's keys end the program.
    ui->MenuItemZapisz->setShortcuts(QKeySequence::Save);
    ui->ActionOtworzZrzut->setShortcuts(QKeySequence::Open);
    ui->MenuItemWyjscie->setShortcuts(ProgramCloseKeys());
    OpenMenuBarOnF10(this);

    // The keyboard wedge's repeat window; the reader's timers are its session's.
    TimerPowtorzenieKarty = new QTimer(this);
    TimerPowtorzenieKarty->setObjectName(QStringLiteral("TimerPowtorzenieKarty"));
    TimerPowtorzenieKarty->setInterval(2000);
    connect(TimerPowtorzenieKarty, &QTimer::timeout, this, &TForm1::TimerPowtorzenieKartyTimer);
    FormCreate();
}

TForm1::~TForm1() {
    delete ui;
}

void TForm1::FormCreate() {
    m_settings = std::make_unique<WindowSettings>(m_services.settings());
    FSoundOn = true;
    ShowSwitch(ui->ActionWylaczDzwiek, ui->ActionWlaczDzwiek, true);
    if (!m_settings->soundOn()) {
        ActionWylaczDzwiekExecute();
    }

    FChipCatalogue = BuildChipCatalogue();
    ui->ComboBoxStandard->clear();
    for (const tPozycjaKarta& entry : FChipCatalogue) {
        ui->ComboBoxStandard->addItem(QString::fromStdString(entry.Name));
    }
    ui->ComboBoxStandard->setCurrentIndex(0);
    StartUp(m_model, FChipCatalogue); // applies the first standard and selects it as the list does

    // The cards read before, back from cards.csv, before any reader can add one.
    m_cards = new CardList(FChipCatalogue, m_services.dataFolder(), this);
    m_cards->setColumns(m_settings->cardColumns(CardList::DefaultColumns()));
    m_cards->restore();

    startReaders();

    m_repeatWindow = std::make_unique<QtRepeatWindow>(TimerPowtorzenieKarty);
    m_wedge = std::make_unique<KeyboardWedge>(nullptr, *m_repeatWindow);
    m_wayIn = new KeyboardWayIn(m_services.keyInjector, *m_settings, this);
    connect(m_wayIn, &KeyboardWayIn::injectorChanged, this,
            [this](KeyInjector* injector) { m_wedge->setInjector(injector); });
    connect(m_wayIn, &KeyboardWayIn::describeChanged, this, &TForm1::showKeyWayIn);
    ui->MenuItemProgram->setToolTipsVisible(true); // the keyboard entry's hint names the way the codes take
    connect(m_wayIn, &KeyboardWayIn::notice, this,
            [this](const QString& message) { m_services.keyboardUnavailable(this, message); });
    m_wedge->setUntypableReport([this](const std::string& text, char32_t character) {
        m_services.keyboardUnavailable(this, KeyboardWayIn::untypableMessage(text, character));
    });
    showKeyWayIn();
    m_wedge->setEntryEnd(m_settings->entryEnd());
    m_entryEnds->show(m_wedge->entryEnd());
    ShowSwitch(ui->ActionWylaczKlaw, ui->ActionWlaczKlaw, false);
    showModel();
}

// Tags from the Zorva Reader and the PC/SC readers take one intake; the reader group shows the Zorva Reader's
// state, and its hint why the reader cannot be reached and which PC/SC readers are present.
void TForm1::startReaders() {
    ReaderSessionOptions options = std::move(m_services.readerOptions);
    if (options.serial125kHzPort.empty()) {
        options.serial125kHzPort = m_settings->serial125kHzPort().toStdString(); // the module chosen before
    }
    const SerialModuleChoice::PortLister ports = SerialModuleChoice::PortsOf(options);
    // The first search lists every serial port of the system, and the PC/SC watcher's thread would share the
    // processor: both wait until the window has been painted once, so that the window shows sooner.
    options.schedule = [this](std::function<void()> work) {
        new AfterFirstPaint(ui->LabelZorvaReaderState, std::move(work));
    };
    m_reader = m_services.readerSession ? m_services.readerSession(std::move(options))
                                        : std::make_unique<ReaderSession>(std::move(options));
    m_reader->setParent(this); // its timers are the window's
    connect(m_reader.get(), &ReaderSession::stateShown, this, &TForm1::showState);
    connect(m_reader.get(), &ReaderSession::tagRead, this, &TForm1::takeInTag);
    new ReaderGroupTip(ui->GroupBoxZorvaReader, *m_reader);
    m_module = new SerialModuleChoice(this, *m_reader, *m_settings, ports, m_services.chooseSerial125kHzPort);
    connect(ui->ActionCzytnikSzeregowy, &QAction::triggered, m_module, &SerialModuleChoice::choose);
    // Until the first search the reader group keeps the design's look; the search itself shows what it found.
    const std::vector<std::string> missing = m_reader->start();
    for (const std::string& message : missing) {
        m_services.libraryProblem(this, QString::fromStdString(message));
    }
}

bool TForm1::D2xxLoaded() const {
    return m_reader->D2xxLoaded();
}

void TForm1::showState(ReaderDisplayState state) {
    const ReaderStateLamp::Look look = ReaderStateLamp::LookOf(state);
    ui->LabelZorvaReaderState->setText(look.caption);
    ui->ShapeZorvaReaderState->setBrushColor(look.colour);
    m_shownState = state;
}

// One intake for every reader's tags; a chip no standard lists is acknowledged by the reader and not shown.
void TForm1::takeInTag(const ReadTag& tag) {
    if (m_module->isRepeat(tag)) {
        return;
    }
    ReaderIntakeSteps steps;
    steps.show = [this] { showTakenIn(); };
    steps.typeKeyboardSource = [this] { TypeKeyboardSource(); };
    steps.beep = [this] {
        if (FSoundOn) {
            m_services.beep();
        }
    };
    if (RunReaderIntake(m_model, FChipCatalogue, tag.chipType, tag.code, steps)) {
        m_cards->takeIn(tag, m_services.now());
    }
}

void TForm1::showTakenIn() {
    ui->ComboBoxStandard->setCurrentIndex(m_model.standardIndex);
    showModel();
}

// A card chosen in the list comes into the fields as its reading did, under its standard; it is not typed, beeped
// or listed again.
void TForm1::showListedCard(int row) {
    const std::optional<CardReading> reading = m_cards->reading(row);
    if (!reading) {
        return;
    }
    ReaderIntakeSteps steps;
    steps.show = [this] { showTakenIn(); };
    if (RunReaderIntake(m_model, FChipCatalogue, reading->chipType, reading->code, steps)) {
        if (isMinimized()) {
            showNormal();
        }
        raise();
    }
}

// Key events go straight to the system's queue in order; no event loop runs between them, so nothing else of the
// window can run in the middle of a typed code.
void TForm1::TypeKeyboardSource() {
    m_wedge->TypeKeyboardSource(m_model);
}

// The way in is chosen at the switch to keyboard mode, so a session without a way to type into other applications is
// told once and the rest of the program works as before.
void TForm1::openKeyInjector() {
    m_wayIn->open();
}

// The keyboard entry says which way types the codes; its hint shows in the menu.
void TForm1::showKeyWayIn() {
    const QString way = m_wayIn->describe();
    for (QAction* action :
         {ui->ActionWlaczKlaw, ui->ActionWylaczKlaw, ui->MenuItemKlawiaturaWlacz, ui->MenuItemKlawiaturaWylacz}) {
        action->setStatusTip(way);
        action->setToolTip(way);
    }
}

void TForm1::chooseEntryEnd(EntryEnd end) {
    m_wedge->setEntryEnd(end);
    m_settings->setEntryEnd(end);
}

// The choice is remembered and takes effect at once: every window hears the language change.
void TForm1::chooseLanguage(Language language) {
    m_settings->setLanguage(language);
    if (language != CurrentLanguage()) {
        InstallLanguage(*QCoreApplication::instance(), language);
    }
}

void TForm1::showNotice() {
    ui->LabelCopyright->setText(
        QString::fromUtf8(CurrentLanguage() == Language::English ? maker::kNoticeEnglish : maker::kNotice));
}

// The form's texts come anew from the translation; what the window wrote itself follows.
void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        if (m_shownState) {
            showState(*m_shownState);
        }
        showNotice();
        showKeyWayIn();
        ui->ActionJezykPolski->setChecked(CurrentLanguage() == Language::Polish);
        ui->ActionJezykEnglish->setChecked(CurrentLanguage() == Language::English);
        if (m_reader) {
            m_reader->retranslate();
        }
        showModel();
    }
    QMainWindow::changeEvent(event);
}

void TForm1::FormClose() {
    // Stops the reader's timers, purges and closes an open reader, releases the library and ends the PC/SC watcher:
    // no device call follows, and no card is taken in after the window has closed.
    m_reader->shutdown();
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TForm1::showEvent(QShowEvent* event) {
    if (!m_shownOnce && !event->spontaneous()) {
        m_shownOnce = true;
        CentreOnScreen(this);
    }
    // Windows tells a device only the vendor's driver serves to the windows registered for it: this one, once it has
    // its native window (again after the window was made anew).
    m_reader->hearDevicesOn(static_cast<std::uintptr_t>(winId()));
    QMainWindow::showEvent(event);
}

void TForm1::showModel() {
    m_binding->mirror();
    showCommands();
}

// What depends on the model besides the fields: the save command and the standard list's hint.
void TForm1::showCommands() {
    ui->BitBtnZapisz->setEnabled(m_model.saveEnabled);
    ui->MenuItemZapisz->setEnabled(m_model.saveEnabled);
    const QString hint = m_model.standardShowsHint ? ChipDescriptionText(m_model.standardHint) : QString();
    if (ui->ComboBoxStandard->toolTip() != hint) {
        ui->ComboBoxStandard->setToolTip(hint);
    }
}

void TForm1::ComboBoxStandardSelect() {
    m_model.standardIndex = ui->ComboBoxStandard->currentIndex();
    codarvine::ComboBoxStandardSelect(m_model, FChipCatalogue);
    showModel();
}

void TForm1::ActionWylaczDzwiekExecute() {
    setSound(false);
}

void TForm1::ActionWlaczDzwiekExecute() {
    setSound(true);
}

void TForm1::ActionWylaczKlawExecute() {
    setKeyboardMode(false);
}

void TForm1::ActionWlaczKlawExecute() {
    setKeyboardMode(true);
}

// The sound switch is remembered for the next run.
void TForm1::setSound(bool on) {
    ShowSwitch(ui->ActionWylaczDzwiek, ui->ActionWlaczDzwiek, on);
    FSoundOn = on;
    m_settings->setSoundOn(on);
}

void TForm1::setKeyboardMode(bool on) {
    ShowSwitch(ui->ActionWylaczKlaw, ui->ActionWlaczKlaw, on);
    SwitchKeyboardMode(m_model, on);
    showModel();
    if (on) {
        openKeyInjector();
    }
}

void TForm1::BitBtnZamknijClick() {
    close();
}

void TForm1::MenuItemWyjscieClick() {
    close();
}

void TForm1::ImageLogoClick() {
    m_services.openUrl(QUrl(QStringLiteral("https://") + QString::fromUtf8(maker::kWebHost)));
}

void TForm1::MenuItemPomocClick() {
    auto about = std::make_unique<TFormPomoc>(this, m_services.openUrl); // its links open the way the logo does
    m_services.showAbout(*about);
}

// The list stays beside the main window, which goes on working; one list window, brought forward when opened again.
void TForm1::MenuItemListaOdczytowClick() {
    if (!m_cardWindow) {
        m_cardWindow = new CardListWindow(*m_cards, m_services.cardListDialogs, this);
        connect(m_cardWindow, &CardListWindow::columnsChosen, this,
                [this](const std::vector<FormColumn>& columns) { m_settings->setCardColumns(columns); });
        connect(m_cardWindow, &CardListWindow::cardChosen, this, &TForm1::showListedCard);
    }
    m_cardWindow->show();
    m_cardWindow->raise();
    m_cardWindow->activateWindow();
}

void TForm1::BitBtnZapiszClick() {
    m_reportSaver->save(this, m_model, ui->ComboBoxStandard->currentText().toStdString());
}

void TForm1::TimerPowtorzenieKartyTimer() {
    TimerPowtorzenieKarty->stop();
}
