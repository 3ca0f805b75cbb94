#include "gui/unitpomoc1.h"

#include "gui/clickfilter.h"
#include "gui/groupboxcontrols.h"
#include "gui/guiresources.h"
#include "gui/language.h"
#include "gui/windowfont.h"
#include "gui/windowkeys.h"
#include "gui/windowplacement.h"
#include "makerinfo.h"
#include "ui_unitpomoc1.h"

#include <QDesktopServices>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QShowEvent>
#include <QStyle>

namespace {

namespace maker = codarvine::maker;

// A link label is dark blue and lights up blue while the mouse is over it.
const QColor kLinkColour(0, 0, 160);
const QColor kLinkHoverColour(0, 0, 255);

void setTextColour(QObject* sender, const QColor& colour) {
    auto* label = qobject_cast<QLabel*>(sender);
    if (label == nullptr) {
        return;
    }
    QPalette palette = label->palette();
    // Both groups: the label must change whether or not the about window is the active one.
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    label->setPalette(palette);
}

// The licence is the maker's text, compiled in from the files chosen at build time: the Polish one, which binds,
// and its English translation, marked as such. A final line break is dropped so that no empty line follows the last
// paragraph.
QString licenceText() {
    QFile file(codarvine::CurrentLanguage() == codarvine::Language::English ? QStringLiteral(":/text/licence-en.txt")
                                                                            : QStringLiteral(":/text/licencja.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (text.endsWith(QLatin1Char('\n'))) {
        text.chop(1);
    }
    return text;
}

// The logo drawn from its vector picture at the box's size (keeping its proportions), sharp on high-DPI screens.
QPixmap logoPixmap(const QSize& box, qreal devicePixelRatio) {
    QImageReader reader(QStringLiteral(":/icons/logo.svg"));
    QSize size = reader.size();
    if (!size.isValid()) {
        size = box;
    }
    size.scale(box, Qt::KeepAspectRatio);
    reader.setScaledSize(size * devicePixelRatio);
    QPixmap pixmap = QPixmap::fromImage(reader.read());
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

// The memos show text on the window's own background, like a printed page rather than an edit box.
void styleAsText(QPlainTextEdit* memo, const QBrush& formBackground) {
    QPalette palette = memo->palette();
    palette.setBrush(QPalette::Base, formBackground);
    memo->setPalette(palette);
    memo->viewport()->setCursor(Qt::ArrowCursor);
}

} // namespace

TFormPomoc::TFormPomoc(QWidget* owner, UrlOpener openUrl)
    : QDialog(owner), ui(std::make_unique<Ui::TFormPomoc>()), m_openUrl(std::move(openUrl)) {
    if (!m_openUrl) {
        // Whether the platform could open the link is not reported: the user sees it or not.
        m_openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    }
    codarvine::InitGuiResources();
    ui->setupUi(this);
    for (QLabel* link : {ui->LabelProducentEmailLink, ui->LabelProducentLink}) {
        link->installEventFilter(this); // lights up while the mouse is over it
    }
    new codarvine::ClickFilter(ui->LabelProducentEmailLink,
                               [this] { LabelProducentEmailLinkClick(ui->LabelProducentEmailLink); });
    new codarvine::ClickFilter(ui->LabelProducentLink, [this] { LabelProducentLinkClick(ui->LabelProducentLink); });
    new codarvine::ClickFilter(ui->Image1, [this] { LabelProducentLinkClick(ui->Image1); });
    FormCreate(this);
}

TFormPomoc::~TFormPomoc() = default;

void TFormPomoc::FormCreate(QObject* /*Sender*/) {
    // Qt's high-DPI scaling adapts the 96 dpi design to the screen; the fixed pixel positions need the windows' own
    // font, the same as the main window's.
    setFont(codarvine::WindowFont());
    showTexts();
    ui->LabelProducent->setText(QString::fromUtf8(maker::kCompany) + QLatin1Char('\n') +
                                QString::fromUtf8(maker::kAddress));
    ui->LabelProducentTel->setText(QString::fromUtf8(maker::kPhone) + QLatin1Char('\n') +
                                   QString::fromUtf8(maker::kFax) + QLatin1Char('\n') +
                                   QString::fromUtf8(maker::kHotline));
    ui->LabelProducentEmailLink->setText(QString::fromUtf8(maker::kEmail));
    ui->LabelProducentLink->setText(QString::fromUtf8(maker::kWebHost));
    // These labels size themselves to their text, which depends on the build's maker values.
    for (QLabel* label : {ui->LabelWersja, ui->LabelProducent, ui->LabelProducentEmail, ui->LabelProducentEmailLink,
                          ui->LabelProducentLink}) {
        label->adjustSize();
    }

    for (QPlainTextEdit* memo : {ui->MemoObsluga, ui->MemoLicencja}) {
        styleAsText(memo, palette().brush(QPalette::Window));
    }

    ui->Image1->setPixmap(logoPixmap(ui->Image1->size(), devicePixelRatioF()));
    ui->BitBtnZamknij->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton, nullptr, ui->BitBtnZamknij));
    ui->BitBtnZamknij->setFocus();
    codarvine::PlaceGroupBoxControls(this);
    new codarvine::EnterPressesButton(this);
}

