#include "unitunique1.h"

#include "entryendchoice.h"
#include "fieldbinding.h"
#include "guiresources.h"
#include "inputrules.h"
#include "makerinfo.h"
#include "pcsctagsource.h"
#include "platformkeyinjector.h"
#include "qtrepeatwindow.h"
#include "readerintake.h"
#include "reportfile.h"
#include "reportformat.h"
#include "standardselection.h"
#include "ui_unitunique1.h"
#include "unitpomoc1.h"
#include "windowbehaviour.h"
#include "windowsettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLayout>
#include <QMessageBox>
#include <QMouseEvent>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>

using namespace codarvine;

namespace {

QString TrimSpaces(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' ')) {
        ++start;
    }
    while (end > start && text.at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    return text.mid(start, end - start);
}

// Runs `then` once, on the event loop's turn after the watched widget is first painted.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* watched, std::function<void()> then) : QObject(watched), m_then(std::move(then)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_then) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, watched, std::move(m_then));
            m_then = nullptr;
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

QFont WindowFont() {
    QFont form(QStringLiteral("Arial"));
    form.setPixelSize(11);
    return form;
}

} // namespace

TForm1::TForm1(TForm1Services services, QWidget* parent)
    : QMainWindow(parent), ui(new Ui::TForm1), m_services(std::move(services)) {
    InitGuiResources();
    if (!m_services.dialogs) {
        m_services.dialogs = MakeQtReportDialogs();
    }
    if (!m_services.now) {
        m_services.now = [] { return QDateTime::currentDateTime(); };
    }
    if (!m_services.openUrl) {
        m_services.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    }
    const bool platformBeep = !m_services.beep;
    if (platformBeep) {
        m_services.beep = [this] {
            if (m_beeper) {
                m_beeper->beep();
            } else {
                QApplication::beep();
            }
        };
    }
    if (!m_services.settings) {
        m_services.settings = [] { return WindowSettings::OpenUserSettings(); };
    }
    if (!m_services.keyInjector) {
        m_services.keyInjector = [] { return MakePlatformKeyInjector(); };
    }
    if (!m_services.libraryProblem) {
        m_services.libraryProblem = [](QWidget* window, const QString& message) {
            QMessageBox::critical(window, window->windowTitle(), message, QMessageBox::Ok);
        };
    }
    if (!m_services.keyboardUnavailable) {
        m_services.keyboardUnavailable = [](QWidget* window, const QString& message) {
            QMessageBox::warning(window, window->windowTitle(), message, QMessageBox::Ok);
        };
    }
    // The layout is fixed in pixels, so the window brings its own font rather than the desktop's. It is set before
    // the controls are made, so that each lays its text out once, in this font.
    setFont(WindowFont());
    ui->setupUi(this);
    setObjectName(QStringLiteral("Form1"));
    ui->centralWidget->setFixedSize(514, 648);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    const QFont form = WindowFont();
    QFont bold = form;
    bold.setBold(true);
    ui->GroupBoxZorvaReader->setFont(bold);
    ui->LabelZorvaReaderState->setFont(form);
    QFont title = bold;
    title.setPixelSize(33);
    ui->LabelTytul->setFont(title);
    ui->LabelCopyright->setFont(form);
    ui->LabelCopyright->setText(QString::fromUtf8(maker::kNotice));

    linkMenuItem(ui->MenuItemDzwiekWyl, ui->ActionWylaczDzwiek);
    linkMenuItem(ui->MenuItemDzwiekWl, ui->ActionWlaczDzwiek);
    linkMenuItem(ui->MenuItemKlawiaturaWylacz, ui->ActionWylaczKlaw);
    linkMenuItem(ui->MenuItemKlawiaturaWlacz, ui->ActionWlaczKlaw);
    // Pictures that the window's contents do not need for their first paint are read after it, so that the window
    // shows sooner: the menu's (each an SVG document; no menu is open before), the window's own (drawn in several
    // sizes for the title bar and task bar) and the close button's standard one (the style looks it up in the
    // desktop's icon theme first, which costs more than building the whole form; the button shows its caption).
    new AfterFirstPaint(ui->LabelZorvaReaderState, [this] {
        setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
        ui->BitBtnZamknij->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
        ImageListSound = {QIcon(QStringLiteral(":/icons/sound-off.svg")), QIcon(QStringLiteral(":/icons/sound-on.svg")),
                          QIcon(QStringLiteral(":/icons/sound.svg")), QIcon(QStringLiteral(":/icons/keyboard-off.svg")),
                          QIcon(QStringLiteral(":/icons/keyboard-on.svg"))};
        ui->MenuItemDzwiekWyl->setIcon(ImageListSound.at(0));
        ui->MenuItemDzwiekWl->setIcon(ImageListSound.at(1));
        ui->MenuItemKlawiaturaWylacz->setIcon(ImageListSound.at(3));
        ui->MenuItemKlawiaturaWlacz->setIcon(ImageListSound.at(4));
    });
    if (platformBeep) {
        // The beeper connects to the sound server after the first paint, so as not to share the processor with it;
        // that is still ahead of the first read, since the reader search waits for the same paint. Its player
        // rings the bell from its own thread: the windowing system's bell is rung from the window's.
        new AfterFirstPaint(ui->LabelZorvaReaderState, [this] {
            m_beeper = MakePlatformBeeper([] { QMetaObject::invokeMethod(qApp, &QApplication::beep); });
        });
    }

    connect(ui->ComboBoxStandard, &QComboBox::activated, this, &TForm1::ComboBoxStandardSelect);
    connect(ui->BitBtnZapisz, &QPushButton::clicked, this, &TForm1::BitBtnZapiszClick);
    connect(ui->MenuItemZapisz, &QAction::triggered, this, &TForm1::BitBtnZapiszClick);
    connect(ui->BitBtnZamknij, &QPushButton::clicked, this, &TForm1::BitBtnZamknijClick);
    connect(ui->MenuItemWyjscie, &QAction::triggered, this, &TForm1::MenuItemWyjscieClick);
    connect(ui->MenuItemPomoc, &QAction::triggered, this, &TForm1::MenuItemPomocClick);
    connect(ui->ActionWylaczDzwiek, &QAction::triggered, this, &TForm1::ActionWylaczDzwiekExecute);
    connect(ui->ActionWlaczDzwiek, &QAction::triggered, this, &TForm1::ActionWlaczDzwiekExecute);
    connect(ui->ActionWylaczKlaw, &QAction::triggered, this, &TForm1::ActionWylaczKlawExecute);
    connect(ui->ActionWlaczKlaw, &QAction::triggered, this, &TForm1::ActionWlaczKlawExecute);
    m_entryEnds = new EntryEndChoice(ui->ActionPoWpisaniuNic, ui->ActionPoWpisaniuEnter, ui->ActionPoWpisaniuTab, this);
    connect(m_entryEnds, &EntryEndChoice::chosen, this, &TForm1::chooseEntryEnd);
    ui->ImageLogo->installEventFilter(this);
    PlaceGroupBoxControls(ui->centralWidget);
    LimitVisibleItems(ui->ComboBoxStandard);
    CacheLineEditPanels(ui->centralWidget);
    new EnterPressesButton(this);

    m_binding = new FieldBinding(m_model, this);
    m_binding->bindAll(ui->centralWidget);
    connect(m_binding, &FieldBinding::modelChanged, this, &TForm1::showModel);

    createTimers();
    FormCreate();
}

