// The reader group's hint as a user meets it: the real pointer of an X server rests on the group and the tooltip
// appears, in every state, saying what the lamp means and why a red "Rozłączony" is red. Run under an Xvfb of its
// own on the xcb platform by the gui_hover_x11 test; xdotool moves the pointer.
#include "mainwindowfixture.h"

#include <QGroupBox>
#include <QProcess>
#include <QStandardPaths>
#include <QToolTip>

namespace {

using codarvine::AccessFailure;
using codarvine::AccessProblem;
using codarvine::ReaderDisplayState;
using codarvine::ReaderGroupHint;

class ReaderGroupHoverUnderX : public ::testing::Test, protected WindowRig {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
            GTEST_SKIP() << "needs the xcb platform on an X server of its own: the gui_hover_x11 test runs it";
        }
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
            GTEST_SKIP() << "xdotool is needed to move the pointer";
        }
    }
    // Moves the X server's pointer, as the user's mouse does.
    static bool movePointer(QPoint global) {
        return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(global.x()),
                                                             QString::number(global.y())}) == 0;
    }
    // Rests the pointer on the group until its tooltip shows; the text shown then, empty when none appeared.
    QString hover() {
        QGroupBox* group = window->findChild<QGroupBox*>(QStringLiteral("GroupBoxZorvaReader"));
        EXPECT_TRUE(movePointer(window->mapToGlobal(QPoint(2, window->height() - 2))));
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000)) << "the earlier tooltip went away";
        EXPECT_TRUE(movePointer(group->mapToGlobal(group->rect().center())));
        const bool shown = QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000);
        return shown ? QToolTip::text() : QString();
    }
};

TEST_F(ReaderGroupHoverUnderX, EveryStateShowsItsMeaningUnderThePointer) {
    open(WithoutReaders(services()));
    ASSERT_NE(session, nullptr);
    // Tooltips show in the active window only; without a window manager the test makes it active itself.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    struct Row {
        ReaderDisplayState state;
        const char* tooltip;
    };
    const Row rows[] = {
        {ReaderDisplayState::Absent, "Nie znaleziono czytnika Zorva Reader."},
        {ReaderDisplayState::Disconnected, "Czytnik Zorva Reader jest podłączony, ale nie odpowiada."},
        {ReaderDisplayState::Connected, "Czytnik Zorva Reader odpowiada."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tooltip);
        emit session->stateShown(row.state);
        EXPECT_EQ(hover(), QString::fromUtf8(row.tooltip));
    }

    // Red because the port cannot be opened: the hover says so, and what to do.
    const AccessFailure noPermission{AccessProblem::NoPermission, "/dev/ttyUSB0", ""};
    emit session->stateShown(ReaderDisplayState::Disconnected);
    emit session->failureChanged(noPermission);
    emit session->hintChanged(ReaderGroupHint(noPermission, {}));
    const QString shown = hover();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Nie można otworzyć /dev/ttyUSB0: brak uprawnień.")))
        << shown.toStdString();
}

} // namespace
