// The about window driven as the user sees it: texts, layout, link hover and clicks, closing.
#include "gui/unitpomoc1.h"
#include "makerinfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>
#include <vector>

// Failure messages show texts as text rather than as arrays of characters.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

namespace maker = codarvine::maker;

QString fromUtf8(const char* text) {
    return QString::fromUtf8(text);
}

// Each test gets a window of its own. Links go to a recording function passed to the constructor
// in place of a browser, so a click leaves its address in the list for the test to compare.
class AboutWindow : public ::testing::Test {
protected:
    // The type narrows the search: a control of the right name but another class counts as
    // missing. A missing control is reported by name and returned as null, since EXPECT does not
    // end the test; a caller that must not go on checks the pointer itself.
    template <class W = QWidget> W* control(const QString& name) {
        auto* widget = about.findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    // A link keeps one colour whether or not the about window is the active one.
    static QColor textColour(const QWidget* label) {
        // Both colour groups are compared at each call, so every colour check made through this
        // function also covers the window while it is inactive.
        const QPalette& palette = label->palette();
        EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::WindowText),
                  palette.color(QPalette::Active, QPalette::WindowText));
        return palette.color(QPalette::Active, QPalette::WindowText);
    }

    // Declared before the window, so it is built first and destroyed last: the window's link
    // function writes into it through the captured fixture.
    std::vector<QUrl> opened; // links the window asked to open, in order
    TFormPomoc about{nullptr, [this](const QUrl& url) { opened.push_back(url); }};
};

TEST_F(AboutWindow, VersionLineNamesMajorAndMinorOfTheBuild) {
    // Built from the constants rather than written out, so the test holds for a later version too.
    // Version 1.3 gives "Codarvine RFID, wersja 1.3.", with the full stop as part of the text.
    const QString expected = QStringLiteral("Codarvine RFID, wersja ") + QString::number(maker::kVersionMajor) +
                             QLatin1Char('.') + QString::number(maker::kVersionMinor) + QLatin1Char('.');
    EXPECT_EQ(control<QLabel>("LabelWersja")->text(), expected);
    // The two numbers are the leading ones of the build's version (1.3.0.0 reads "wersja 1.3.").
    EXPECT_TRUE(fromUtf8(maker::kVersion)
                    .startsWith(QString::number(maker::kVersionMajor) + QLatin1Char('.') +
                                QString::number(maker::kVersionMinor) + QLatin1Char('.')));
}