TForm1::~TForm1() {
    delete ui;
}

void TForm1::createTimers() {
    const auto make = [this](const char* name, int interval, bool active) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(interval);
        if (active) {
            timer->start();
        }
        return timer;
    };
    // The first three are driven by the reader link, which binds their handlers.
    TimerUsb = make("TimerUsb", 500, false);
    TimerKomunikacja = make("TimerKomunikacja", 1000, true);
    TimerWykrywanieUrzadzen = make("TimerWykrywanieUrzadzen", 1000, true);
    TimerPowtorzenieKarty = make("TimerPowtorzenieKarty", 2000, false);
    connect(TimerPowtorzenieKarty, &QTimer::timeout, this, &TForm1::TimerPowtorzenieKartyTimer);
}

// A menu item follows its action's text and visibility and runs the action, as the menu of the design does.
void TForm1::linkMenuItem(QAction* item, QAction* action) {
    const auto follow = [item, action] {
        item->setText(action->text());
        item->setVisible(action->isVisible());
        item->setEnabled(action->isEnabled());
    };
    follow();
    connect(action, &QAction::changed, item, follow);
    connect(item, &QAction::triggered, action, &QAction::trigger);
}

void TForm1::FormCreate() {
    m_settings = std::make_unique<WindowSettings>(m_services.settings());
    FSoundOn = true;
    ui->ActionWlaczDzwiek->setVisible(false);
    ui->ActionWylaczDzwiek->setVisible(true);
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

    startReaderLink();
    startPcscReaders();

    m_repeatWindow = std::make_unique<QtRepeatWindow>(TimerPowtorzenieKarty);
    m_wedge = std::make_unique<KeyboardWedge>(nullptr, *m_repeatWindow);
    m_wedge->setEntryEnd(m_settings->entryEnd());
    m_entryEnds->show(m_wedge->entryEnd());
    ui->ActionWlaczKlaw->setVisible(true);
    ui->ActionWylaczKlaw->setVisible(false);
    showModel();
}

