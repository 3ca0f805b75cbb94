// Text that reaches an edit box other than as a typed key — an input method's or a dead key's committed text, a
// paste, a drop, undo and redo — meets the same field rules as typing.
#include "mainwindowfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>

namespace {

using codarvine::FieldColour;
using codarvine::FieldId;

class InputPaths : public MainWindowTest {
protected:
    void reopen() {
        window.reset();
        SetUp();
    }
    // What dead keys followed by letters, or compose sequences, deliver: each character committed on its own. (A
    // longer committed string is text given whole, as a paste: see pastedtext_gui_test.cpp.)
    void commit(const char* name, const QString& committed) {
        QLineEdit* e = edit(name);
        e->setFocus();
        for (const char32_t c : committed.toUcs4()) {
            QInputMethodEvent event;
            event.setCommitString(QString::fromUcs4(&c, 1));
            QApplication::sendEvent(e, &event);
        }
    }
    // Every field's text and colour, and the save command: what the user sees of a conversion.
    QStringList shown() const {
        QStringList all;
        for (const codarvine::FieldInfo& info : codarvine::AllFields()) {
            const QString name = QString::fromLatin1(info.componentName.data(), info.componentName.size());
            all << name + QLatin1Char('=') + text(name.toLatin1().constData()) +
                       (window->model()[info.id].colour == FieldColour::Red ? QStringLiteral(" red") : QString());
        }
        all << QStringLiteral("save=%1").arg(find<QPushButton>("BitBtnZapisz")->isEnabled());
        return all;
    }
    bool red(FieldId id) const { return window->model()[id].colour == FieldColour::Red; }
    // The model and the box agree character for character.
    void expectModelMatches(const char* name, FieldId id) {
        EXPECT_EQ(QString::fromStdString(window->model().text(id)), edit(name)->text()) << name;
    }
};

TEST_F(InputPaths, CommittedTextMeetsTheKeyFilterCharacterByCharacter) {
    struct Row {
        const char* field;
        FieldId id;
        QString committed;
        QString typedEquivalent; // the same keys pressed one by one; refused keys change nothing
        QString shownInField;
    };
    const Row rows[] = {
        // EM4100: EditHex takes 10 digits; the accented letter is refused and the 10th digit recalculates.
        {"EditHex", FieldId::EditHex, QStringLiteral("é0012345678"), QStringLiteral("0012345678"),
         QStringLiteral("0012345678")},
        {"EditHex", FieldId::EditHex, QStringLiteral("aé1x"), QStringLiteral("a1x"), QStringLiteral("A1x")},
        {"Edit8H10D", FieldId::Edit8H10D, QStringLiteral("á1234567890"), QStringLiteral("1234567890"),
         QStringLiteral("1234567890")},
        {"Edit8H10D", FieldId::Edit8H10D, QStringLiteral("12ó3"), QStringLiteral("123"), QStringLiteral("123")},
        {"EditWEG24A", FieldId::EditWEG24A, QStringLiteral("123.4ę5678"), QStringLiteral("123.45678"),
         QStringLiteral("123,45678")},
        {"EditWEG24A", FieldId::EditWEG24A, QStringLiteral("1,2-3"), QStringLiteral("1,2-3"), QStringLiteral("1,23")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.field + QStringLiteral(" ") + row.committed).toStdString());
        reopen();
        type(row.field, row.typedEquivalent);
        const QStringList typed = shown();
        reopen();
        commit(row.field, row.committed);
        EXPECT_EQ(shown(), typed);
        expectModelMatches(row.field, row.id);
        if (row.shownInField.size() < edit(row.field)->maxLength()) {
            EXPECT_EQ(text(row.field), row.shownInField);
        }
    }
    // The worked example, committed after a dead key: every form as typed.
    reopen();
    commit("EditHex", QStringLiteral("é0012345678"));
    EXPECT_EQ(text("EditDane"), QStringLiteral("FF80032992A63E30"));
    EXPECT_EQ(text("Edit8H10D"), QStringLiteral("0305419896"));
}

