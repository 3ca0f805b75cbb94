// What the windows look like and how they answer beyond their fields: the open standard list, controls inside
// their group boxes, where the windows open, Qt's own texts in Polish, the logo click and Enter on buttons.
#include "mainwindowfixture.h"

#include "gui/unitpomoc1.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>

namespace {

// A window centred on `area` as far as it fits: a window taller than the area starts at its top.
void ExpectCentred(const QRect& frame, const QRect& area) {
    // One pixel of tolerance covers the rounding of QRect::center: in a 1920 pixel wide area
    // centred at 959, an 801 pixel frame may start at 559 or 560, with its centre at 959 or 960.
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1) << "frame left " << frame.left();
    if (frame.height() <= area.height()) {
        EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1) << "frame top " << frame.top();
    } else {
        EXPECT_EQ(frame.top(), area.top());
    }
}

TEST_F(MainWindowTest, OpenStandardListShowsTwentyRowsAndScrolls) {
    auto* combo = find<QComboBox>("ComboBoxStandard");
    ASSERT_EQ(combo->count(), 43);
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    // The popup's sizes are measured below, so the test waits until it is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const int row = list->sizeHintForRow(0);
    ASSERT_GT(row, 0);
    // The division drops a remainder smaller than one row: with 18 pixel rows, a viewport of 360
    // to 377 pixels counts as 20.
    EXPECT_EQ(list->viewport()->height() / row, 20) << "viewport " << list->viewport()->height() << " px";
    // The upper bound catches a popup that leaves empty space below its rows, which the viewport
    // check alone would not see in the outer window.
    EXPECT_LT(list->window()->height(),
              21 * row + 2 * list->window()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8);
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "the other 23 entries are reached by scrolling";
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    combo->hidePopup();
}

TEST_F(MainWindowTest, ControlsLieInsideTheirGroupBoxesContents) {
    ExpectControlsInsideGroupBoxes(window.get());
    // Declared after the window it has as parent and destroyed at the end of the test, so it
    // leaves the parent's children before the parent goes.
    TFormPomoc about(window.get());
    about.show();
    ExpectControlsInsideGroupBoxes(&about);
}

TEST_F(MainWindowTest, WindowOpensCentredOnTheScreenAndTheAboutWindowOverIt) {
    const QRect screen = window->screen()->availableGeometry();
    ExpectCentred(window->frameGeometry(), screen);

    TFormPomoc about(window.get());
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    const QRect frame = about.frameGeometry();
    EXPECT_LE(std::abs(frame.center().x() - window->frameGeometry().center().x()), 1);
    // A frame taller than the screen cannot lie inside it, so containment is asked only of one
    // that fits.
    if (frame.height() <= screen.height()) {
        EXPECT_TRUE(screen.contains(frame)) << "kept on the screen";
    }
    // Keeping the about window on the screen can shift it away from the main window's middle.
    // Vertical centring is therefore checked only when at least 40 pixels of height are left: on a
    // 1040 pixel screen, for a window up to 1000.
    if (window->frameGeometry().height() <= screen.height() - 40) {
        EXPECT_LE(std::abs(frame.center().y() - window->frameGeometry().center().y()), 1);
    }
}