void TForm1::startReaderLink() {
    const ReaderTimers timers{TimerUsb, TimerKomunikacja, TimerWykrywanieUrzadzen};
    ReaderLinkObserver& observer = *this;
    if (m_services.readerConnection) {
        m_reader = m_services.readerConnection(timers, observer);
    } else {
        SystemReaderOptions options;
        options.deviceAccess = m_services.deviceAccess;
        // The first search lists every serial port of the system: it waits until the window has been painted once,
        // so that the window shows sooner. Until then no reader is known: the group shows "Brak" from the first
        // paint, not the design's caption.
        options.scheduleFirstSearch = [this](std::function<void()> firstSearch) {
            showState(ReaderDisplayState::Absent);
            new AfterFirstPaint(ui->LabelZorvaReaderState, std::move(firstSearch));
        };
        m_reader = std::make_unique<SystemReaderConnection>(timers, observer, std::move(options));
    }
    for (const std::string& missing : m_reader->start()) {
        m_services.libraryProblem(this, QString::fromStdString(missing));
    }
}

// Cards on PC/SC readers take the Zorva Reader's intake; the reader group's hint names the PC/SC readers present.
void TForm1::startPcscReaders() {
    m_pcsc = new PcscTagSource(this);
    connect(m_pcsc, &PcscTagSource::tagPresented, this, [this](qint32 chipType, const QByteArray& uid) {
        takeInTag(static_cast<std::uint16_t>(chipType), std::vector<std::uint8_t>(uid.begin(), uid.end()));
    });
    connect(m_pcsc, &PcscTagSource::readersChanged, this, [this](const QStringList& readers) {
        ui->GroupBoxZorvaReader->setToolTip(
            readers.isEmpty() ? QString() : QStringLiteral("Czytniki PC/SC:\n") + readers.join('\n'));
    });
    // Its watcher thread starts after the window's first paint, so as not to share the processor with it before.
    new AfterFirstPaint(ui->LabelZorvaReaderState, [this] { m_pcsc->start(); });
}

bool TForm1::D2xxLoaded() const {
    return m_reader->D2xxLoaded();
}

void TForm1::showState(ReaderDisplayState state) {
    struct Look {
        const char* caption;
        QColor colour;
    };
    const Look look = state == ReaderDisplayState::Absent         ? Look{"Brak", QColor(192, 192, 192)}
                      : state == ReaderDisplayState::Disconnected ? Look{"Rozłączony", QColor(255, 0, 0)}
                                                                  : Look{"Połączony", QColor(0, 128, 0)};
    ui->LabelZorvaReaderState->setText(QString::fromUtf8(look.caption));
    ui->ShapeZorvaReaderState->setBrushColor(look.colour);
}

// The reader group's tooltip says why the reader cannot be reached, and nothing once it answers.
void TForm1::showFailure(const AccessFailure& failure) {
    ui->GroupBoxZorvaReader->setToolTip(QString::fromStdString(FailureText(failure)));
}

void TForm1::takeInTag(std::uint16_t chipType, const std::vector<std::uint8_t>& codeBytes) {
    if (!TakeInReaderTag(m_model, FChipCatalogue, chipType, codeBytes)) {
        return; // a chip no standard lists: acknowledged, not shown
    }
    ui->ComboBoxStandard->setCurrentIndex(m_model.standardIndex);
    showModel();
    TypeKeyboardSource();
    EndReaderIntake(m_model);
    if (FSoundOn) {
        m_services.beep();
    }
}

// Key events go straight to the system's queue in order; no event loop runs between them, so nothing else of the
// window can run in the middle of a typed code.
void TForm1::TypeKeyboardSource() {
    m_wedge->TypeKeyboardSource(m_model);
}