TEST_F(InputPaths, PastedOrDroppedTextWithACharacterNoRuleReadsTurnsTheFieldRed) {
    type("EditHex", QStringLiteral("0012345678"));
    const QStringList before = shown();
    ASSERT_TRUE(find<QPushButton>("BitBtnZapisz")->isEnabled());

    // Ctrl+V of ten characters in eleven bytes: the box is full by characters, but no rule reads "á".
    QApplication::clipboard()->setText(QStringLiteral("á123456789"));
    QLineEdit* decimal = edit("Edit8H10D");
    decimal->setFocus();
    decimal->selectAll();
    QTest::keyClick(decimal, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(decimal->text(), QStringLiteral("á123456789"));
    EXPECT_TRUE(red(FieldId::Edit8H10D));
    expectModelMatches("Edit8H10D", FieldId::Edit8H10D);
    EXPECT_FALSE(find<QPushButton>("BitBtnZapisz")->isEnabled()) << "the shown results no longer belong together";
    QStringList unchanged = shown();
    for (int i = 0; i < before.size() - 1; ++i) {
        if (!before[i].startsWith(QStringLiteral("Edit8H10D="))) {
            EXPECT_EQ(unchanged[i], before[i]);
        }
    }
    // Enter does not read it either.
    QTest::keyClick(decimal, Qt::Key_Return);
    EXPECT_TRUE(red(FieldId::Edit8H10D));
    EXPECT_EQ(text("EditHex"), QStringLiteral("0012345678"));

    // A drop of text into the code field: "é" is one character, so nine characters do not fill it either.
    QLineEdit* hex = edit("EditHexR");
    hex->clear();
    QMimeData dropped;
    dropped.setText(QStringLiteral("é12345678"));
    const QPoint at = hex->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(hex, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(hex, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(hex, &drop);
    ASSERT_TRUE(drop.isAccepted());
    EXPECT_EQ(hex->text(), QStringLiteral("é12345678"));
    EXPECT_TRUE(red(FieldId::EditHexR));
    expectModelMatches("EditHexR", FieldId::EditHexR);
    EXPECT_EQ(text("EditHex"), QStringLiteral("0012345678")) << "nothing derived from an unreadable field";
    EXPECT_EQ(text("EditDane"), QStringLiteral("FF80032992A63E30"));

    // A readable paste follows the change rule as typing does: full, so recalculated.
    QApplication::clipboard()->setText(QStringLiteral("1234567890"));
    decimal->selectAll();
    QTest::keyClick(decimal, Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(red(FieldId::Edit8H10D));
    EXPECT_EQ(text("EditHex"), QStringLiteral("02499602D2"));
}

TEST_F(InputPaths, UndoAndRedoAfterARecalculationFollowTheChangeRule) {
    QLineEdit* decimal = edit("Edit8H10D");
    type("Edit8H10D", QStringLiteral("1234567890"));
    ASSERT_EQ(text("EditHex"), QStringLiteral("02499602D2"));
    ASSERT_TRUE(find<QPushButton>("BitBtnZapisz")->isEnabled());

    // The edit box undoes the whole run of typed digits at once; the change rule sees the box emptied.
    QTest::keyClick(decimal, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(decimal->text(), QString());
    expectModelMatches("Edit8H10D", FieldId::Edit8H10D);
    EXPECT_FALSE(find<QPushButton>("BitBtnZapisz")->isEnabled()) << "a hand edit marks the results stale";
    EXPECT_EQ(text("EditHex"), QStringLiteral("02499602D2"));

    // Redo fills the box again: recalculated as if the last digit were typed.
    QTest::keyClick(decimal, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(decimal->text(), QStringLiteral("1234567890"));
    expectModelMatches("Edit8H10D", FieldId::Edit8H10D);
    EXPECT_TRUE(find<QPushButton>("BitBtnZapisz")->isEnabled());

    // A source the recalculation rewrote has nothing left to undo: its text is the program's.
    edit("Edit6H8D")->clear();
    type("Edit6H8D", QStringLiteral("99999999"));
    ASSERT_EQ(text("Edit6H8D"), QStringLiteral("16777215"));
    QTest::keyClick(edit("Edit6H8D"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text("Edit6H8D"), QStringLiteral("16777215"));
    expectModelMatches("Edit6H8D", FieldId::Edit6H8D);
}

} // namespace