TEST_F(MainWindowTest, QtsOwnDialogsSpeakPolish) {
    QFileDialog files(window.get());
    // A native dialog would bring the system's own buttons and texts; Qt's widgets are needed to
    // find the button box and read its translation.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    auto* buttons = files.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    // The ampersand marks the Alt letter and is removed, so that the check depends on the word
    // alone.
    EXPECT_EQ(buttons->button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')), QStringLiteral("Zachowaj"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Anuluj"));
    QMessageBox box(QMessageBox::Information, QStringLiteral("Zapis do pliku"), QString(),
                    QMessageBox::Ok | QMessageBox::Close, window.get());
    EXPECT_EQ(box.button(QMessageBox::Close)->text().remove(QLatin1Char('&')), QStringLiteral("Zamknij"));
}

TEST_F(MainWindowTest, LogoOpensTheSiteOnlyWhenReleasedOverIt) {
    auto* logo = find<QLabel>("ImageLogo");
    QTest::mousePress(logo, Qt::LeftButton, {}, logo->rect().center());
    // The release goes to the logo itself, as Qt delivers it to the widget that took the press,
    // but its position lies outside. It must also end that press, or the next release would count
    // as a click.
    QTest::mouseRelease(logo, Qt::LeftButton, {}, logo->rect().bottomRight() + QPoint(40, 40));
    EXPECT_TRUE(openedUrls.isEmpty()) << "released away from the logo";
    QTest::mouseRelease(logo, Qt::LeftButton, {}, logo->rect().center());
    EXPECT_TRUE(openedUrls.isEmpty()) << "a release without a press on the logo";
    QTest::mousePress(logo, Qt::LeftButton, {}, logo->rect().center());
    // Press and release need not hit the same point; both only have to lie on the logo.
    QTest::mouseRelease(logo, Qt::LeftButton, {}, logo->rect().topLeft() + QPoint(1, 1));
    EXPECT_EQ(openedUrls.size(), 1);
}

TEST_F(MainWindowTest, EnterOnAFocusedButtonPressesIt) {
    type("EditHex", QStringLiteral("0012345678"));
    auto* zapisz = find<QPushButton>("BitBtnZapisz");
    ASSERT_TRUE(zapisz->isEnabled());
    zapisz->setFocus();
    QTest::keyClick(zapisz, Qt::Key_Return);
    // The proposed name joins the standard, without its parentheses, and the frame from EditDane.
    // The fake dialog has no answer set, so it returns no file.
    EXPECT_EQ(dialogs->proposed, QStringLiteral("Unique 125 kHz EM4100 FF80032992A63E30")) << "the save dialog opened";

    TFormPomoc about(window.get());
    about.show();
    // Counting the signal shows that one Enter closes the dialog once, not once through the button
    // and again through the dialog's own key handling.
    QSignalSpy finished(&about, &QDialog::finished);
    auto* aboutZamknij = about.findChild<QPushButton*>(QStringLiteral("BitBtnZamknij"));
    aboutZamknij->setFocus();
    // Key_Enter with the keypad modifier is the keypad's key, while Key_Return is the one on the
    // main block; both must press a button.
    QTest::keyClick(aboutZamknij, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(finished.size(), 1);

    // Comes last because it closes the main window.
    auto* zamknij = find<QPushButton>("BitBtnZamknij");
    zamknij->setFocus();
    QTest::keyClick(zamknij, Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
}

} // namespace

// The line edits' panels are drawn from pictures made once: every field of the window, in each colour and state it
// takes, must look exactly as Fusion draws it each time.
TEST_F(MainWindowTest, LineEditsLookTheSameWithTheirPanelsDrawnFromPictures) {
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0) {
        GTEST_SKIP() << "the pictures are used under Fusion only";
    }
    QLineEdit* hex = edit("EditHex");
    // If the fields used the application's style already, the comparisons below would set Fusion
    // against itself and prove nothing.
    ASSERT_NE(hex->style(), QApplication::style()) << "the window's fields draw through the picture cache";
    const auto grabFields = [&] {
        std::vector<QImage> images;
        for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
            images.push_back(field->grab().toImage());
        }
        return images;
    };
    // Lends every field the application's style, grabs it and gives the old style back. Without
    // the return, later states would no longer test the pictures. The kept styles are matched by
    // position, which relies on findChildren giving the same order while no field is added or
    // removed.
    const auto drawnByFusion = [&] {
        std::vector<QStyle*> kept;
        for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
            kept.push_back(field->style());
            field->setStyle(QApplication::style());
        }
        std::vector<QImage> images = grabFields();
        std::size_t i = 0;
        for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
            field->setStyle(kept[i++]);
        }
        return images;
    };
    const auto expectSame = [&](const char* state) {
        SCOPED_TRACE(state);
        const std::vector<QImage> cached = grabFields();
        const std::vector<QImage> cachedAgain = grabFields(); // the second time from the pictures alone
        const std::vector<QImage> direct = drawnByFusion();
        // Stops before the loop could index past the shorter list; an ASSERT in a lambda ends only
        // the lambda, not the test.
        ASSERT_EQ(cached.size(), direct.size());
        for (std::size_t i = 0; i < cached.size(); ++i) {
            EXPECT_EQ(cached[i], direct[i]) << "field " << i;
            EXPECT_EQ(cachedAgain[i], direct[i]) << "field " << i;
        }
    };
    expectSame("designed");
    QTest::keyClicks(hex, "0012345678"); // fills every field
    expectSame("filled");
    // Eight hex digits reach at most 4294967295, so ten nines cannot be a code of this field.
    QTest::keyClicks(edit("Edit8H10D"), "99999999999"); // a number too large: the field turns red
    expectSame("a red field");
    action("ActionWlaczKlaw")->trigger(); // keyboard mode: the chosen field is highlighted
    QTest::mouseClick(edit("Edit8H10DR"), Qt::LeftButton);
    expectSame("keyboard mode, one field highlighted, one focused");
    // Disabling the window disables its fields as well, so they are drawn with the disabled
    // colours; no typing or clicking can follow.
    window->setEnabled(false);
    expectSame("disabled");
}
