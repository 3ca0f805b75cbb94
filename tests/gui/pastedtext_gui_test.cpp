// Numbers an installer pastes, drops or has an input method commit into the window's fields: read as meant, or shown
// whole in red with the reason, never cut into another card's number; and the fields a hand edit leaves behind look
// stale until the next recalculation.
#include "mainwindowfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace {

using codarvine::FieldId;

const QColor kRed(255, 0, 0);
const QString kStale = QStringLiteral("Nieaktualne: należy do poprzedniego kodu");

enum class Way { CtrlV, ShiftInsert, ContextMenu, Drop, InputMethod };

const char* NameOf(Way way) {
    switch (way) {
    case Way::CtrlV:
        return "Ctrl+V";
    case Way::ShiftInsert:
        return "Shift+Insert";
    case Way::ContextMenu:
        return "the context menu's Paste";
    case Way::Drop:
        return "a drop";
    case Way::InputMethod:
        return "an input method's string";
    }
    return "";
}

class PastedText : public MainWindowTest {
protected:
    void reopen() {
        window.reset();
        SetUp();
    }
    // The window as an installer finds it: the previous card's numbers in every field.
    void showPreviousCard() {
        type("EditHex", QStringLiteral("0012345678"));
        ASSERT_EQ(text("Edit8H10D"), QStringLiteral("0305419896"));
    }
    // Gives `given` to the field over its whole text, the way the user does it.
    void give(const char* name, const QString& given, Way way) {
        QLineEdit* e = edit(name);
        e->setFocus();
        e->selectAll();
        switch (way) {
        case Way::CtrlV:
            QApplication::clipboard()->setText(given);
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
            break;
        case Way::ShiftInsert:
            QApplication::clipboard()->setText(given);
            QTest::keyClick(e, Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case Way::ContextMenu: {
            QApplication::clipboard()->setText(given);
            const QPoint at = e->rect().center();
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, e->mapToGlobal(at));
            QApplication::sendEvent(e, &event);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"));
            ASSERT_NE(paste, nullptr);
            ASSERT_TRUE(paste->isEnabled());
            paste->trigger();
            menu->close();
            break;
        }
        case Way::Drop: {
            e->clear(); // a drop inserts where it lands, replacing nothing
            QMimeData dropped;
            dropped.setText(given);
            const QPoint at = e->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(e, &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(e, &move);
            QDropEvent drop(QPointF(at), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(e, &drop);
            ASSERT_TRUE(drop.isAccepted());
            break;
        }
        case Way::InputMethod: {
            QInputMethodEvent event;
            event.setCommitString(given);
            QApplication::sendEvent(e, &event);
            break;
        }
        }
    }
    bool red(const char* name) const { return edit(name)->palette().color(QPalette::Base) == kRed; }
    // Greyed as a disabled field, yet enabled: its text can still be selected and copied.
    bool looksStale(const char* name) const {
        QWidget* w = find<QWidget>(name);
        const QPalette::ColorRole role = qobject_cast<QLabel*>(w) ? QPalette::WindowText : QPalette::Text;
        const QColor greyed = QApplication::palette(w).color(QPalette::Disabled, role);
        return w->isEnabled() && w->palette().color(QPalette::Active, role) == greyed &&
               w->palette().color(QPalette::Inactive, role) == greyed && w->toolTip() == kStale;
    }
    bool saveEnabled() const { return find<QPushButton>("BitBtnZapisz")->isEnabled(); }
};

TEST_F(PastedText, EachPasteGivesTheNumberMeantOrSaysWhyNot) {
    struct Row {
        const char* field;
        QString pasted;
        QString shown;
        QString toolTipHas; // empty: the field was read
        const char* witness;
        QString witnessShows; // another field: the new card's number, or the previous card's left greyed
    };
    const QString previous8H10D = QStringLiteral("0305419896");
    const Row rows[] = {
        {"EditHex", QStringLiteral("0x0012345678"), QStringLiteral("0012345678"), {}, "Edit8H10D", previous8H10D},
        {"EditHex",
         QStringLiteral("00 1A 2B 3C 4D"),
         QStringLiteral("001A2B3C4D"),
         {},
         "Edit8H10D",
         QStringLiteral("0439041101")},
        {"EditHex",
         QStringLiteral("0X00:1A:2B:3C:4D"),
         QStringLiteral("001A2B3C4D"),
         {},
         "Edit8H10D",
         QStringLiteral("0439041101")},
        {"EditHex",
         QStringLiteral("00-1a-2b-3c-4d"),
         QStringLiteral("001A2B3C4D"),
         {},
         "Edit8H10D",
         QStringLiteral("0439041101")},
        {"EditHex",
         QStringLiteral("\t001A2B3C4D\t\r\n"),
         QStringLiteral("001A2B3C4D"),
         {},
         "Edit8H10D",
         QStringLiteral("0439041101")},
        {"EditWEG24A",
         QStringLiteral(" 123,45678 "),
         QStringLiteral("123,45678"),
         {},
         "EditHex",
         QStringLiteral("02007BB26E")},
        {"EditHex", QStringLiteral("0x001A2B3C4D5E"), QStringLiteral("001A2B3C4D5E"),
         QStringLiteral("o 2 znaki za długi"), "Edit8H10D", previous8H10D},
        {"Edit8H10D", QStringLiteral("04390411012"), QStringLiteral("04390411012"), QStringLiteral("o 1 znak za długi"),
         "EditHex", QStringLiteral("0012345678")},
        {"EditHex", QStringLiteral("0012345G78"), QStringLiteral("0012345G78"), QStringLiteral("znak \"G\""),
         "Edit8H10D", previous8H10D},
        {"EditHex", QStringLiteral("00 1A2B 3C"), QStringLiteral("00 1A2B 3C"), QStringLiteral("znak \" \""),
         "Edit8H10D", previous8H10D},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(
            (QString::fromLatin1(row.field) + QStringLiteral(" \"") + row.pasted + QLatin1Char('"')).toStdString());
        reopen();
        showPreviousCard();
        give(row.field, row.pasted, Way::CtrlV);
        EXPECT_EQ(text(row.field), row.shown);
        EXPECT_EQ(text(row.witness), row.witnessShows);
        if (row.toolTipHas.isEmpty()) {
            EXPECT_FALSE(red(row.field));
            EXPECT_FALSE(looksStale(row.witness));
            EXPECT_TRUE(saveEnabled());
        } else {
            EXPECT_TRUE(red(row.field));
            EXPECT_TRUE(edit(row.field)->toolTip().contains(row.toolTipHas))
                << edit(row.field)->toolTip().toStdString();
            EXPECT_TRUE(looksStale(row.witness));
            EXPECT_FALSE(saveEnabled());
        }
    }
}

TEST_F(PastedText, EveryWayOfGivingTextWholeReadsItAlike) {
    struct Given {
        QString text;
        QString shown;
        bool red;
    };
    const Given values[] = {
        {QStringLiteral(" 00:1A:2B:3C:4D\n"), QStringLiteral("001A2B3C4D"), false},
        {QStringLiteral("0x00 1A 2B 3C 4D 5E"), QStringLiteral("001A2B3C4D5E"), true},
    };
    for (const Way way : {Way::CtrlV, Way::ShiftInsert, Way::ContextMenu, Way::Drop, Way::InputMethod}) {
        for (const Given& given : values) {
            SCOPED_TRACE(std::string(NameOf(way)) + " of \"" + given.text.toStdString() + "\"");
            reopen();
            showPreviousCard();
            give("EditHexR", given.text, way);
            EXPECT_EQ(text("EditHexR"), given.shown);
            EXPECT_EQ(QString::fromStdString(window->model().text(FieldId::EditHexR)), given.shown);
            EXPECT_EQ(red("EditHexR"), given.red);
            EXPECT_EQ(looksStale("Edit8H10D"), given.red);
            EXPECT_EQ(text("EditHex"), given.red ? QStringLiteral("0012345678") : QStringLiteral("4D3C2B1A00"));
        }
    }
}

// The field holds a text longer than itself only while the user shortens it: no more can be typed into it, and once
// it fits it takes the field's own length again.
TEST_F(PastedText, AnOverlongPasteCanBeShortenedButNotTypedOnto) {
    showPreviousCard();
    give("EditHex", QStringLiteral("001A2B3C4D5E"), Way::CtrlV);
    QLineEdit* hex = edit("EditHex");
    ASSERT_EQ(hex->text(), QStringLiteral("001A2B3C4D5E"));
    hex->setCursorPosition(12);
    QTest::keyClicks(hex, QStringLiteral("7"));
    EXPECT_EQ(hex->text(), QStringLiteral("001A2B3C4D5E"));
    hex->setCursorPosition(1);
    QTest::keyClick(hex, Qt::Key_Delete);
    EXPECT_EQ(hex->text(), QStringLiteral("01A2B3C4D5E"));
    EXPECT_TRUE(hex->toolTip().contains(QStringLiteral("o 1 znak za długi"))) << hex->toolTip().toStdString();
    EXPECT_EQ(hex->cursorPosition(), 1) << "the caret stays where the user works";
    QTest::keyClick(hex, Qt::Key_Delete);
    EXPECT_EQ(hex->text(), QStringLiteral("0A2B3C4D5E")) << "full again: read";
    EXPECT_FALSE(red("EditHex"));
    EXPECT_EQ(hex->maxLength(), 10);
    EXPECT_EQ(text("Edit8H10D"), QStringLiteral("0725372254"));
    EXPECT_FALSE(looksStale("Edit8H10D"));
}

TEST_F(PastedText, StaleFieldsLookStaleUntilEveryFieldIsWrittenAgain) {
    showPreviousCard();
    const QStringList names = {QStringLiteral("EditDane"), QStringLiteral("EditHexR"), QStringLiteral("Edit8H10D"),
                               QStringLiteral("Panel8H8D"), QStringLiteral("EditWEG24A")};
    QLineEdit* hex = edit("EditHex");
    const QString before8H10D = text("Edit8H10D");
    QTest::keyClick(hex, Qt::Key_Backspace); // the hand edit leaves the code incomplete
    for (const QString& name : names) {
        EXPECT_TRUE(looksStale(name.toLatin1().constData())) << name.toStdString();
    }
    EXPECT_FALSE(looksStale("EditHex")) << "the field being edited holds the user's own text";
    EXPECT_FALSE(saveEnabled());
    // Still the previous card's number, and still to be selected and copied.
    QLineEdit* decimal = edit("Edit8H10D");
    EXPECT_EQ(decimal->text(), before8H10D);
    decimal->setFocus();
    decimal->selectAll();
    QTest::keyClick(decimal, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), before8H10D);

    // Completing the code writes every field: current again, with the hints they had.
    type("EditHex", QStringLiteral("9"));
    for (const QString& name : names) {
        EXPECT_FALSE(looksStale(name.toLatin1().constData())) << name.toStdString();
        QWidget* w = find<QWidget>(name.toLatin1().constData());
        EXPECT_EQ(
            w->palette().color(QPalette::Active, qobject_cast<QLabel*>(w) ? QPalette::WindowText : QPalette::Text),
            QApplication::palette(w).color(QPalette::Active,
                                           qobject_cast<QLabel*>(w) ? QPalette::WindowText : QPalette::Text));
    }
    EXPECT_TRUE(saveEnabled());

    // So does a standard chosen while they are stale.
    QTest::keyClick(hex, Qt::Key_Backspace);
    ASSERT_TRUE(looksStale("Edit8H10D"));
    chooseStandard(2);
    EXPECT_FALSE(looksStale("Edit8H10D"));
}

#if defined(Q_OS_LINUX)
// A paste through the X server's own clipboard and primary selection, as another program (xclip) offers them; run
// under an Xvfb of its own by the gui_paste_x11 test.
class PastedTextUnderX : public PastedText {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "needs the xcb platform on an X server of its own: the gui_paste_x11 test runs it";
        }
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
            GTEST_SKIP() << "xclip is needed to offer the clipboard from another program";
        }
        PastedText::SetUp();
    }
    void TearDown() override {
        for (QProcess* offer : {&m_clipboard, &m_selection}) {
            offer->kill();
            offer->waitForFinished(5000);
        }
    }
    // Offers `text` as the owner of the X selection (clipboard or primary) until the test ends.
    void offer(QProcess& process, const char* selection, const QString& text, QClipboard::Mode mode) {
        process.start(QStringLiteral("xclip"),
                      {QStringLiteral("-quiet"), QStringLiteral("-selection"), QString::fromLatin1(selection)});
        ASSERT_TRUE(process.waitForStarted(5000));
        process.write(text.toUtf8());
        process.closeWriteChannel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::clipboard()->text(mode) == text; }, 10000))
            << "xclip did not take the selection";
    }
    QProcess m_clipboard;
    QProcess m_selection;
};