// Opened on the first switch to keyboard mode, so a session without a windowing system to type into is told once
// and the rest of the program works as before.
void TForm1::openKeyInjector() {
    if (m_keyInjectorOpened) {
        return;
    }
    m_keyInjectorOpened = true;
    m_keyInjector = m_services.keyInjector();
    m_wedge->setInjector(m_keyInjector.get());
    if (!m_keyInjector) {
        m_services.keyboardUnavailable(
            this, QString::fromUtf8("Wpisywanie kodów z klawiatury nie jest dostępne w tej sesji (brak serwera X)."));
    }
}

void TForm1::chooseEntryEnd(EntryEnd end) {
    m_wedge->setEntryEnd(end);
    m_settings->setEntryEnd(end);
}

void TForm1::FormClose() {
    TimerUsb->stop();
    TimerKomunikacja->stop();
    m_reader->shutdown(); // purges and closes an open reader, releases the library; no device call follows
    delete m_pcsc;        // no card is taken in after the window has closed
    m_pcsc = nullptr;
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
    QMainWindow::showEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->ImageLogo &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) {
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            m_logoPressed = true;
            return true;
        }
        // A click is a press and a release over the logo, as on a button: releasing elsewhere cancels it.
        const bool click = m_logoPressed && ui->ImageLogo->rect().contains(mouse->position().toPoint());
        m_logoPressed = false;
        if (click) {
            ImageLogoClick();
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::showModel() {
    m_binding->mirror();
    ui->BitBtnZapisz->setEnabled(m_model.saveEnabled);
    ui->MenuItemZapisz->setEnabled(m_model.saveEnabled);
    const QString hint = m_model.standardShowsHint ? QString::fromStdString(m_model.standardHint) : QString();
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
    ui->ActionWylaczDzwiek->setVisible(false);
    ui->ActionWlaczDzwiek->setVisible(true);
    FSoundOn = false;
    m_settings->setSoundOn(FSoundOn);
}

void TForm1::ActionWlaczDzwiekExecute() {
    ui->ActionWlaczDzwiek->setVisible(false);
    ui->ActionWylaczDzwiek->setVisible(true);
    FSoundOn = true;
    m_settings->setSoundOn(FSoundOn);
}

void TForm1::ActionWylaczKlawExecute() {
    ui->ActionWylaczKlaw->setVisible(false);
    ui->ActionWlaczKlaw->setVisible(true);
    SwitchKeyboardMode(m_model, false);
    showModel();
}

void TForm1::ActionWlaczKlawExecute() {
    ui->ActionWlaczKlaw->setVisible(false);
    ui->ActionWylaczKlaw->setVisible(true);
    SwitchKeyboardMode(m_model, true);
    showModel();
    openKeyInjector();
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
    FormPomoc = about.get();
    struct Forget {
        TFormPomoc*& ref;
        ~Forget() { ref = nullptr; }
    } forget{FormPomoc};
    about->exec();
}

void TForm1::BitBtnZapiszClick() {
    saveReport();
}

void TForm1::saveReport() {
    // Everything the report shows is taken now, as one snapshot: the reader keeps polling while the dialogs are
    // open, and a tag read meanwhile must not put its values under the earlier tag's standard and file name.
    const std::string standard = ui->ComboBoxStandard->currentText().toStdString();
    const std::string proposed = ProposedReportFileName(standard, m_model.text(FieldId::EditDane));
    const std::string content = JoinReportLines(ReportLines(
        m_model, standard, maker::kWebHost, ReportTimestamp(m_services.now(), QLocale::system()).toStdString()));

    const std::optional<QString> chosen = m_services.dialogs->chooseFile(this, QString::fromStdString(proposed));
    if (!chosen) {
        return;
    }
    const QString fileName = TrimSpaces(*chosen);
    if (fileName.isEmpty()) {
        return;
    }
    const QFileInfo existing(fileName);
    if (existing.exists() && existing.isFile() && !m_services.dialogs->confirmOverwrite(this)) {
        return;
    }
    const QString error = WriteReportFile(fileName, QByteArray(content.data(), static_cast<qsizetype>(content.size())));
    if (!error.isEmpty()) {
        m_services.dialogs->showSaveError(this, error);
        return;
    }
    m_services.dialogs->showSaved(this, fileName);
}

void TForm1::TimerPowtorzenieKartyTimer() {
    TimerPowtorzenieKarty->stop();
}