TEST_F(AboutWindow, ControlsSitAtTheirDesignPlaces) {
    struct Row {
        const char* name;
        const char* parent;
        QRect bounds;  // design pixels, relative to the parent
        bool autoSize; // only the position is fixed; the size follows the text
    };
    // Rows that size themselves carry 0 for width and height; those zeros are placeholders and are
    // not compared.
    const Row rows[] = {
        {"LabelWersja", "TFormPomoc", {24, 8, 0, 0}, true},
        {"LabelOprogramie", "TFormPomoc", {24, 32, 472, 80}, false},
        {"GroupBoxObsluga", "TFormPomoc", {16, 112, 480, 146}, false},
        {"GroupBoxLicencja", "TFormPomoc", {16, 264, 480, 154}, false},
        {"LabelUwagi", "TFormPomoc", {24, 432, 472, 32}, false},
        {"GroupBoxProducent", "TFormPomoc", {16, 472, 384, 116}, false},
        {"Image1", "GroupBoxProducent", {16, 8, 50, 46}, false},
        {"LabelProducent", "GroupBoxProducent", {80, 4, 0, 0}, true},
        {"LabelProducentTel", "GroupBoxProducent", {80, 40, 128, 48}, false},
        {"LabelProducentEmail", "GroupBoxProducent", {224, 48, 0, 0}, true},
        {"LabelProducentEmailLink", "GroupBoxProducent", {264, 48, 0, 0}, true},
        {"LabelProducentLink", "GroupBoxProducent", {248, 64, 0, 0}, true},
        {"BitBtnZamknij", "TFormPomoc", {421, 552, 75, 28}, false},
    };
    EXPECT_EQ(about.size(), QSize(513, 600));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* widget = control(QString::fromLatin1(row.name));
        ASSERT_NE(widget, nullptr);
        // The parent is checked along with the place, as the same numbers under another parent
        // would mean another spot in the window.
        QWidget* parent = widget->parentWidget();
        EXPECT_EQ(parent->objectName(), QString::fromLatin1(row.parent));
        // Inside a group box, design positions count from the top left of its contents, below the caption.
        const QPoint origin = qobject_cast<QGroupBox*>(parent) != nullptr ? parent->contentsRect().topLeft() : QPoint();
        if (row.autoSize) {
            // The width of such a label depends on the font, so it has only a lower limit: the
            // size hint, which is the room its text asks for.
            EXPECT_EQ(widget->pos() - origin, row.bounds.topLeft());
            EXPECT_GE(widget->width(), widget->sizeHint().width()) << "text cut off";
        } else {
            // Taking the origin away turns parent coordinates into design ones. If the contents of
            // a group box began at (1, 20), Image1 would lie at (17, 28) and still match its
            // design place (16, 8).
            EXPECT_EQ(widget->geometry().translated(-origin), row.bounds);
        }
    }
    // Each memo fills its group box.
    about.show();
    for (const char* memo : {"MemoObsluga", "MemoLicencja"}) {
        SCOPED_TRACE(memo);
        auto* widget = control(QString::fromLatin1(memo));
        EXPECT_TRUE(widget->parentWidget()->contentsRect().contains(widget->geometry()));
        // Lying inside the box would also be true of a tiny memo, so the width has a lower limit:
        // in a box 480 wide the memo has to be wider than 464.
        EXPECT_GT(widget->width(), widget->parentWidget()->width() - 16);
    }
}

TEST_F(AboutWindow, FixedTextsReadAsWritten) {
    struct Row {
        const char* name;
        const char* property;
        const char* text;
    };
    // Texts are read through Qt's property system by name, which lets one table cover the window
    // title, label and button texts and group box titles. An unknown property gives an empty
    // string and so fails against the texts here.
    const Row rows[] = {
        {"TFormPomoc", "windowTitle", "Codarvine RFID - o programie"},
        {"LabelOprogramie", "text",
         "  Codarvine ułatwia odczytywanie i przeliczanie popularnych numerów drukowanych na tagach RFID / NFC.\r\n"
         "Program od wersji 1.2 współpracuje z czytnikami tagów Zorva Reader pozwalającymi na odczytywanie danych i "
         "rozpoznawanie popularnych standardów chipów stykowych oraz RFID LF (100-150kHz) / HF (13,56MHz)."},
        {"LabelUwagi", "text",
         "  Wszelkie uwagi o działaniu programu oraz oczekiwanej funkcjonalności prosimy kierować do producenta "
         "programu."},
        {"GroupBoxObsluga", "title", "Obsługa"},
        {"GroupBoxLicencja", "title", "Umowa licencyjna"},
        {"GroupBoxProducent", "title", "Producent"},
        {"LabelProducentEmail", "text", "e-mail:"},
        {"BitBtnZamknij", "text", "Zamknij"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // findChild looks only among the descendants of the window, never at the window itself, so
        // the row for TFormPomoc takes the window directly.
        QObject* object = QString::fromLatin1(row.name) == about.objectName() ? static_cast<QObject*>(&about)
                                                                              : control(QString::fromLatin1(row.name));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->property(row.property).toString(), fromUtf8(row.text));
    }
}