// Lightness of the darkest pixel the widget shows: its text's, unless the text is greyed.
int DarkestLightness(QWidget* w) {
    const QImage shot = w->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            darkest = std::min(darkest, QColor(shot.pixel(x, y)).lightness());
        }
    }
    return darkest;
}

// The share of the widget's pixels in the red that marks a field that cannot be read.
double RedShare(QWidget* w) {
    const QImage shot = w->grab().toImage();
    int red = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            red += QColor(shot.pixel(x, y)) == kRed ? 1 : 0;
        }
    }
    return static_cast<double>(red) / (shot.width() * shot.height());
}

TEST_F(PastedTextUnderX, TheClipboardAndSelectionOfAnotherProgramAreReadAsMeant) {
    showPreviousCard();
    QLineEdit* decimal = edit("Edit8H10D");
    const int currentText = DarkestLightness(decimal);

    // Ctrl+V of a code copied in another program: shown whole, red, with the reason; the rest greyed.
    offer(m_clipboard, "clipboard", QStringLiteral("0x001A2B3C4D5E"), QClipboard::Clipboard);
    QLineEdit* hex = edit("EditHex");
    hex->setFocus();
    hex->selectAll();
    QTest::keyClick(hex, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(hex->text(), QStringLiteral("001A2B3C4D5E"));
    EXPECT_TRUE(hex->toolTip().contains(QStringLiteral("o 2 znaki za długi"))) << hex->toolTip().toStdString();
    EXPECT_GT(RedShare(hex), 0.5);
    EXPECT_EQ(decimal->text(), QStringLiteral("0305419896"));
    EXPECT_TRUE(looksStale("Edit8H10D"));
    EXPECT_GT(DarkestLightness(decimal), currentText + 60) << "the previous card's number is shown greyed";

    // A middle click pastes the primary selection the same way: here bytes with colons, a line end after them.
    offer(m_selection, "primary", QStringLiteral(" 4D:3C:2B:1A:00\n"), QClipboard::Selection);
    QLineEdit* reversed = edit("EditHexR");
    reversed->clear();
    QTest::mouseClick(reversed, Qt::MiddleButton, Qt::NoModifier, reversed->rect().center());
    EXPECT_EQ(reversed->text(), QStringLiteral("4D3C2B1A00"));
    EXPECT_EQ(hex->text(), QStringLiteral("001A2B3C4D"));
    EXPECT_EQ(decimal->text(), QStringLiteral("0439041101"));
    EXPECT_FALSE(looksStale("Edit8H10D"));
    EXPECT_LT(DarkestLightness(decimal), currentText + 60);
    EXPECT_EQ(RedShare(hex), 0.0);
}
#endif

} // namespace
