#include "gui/unitpomoc1.h"

#include "gui/guiresources.h"
#include "gui/windowbehaviour.h"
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

// The licence is the maker's text, compiled in from the file chosen at build time; a final line break is dropped
// so that no empty line follows the last paragraph.
QString licenceText() {
    QFile file(QStringLiteral(":/text/licencja.txt"));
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
    ui->LabelWersja->setText(
        QStringLiteral("Codarvine RFID, wersja %1.%2.").arg(maker::kVersionMajor).arg(maker::kVersionMinor));

    // The description's paragraph break is CR LF; the CR does not survive compiling the form, so it is put back here.
    ui->LabelOprogramie->setText(ui->LabelOprogramie->text().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));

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

    ui->MemoLicencja->setPlainText(licenceText());
    for (QPlainTextEdit* memo : {ui->MemoObsluga, ui->MemoLicencja}) {
        styleAsText(memo, palette().brush(QPalette::Window));
    }

    ui->Image1->setPixmap(logoPixmap(ui->Image1->size(), devicePixelRatioF()));
    ui->BitBtnZamknij->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton, nullptr, ui->BitBtnZamknij));
    ui->BitBtnZamknij->setFocus();
    codarvine::PlaceGroupBoxControls(this);
    new codarvine::EnterPressesButton(this);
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