// The maker's nineteen lines come first, as they were; what the program does beyond them follows.
TEST_F(AboutWindow, OperatingInstructionsBeginWithTheMakersNineteenLines) {
    // Spaces at either end of a line are part of the maker's layout of the text.
    const char* const lines[] = {
        "  Wybierz standard  tagów którego używasz i wpisz cyfry numeru, które znasz we właściwym polu.",
        "  Codarvine przeliczy numer na popularne sposoby przezentacji po wpisaniu wszystkich cyfr lub po naciśnięciu "
        "Enter.",
        "  Możesz też podłączyć czytnik Zorva Reader (ZR) poprzez USB i odczytać tag - jeśli zostanie on rozpoznany to "
        "ustawienie standardu oraz wpisanie i przeliczenie kodu nastąpi automatycznie.  ",
        "",
        "  Wypełniane są tylko te pozycje, które można wyliczyć na podstawie podanych cyfr, w pozostałych pojawia się "
        "znak \"x\".",
        "  Po najechaniu myszką na numer dziesiętny pojawi się podpowiedź z szesnastkowym kodem z którego został on "
        "wyliczony.",
        "  ",
        " Możesz zapisać wyliczone wartości do pliku tekstowego.",
        " ",
        " Codarvine może też automatycznie wpisywać kody (zastępując klawiaturę) zgodnie z zaznaczonym standardem po "
        "wybraniu opcji Włącz klawiaturę i odczytaniu taga w czytniku Zorva Reader.    ",
        "",
        "Dla dociekliwych.",
        "  Pola oznaczone \"hex\" zawierają cyfry szesnastkowe, a pozostałe zwykłe dziesiętne.",
        "  xHyD oznacza, że x cyfr szesnastkowych kodu taga prezentujemy za pomocą y cyfr dziesiętnych nadruku (np. "
        "6H8D oznacza, że 6 cyfr szesnastkowych czyli 3 Bajty kodu zapisanego w tagu prezentujemy za pomocą 8 cyfr "
        "dziesiętnych).",
        "  Dane [hex] to pole zawierające pełną wartość kodu w formacie w jakim jest ona zapisywana w pamięci taga.",
        "  Kod [hex] to praktycznie  wykorzystywana część kodu.",
        "  Normalny / rewersyjny to najczęściej wykorzystywane metody interpretowania kodu.",
        "",
        "W indywidualnych przypadkach mogą być udostępnione przez producenta informacje potrzebne do integracji "
        "czytników i/lub programu z innymi rozwiązaniami (SDK).",
    };
    // The text is compared block by block. A block is one paragraph of the document, so a long
    // line that wraps on the screen still counts as one and the window's width does not matter.
    const QTextDocument* document = control<QPlainTextEdit>("MemoObsluga")->document();
    // Strictly more blocks than lines: there must be text after the maker's part, and every block
    // number used in the loop then exists.
    ASSERT_GT(document->blockCount(), int(std::size(lines)));
    for (int i = 0; i < int(std::size(lines)); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        // The comparison is exact, so a line of one or two spaces differs from an empty one.
        EXPECT_EQ(document->findBlockByNumber(i).text(), fromUtf8(lines[i]));
    }
}

// The help tells of what came after the maker's text: the list of cards read, what is typed after a code, PC/SC
// readers and the Wiegand fields; and it opens at its beginning.
TEST_F(AboutWindow, HelpCoversTheCardListTheEntryEndPcscReadersAndWiegandFields) {
    // Only the presence of each topic is checked, not its place or the words around it. Menu paths
    // have to match to the character, including the › sign and the single … character.
    const QString help = control<QPlainTextEdit>("MemoObsluga")->toPlainText();
    for (const char* topic :
         {"Program › Lista odczytów", "Program › Po wpisaniu kodu", "nic, Enter albo Tab", "czytnik PC/SC", "pcscd",
          "„Rozłączony”", "WEG24A", "WEG32A", "Wiegand", "kod obiektu i numer karty", "000-255", "00000-65535",
          "Program › Otwórz zrzut karty…", "Program › Czytnik szeregowy 125 kHz…"}) {
        EXPECT_TRUE(help.contains(fromUtf8(topic))) << topic;
    }
    // The first visible line depends on the laid-out viewport, so the window has to be on the
    // screen before it is asked for.
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    auto* memo = control<QPlainTextEdit>("MemoObsluga");
    EXPECT_EQ(memo->cursorForPosition(QPoint(0, 0)).blockNumber(), 0) << "the help shows its first line";
    // The block number alone is not enough: the first paragraph may wrap, and with its first row
    // scrolled away the block at the top would still be number 0.
    EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
}