// The texts that follow the language, beyond those of the form.
void TFormPomoc::showTexts() {
    ui->LabelWersja->setText(tr("Codarvine RFID, wersja %1.%2.").arg(maker::kVersionMajor).arg(maker::kVersionMinor));
    ui->LabelWersja->adjustSize();
    // The description's paragraph break is CR LF; the CR does not survive compiling the form, so it is put back here.
    ui->LabelOprogramie->setText(ui->LabelOprogramie->text().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    ui->MemoLicencja->setPlainText(licenceText());
    // What the program does beyond the maker's instructions, under them, so that their lines stay as they were.
    ui->MemoObsluga->appendPlainText(tr(
        "\n"
        "Lista odczytów.\n"
        "  Program › Lista odczytów otwiera okno z każdą kartą odczytaną z dowolnego czytnika: czas, czytnik, "
        "standard, wybrane kolumny i liczba odczytów. Każdy odczyt od razu trafia do pliku na dysku, więc lista wraca "
        "przy następnym uruchomieniu programu; można ją wyeksportować do pliku CSV, skopiować do schowka albo "
        "wyczyścić.\n"
        "  Program › Po wpisaniu kodu wybiera, co tryb klawiatury wpisuje po kodzie: nic, Enter albo Tab.\n"
        "\n"
        "Czytniki PC/SC.\n"
        "  Każdy zbliżeniowy czytnik PC/SC (np. ACR122U, w Linuksie przez usługę pcscd) odczytuje tagi tak jak "
        "Zorva Reader: karta położona na czytniku ustawia standard, wypełnia pola, trafia na listę odczytów i jest "
        "wpisywana w trybie klawiatury.\n"
        "  Po najechaniu myszką na ramkę Zorva Reader pojawia się stan czytnika, powód czerwonego „Rozłączony” "
        "(np. brak uprawnień do portu) i lista obecnych czytników PC/SC.\n"
        "\n"
        "Pola Wiegand.\n"
        "  WEG24A i WEG32A pokazują kod jako parę Wiegand: kod obiektu i numer karty, liczby dziesiętne rozdzielone "
        "przecinkiem. WEG24A to 3 ostatnie bajty kodu (1 bajt obiektu: 000-255, 2 bajty numeru karty: "
        "00000-65535), WEG32A to 4 ostatnie bajty (po 2 bajty na obiekt i na numer karty: 00000-65535). Przecinek "
        "można pominąć."));
    ui->MemoObsluga->appendPlainText(
        tr("\n"
           "Zrzuty kart i czytnik szeregowy 125 kHz.\n"
           "  Program › Otwórz zrzut karty… (albo plik upuszczony na okno) wczytuje kartę z pliku Flipper Zero (.rfid, "
           ".nfc, .ibtn) albo ze zrzutu JSON Proxmark3: ustawia standard i wypełnia pola jak odczyt z czytnika, bez "
           "dźwięku, trybu klawiatury i listy odczytów. Uszkodzony plik jest zgłaszany z numerem wiersza, a pola "
           "zostają bez zmian.\n"
           "  Program › Czytnik szeregowy 125 kHz… wybiera port modułu 125 kHz (np. RDM6300, 9600 bodów, 8N1) albo "
           "„brak”; wybór jest zapamiętany. Każdy tag położony na module to jeden odczyt, jak z Zorva Reader. Po "
           "najechaniu myszką na ramkę Zorva Reader widać, czy port modułu jest otwarty, i ile bajtów i ramek "
           "pominięto."));
}

void TFormPomoc::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        showTexts();
    }
    QDialog::changeEvent(event);
}

void TFormPomoc::LabelProducentEmailLinkClick(QObject* /*Sender*/) {
    m_openUrl(QUrl(QStringLiteral("mailto:") + QString::fromUtf8(maker::kEmail)));
}

void TFormPomoc::LabelProducentLinkClick(QObject* /*Sender*/) {
    m_openUrl(QUrl(QStringLiteral("https://") + QString::fromUtf8(maker::kWebHost)));
}

void TFormPomoc::LabelProducentLinkMouseEnter(QObject* Sender) {
    setTextColour(Sender, kLinkHoverColour);
}

void TFormPomoc::LabelProducentLinkMouseLeave(QObject* Sender) {
    setTextColour(Sender, kLinkColour);
}

void TFormPomoc::showEvent(QShowEvent* event) {
    if (parentWidget() != nullptr && !event->spontaneous()) {
        codarvine::CentreOver(this, parentWidget()->window());
    }
    QDialog::showEvent(event);
}

bool TFormPomoc::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->LabelProducentEmailLink || watched == ui->LabelProducentLink) {
        if (event->type() == QEvent::Enter) {
            LabelProducentLinkMouseEnter(watched);
        } else if (event->type() == QEvent::Leave) {
            LabelProducentLinkMouseLeave(watched);
        }
    }
    return QDialog::eventFilter(watched, event);
}