TEST_F(AboutWindow, LicenceShowsTheMakersSixParagraphs) {
    // The expected text comes from the program's resources. It is opened without text mode, so
    // line ends stay as stored; a carriage return in it would fail the comparison, as the memo
    // gives plain "\n".
    QFile file(QStringLiteral(":/text/licencja.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = control<QPlainTextEdit>("MemoLicencja")->toPlainText();
    QString expected = QString::fromUtf8(file.readAll());
    // All the line ends at the end are taken off, not just one, so "text\n\n" becomes "text".
    while (expected.endsWith(QLatin1Char('\n'))) {
        expected.chop(1); // no empty line under the last paragraph
    }
    EXPECT_EQ(text, expected);
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    // An empty line between paragraphs would count as a paragraph of its own, so six also means
    // that there is none.
    ASSERT_EQ(paragraphs.size(), 6);
    for (const QString& paragraph : paragraphs) {
        SCOPED_TRACE(paragraph.toStdString());
        // The indent is exactly two spaces: a third one fails the second half. An empty paragraph
        // fails the first half, before its third character is read.
        EXPECT_TRUE(paragraph.startsWith(QStringLiteral("  ")) && !paragraph.at(2).isSpace());
    }
}

TEST_F(AboutWindow, MakerPanelShowsTheBuildsMakerValues) {
    // Several values share one label, a line each, so their order is checked together with their
    // text.
    const QString nl = QStringLiteral("\n");
    EXPECT_EQ(control<QLabel>("LabelProducent")->text(), fromUtf8(maker::kCompany) + nl + fromUtf8(maker::kAddress));
    EXPECT_EQ(control<QLabel>("LabelProducentTel")->text(),
              fromUtf8(maker::kPhone) + nl + fromUtf8(maker::kFax) + nl + fromUtf8(maker::kHotline));
    EXPECT_EQ(control<QLabel>("LabelProducentEmailLink")->text(), fromUtf8(maker::kEmail));
    EXPECT_EQ(control<QLabel>("LabelProducentLink")->text(), fromUtf8(maker::kWebHost));

    const QPixmap logo = control<QLabel>("Image1")->pixmap();
    ASSERT_FALSE(logo.isNull()) << "logo picture missing from the resources";
    // Size in logical pixels, that is, pixels divided by the picture's own ratio: a 100 x 92
    // picture of ratio 2 also passes. It equals the size of Image1 in the design table.
    EXPECT_EQ(logo.deviceIndependentSize().toSize(), QSize(50, 46));
}

TEST_F(AboutWindow, MemosReadLikeTextOnTheForm) {
    about.show();
    const QColor formColour = about.palette().color(QPalette::Window);
    for (const char* name : {"MemoObsluga", "MemoLicencja"}) {
        SCOPED_TRACE(name);
        auto* memo = control<QPlainTextEdit>(QString::fromLatin1(name));
        EXPECT_TRUE(memo->isReadOnly());
        EXPECT_EQ(memo->frameShape(), QFrame::NoFrame);
        // Without focus a memo is no stop for the Tab key and shows no text cursor when clicked.
        EXPECT_EQ(memo->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        // The viewport is the child widget that lies under the mouse, so its cursor is the one the
        // user sees.
        EXPECT_EQ(memo->viewport()->cursor().shape(), Qt::ArrowCursor);
        EXPECT_FALSE(memo->font().bold()) << "the group box caption is bold, its text is not";
        // A child widget takes over its parent's font unless its own is set, so the bold caption
        // and the plain memo are checked as a pair.
        EXPECT_TRUE(memo->parentWidget()->font().bold());
        // The document margin stays empty, so its pixel is the memo's background.
        EXPECT_EQ(memo->viewport()->grab().toImage().pixelColor(1, 1), formColour);
    }
}

TEST_F(AboutWindow, LinksLightUpWhileTheMouseIsOverThem) {
    const QColor darkBlue(0, 0, 160);
    const QColor blue(0, 0, 255);
    for (const char* name : {"LabelProducentEmailLink", "LabelProducentLink"}) {
        SCOPED_TRACE(name);
        auto* link = control<QLabel>(QString::fromLatin1(name));
        EXPECT_TRUE(link->font().bold());
        EXPECT_TRUE(link->font().underline());
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(textColour(link), darkBlue);

        // The mouse is simulated by events, so the result does not depend on where the real
        // pointer is. The link has to be dark before entering and again after leaving, which shows
        // that the colour is put back.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)));
        // sendEvent returns only after the event has been handled, so the colour can be read at
        // once.
        QApplication::sendEvent(link, &enter);
        EXPECT_EQ(textColour(link), blue);

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        EXPECT_EQ(textColour(link), darkBlue);
    }
}

TEST_F(AboutWindow, ClicksOpenTheMakersAddresses) {
    // The label shows the bare host name; the scheme belongs only to the address that is opened.
    const QString web = QStringLiteral("https://") + fromUtf8(maker::kWebHost);
    struct Row {
        const char* name;
        QString url;
    };
    const Row rows[] = {
        {"LabelProducentEmailLink", QStringLiteral("mailto:") + fromUtf8(maker::kEmail)},
        {"LabelProducentLink", web},
        {"Image1", web},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The list is shared by all rows, so it is emptied before each one; otherwise the second
        // row would find the first row's address in it.
        opened.clear();
        auto* widget = control(QString::fromLatin1(row.name));
        EXPECT_EQ(widget->cursor().shape(), Qt::PointingHandCursor);
        // The right button comes first, while the list is still empty; after a left click an empty
        // list could prove nothing.
        QTest::mouseClick(widget, Qt::RightButton);
        EXPECT_TRUE(opened.empty()) << "only the left button follows a link";
        QTest::mouseClick(widget, Qt::LeftButton);
        // Exactly one address per click. The test stops here on any other count, as front() needs
        // an element.
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened.front().toString(), row.url);
    }
    opened.clear();
    QTest::mouseClick(control("LabelProducentEmail"), Qt::LeftButton);
    EXPECT_TRUE(opened.empty()) << "the caption next to the e-mail link is plain text";
}

TEST_F(AboutWindow, ZamknijHasTheFocusAndClosesTheWindow) {
    auto* zamknij = control<QAbstractButton>("BitBtnZamknij");
    EXPECT_FALSE(zamknij->icon().isNull());

    // Tab order from the window's start: the button, then the group boxes top to bottom.
    std::vector<QString> order;
    // The focus chain is a ring through all widgets of the window, including those that take no
    // focus, so the walk ends when it comes back to the window. Only the button and the group
    // boxes are kept; labels, memos and inner widgets are passed over.
    for (QWidget* widget = about.nextInFocusChain(); widget != &about; widget = widget->nextInFocusChain()) {
        const QString name = widget->objectName();
        if (name == QStringLiteral("BitBtnZamknij") || name.startsWith(QStringLiteral("GroupBox"))) {
            order.push_back(name);
        }
    }
    EXPECT_EQ(order,
              (std::vector<QString>{"BitBtnZamknij", "GroupBoxObsluga", "GroupBoxLicencja", "GroupBoxProducent"}));

    about.show();
    // focusWidget() tells which child has the focus within its window even when that window is not
    // the active one, so the check does not depend on the desktop activating it.
    EXPECT_EQ(about.focusWidget(), zamknij);

    // The spy has to be connected before the click, as it records only signals sent after that.
    QSignalSpy finished(&about, &QDialog::finished);
    QTest::mouseClick(zamknij, Qt::LeftButton);
    ASSERT_EQ(finished.size(), 1);
    // The button closes the dialog as a rejection, the same result as the Escape key gives in a
    // QDialog. The window is then hidden, not destroyed, as it is a member of the fixture.
    EXPECT_EQ(finished.front().front().toInt(), QDialog::Rejected);
    EXPECT_FALSE(about.isVisible());
}

} // namespace
