// The window over its reader session: it shows the states, the hint and the tags the session tells, passes the
// library's messages on and shuts the session down when it closes; the hint keeps both of its owners' words.
#include "mainwindowfixture.h"

#include "reader/pcsctagsource.h"

#include <QGroupBox>
#include <QTimer>

namespace {

using codarvine::AccessFailure;
using codarvine::AccessProblem;
using codarvine::ReaderDisplayState;
using codarvine::ReaderGroupHint;
using codarvine::ReadTag;
using codarvine::TagSource;

// Checks the window against its reader session from both ends. Some tests emit the session's
// signals by hand and read the caption, tooltip, fields and beep count; others run the session
// over simulated devices and wait for the same results. The helpers find widgets by object name in
// the rig's window, so a test has to call open or openOnScript first. The last test puts a device
// wrapper that records refused opens under the session, so that the tooltip has to combine a link
// failure with a list of PC/SC readers.
class ReaderSessionWindowTest : public ::testing::Test, protected WindowRig {
protected:
    QString caption() const { return window->findChild<QLabel*>(QStringLiteral("LabelZorvaReaderState"))->text(); }
    QString tooltip() const { return window->findChild<QGroupBox*>(QStringLiteral("GroupBoxZorvaReader"))->toolTip(); }
    // The wait runs the event loop, so the session's timers keep firing, and it ends as soon as
    // the condition holds. The 15 seconds are only the limit after which it gives up.
    bool waitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 15000); }
};

TEST_F(ReaderSessionWindowTest, TheSessionIsTheWindowsAndItsMessagesAreShown) {
    TForm1Services services = WithoutReaders(this->services());
    services.readerOptions.deviceAccess = nullptr; // the system's choice, on a library that lacks a call
    services.readerOptions.d2xxFileName = CODARVINE_SIM_INCOMPLETE_LIBRARY;
    // An empty list stands in for the ports of the machine running the test, so its own hardware
    // cannot change the outcome.
    services.readerOptions.serialPorts = [] { return std::vector<codarvine::SerialPortEntry>{}; };
    open(std::move(services));
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->parent(), window.get());
    // findChild searches the whole tree below the window, so the timers are found by name although
    // their direct parent is the session.
    for (const char* name : {"TimerUsb", "TimerKomunikacja", "TimerWykrywanieUrzadzen"}) {
        EXPECT_EQ(window->findChild<QTimer*>(QString::fromLatin1(name))->parent(), session) << name;
    }
    // The whole list is compared, so a second message, or the same one told twice, fails as well.
    EXPECT_EQ(libraryProblems, QStringList{QStringLiteral("FT_GetComPortNumber - Invalid Handle...")});
    EXPECT_FALSE(window->D2xxLoaded());
    EXPECT_EQ(window->D2xxLoaded(), session->D2xxLoaded());
}

TEST_F(ReaderSessionWindowTest, StatesHintsAndTagsAreShown) {
    open(WithoutReaders(services()));
    ASSERT_NE(session, nullptr);
    struct Row {
        ReaderDisplayState state;
        const char* caption;
        QColor colour;
        const char* tooltip; // what a hover on the group says the state means
    };
    // The order matters twice: the loop ends on Connected, and rows[1] is used again below as the
    // Disconnected sentence.
    const Row rows[] = {
        {ReaderDisplayState::Absent, "Brak", QColor(192, 192, 192), "Nie znaleziono czytnika Zorva Reader."},
        {ReaderDisplayState::Disconnected, "Rozłączony", QColor(255, 0, 0),
         "Czytnik Zorva Reader jest podłączony, ale nie odpowiada."},
        {ReaderDisplayState::Connected, "Połączony", QColor(0, 128, 0), "Czytnik Zorva Reader odpowiada."}};
    EXPECT_TRUE(tooltip().isEmpty()) << "the form's own caption stands until the first search";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        emit session->stateShown(row.state);
        EXPECT_EQ(caption(), QString::fromUtf8(row.caption));
        EXPECT_EQ(tooltip(), QString::fromUtf8(row.tooltip));
    }

    // The reason the reader cannot be opened says why the lamp is red, in place of the state's sentence.
    const AccessFailure noPermission{AccessProblem::NoPermission, "/dev/ttyUSB0", ""};
    // The loop left the window on Connected, so it is put back to Disconnected before the failure
    // arrives.
    emit session->stateShown(ReaderDisplayState::Disconnected);
    emit session->failureChanged(noPermission);
    emit session->hintChanged(ReaderGroupHint(noPermission, {}));
    EXPECT_TRUE(tooltip().startsWith(QStringLiteral("Nie można otworzyć /dev/ttyUSB0: brak uprawnień.")))
        << tooltip().toStdString();
    // Besides the cause, the text has to name what the user can act on: the rules file and the
    // dialout group.
    EXPECT_TRUE(tooltip().contains(QStringLiteral("packaging/70-zorva-reader.rules")));
    EXPECT_TRUE(tooltip().contains(QStringLiteral("dialout")));
    // A default AccessFailure means that nothing is wrong. No state is emitted after it, so the
    // window has to bring back the Disconnected sentence from the state it was last told.
    emit session->failureChanged(AccessFailure{});
    emit session->hintChanged(QString());
    EXPECT_EQ(tooltip(), QString::fromUtf8(rows[1].tooltip));

    // The four bytes appear in the order given, two hex digits each: 04 A1 B2 C3 becomes 04A1B2C3.
    emit session->tagRead(ReadTag{TagSource::ZorvaReader, QStringLiteral("Zorva Reader"), 2, {0x04, 0xA1, 0xB2, 0xC3}});
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("EditHex"))->text(), QStringLiteral("04A1B2C3"));
    EXPECT_EQ(beeps, 1);
    // A chip no standard lists: nothing shown, no beep.
    emit session->tagRead(ReadTag{TagSource::Pcsc, QStringLiteral("Virtual PCD 00 00"), 29, {}});
    EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("EditHex"))->text(), QStringLiteral("04A1B2C3"));
    EXPECT_EQ(beeps, 1);
}

TEST_F(ReaderSessionWindowTest, ClosingTheWindowShutsTheSessionDown) {
    openOnScript("reader \"Zorva Reader\"\ntag 2 04A1B2C3 at 0\n");
    // The beep shows that a tag has been read, so by now the session must have opened the reader.
    ASSERT_TRUE(waitFor([&] { return beeps == 1; }));
    ASSERT_NE(simulated, nullptr);
    // Stops the test here if the list is empty, because element 0 is read next.
    ASSERT_EQ(simulated->listedDevices().size(), 1u);
    // A handle of 0 marks a device that is not open.
    EXPECT_NE(simulated->listedDevices()[0].handle, 0u) << "the reader is open while the window is";
    // The simulated devices and the session are both read after this call, so closing has to stop
    // the work without destroying either of them.
    window->close();
    EXPECT_EQ(simulated->listedDevices()[0].handle, 0u) << "closed with the window";
    // Covers timers at any depth below the session; one left running would go on firing after the
    // reader was closed.
    for (const QTimer* timer : session->findChildren<QTimer*>()) {
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString();
    }
}

// The simulated reader, with the D2XX library's word for an open it refuses: the open fails as when another
// driver holds the reader.
class RefusedOpens final : public codarvine::DeviceAccess {
public:
    // Takes ownership of the simulated devices; the calls below are passed on to them.
    explicit RefusedOpens(std::unique_ptr<codarvine::sim::SimulatedDevices> devices) : m_devices(std::move(devices)) {}

    std::optional<std::uint32_t> countDevices() override { return m_devices->countDevices(); }
    std::optional<std::vector<codarvine::DeviceListEntry>> listDevices(std::uint32_t count) override {
        return m_devices->listDevices(count);
    }
    // The simulated device decides whether the open succeeds; this only records the outcome. A
    // handle of 0 stores NotOpened with the description asked for, and any other handle clears the
    // earlier failure, so a later successful open ends the error.
    Handle openByDescription(const std::string& description) override {
        const Handle handle = m_devices->openByDescription(description);
        m_failure = handle != 0 ? AccessFailure{}
                                : AccessFailure{AccessProblem::NotOpened, description, "FT_DEVICE_NOT_OPENED"};
        return handle;
    }
    void close(Handle handle) override { m_devices->close(handle); }
    void configure(Handle handle) override { m_devices->configure(handle); }
    bool queueStatus(Handle handle) override { return m_devices->queueStatus(handle); }
    void purge(Handle handle, std::uint32_t mask) override { m_devices->purge(handle, mask); }
    void write(Handle handle, const std::vector<std::uint8_t>& bytes) override { m_devices->write(handle, bytes); }
    std::vector<std::uint8_t> read(Handle handle) override { return m_devices->read(handle); }
    // Tells the outcome of the latest open only; reads, writes and closes leave it as it was.
    AccessFailure lastFailure() const override { return m_failure; }

private:
    std::unique_ptr<codarvine::sim::SimulatedDevices> m_devices;
    AccessFailure m_failure;
};

// The hint has two owners: the Zorva Reader's failure and the PC/SC readers present. While both apply it shows
// both, and once the Zorva Reader answers the PC/SC readers are still listed.
TEST_F(ReaderSessionWindowTest, HintAfterALinkFailureAndRecoveryStillListsThePcscReaders) {
    std::string error;
    const std::optional<codarvine::sim::SimScript> script =
        codarvine::sim::ParseSimScript("reader \"Zorva Reader\"\nfault failopen open 1 count 2\n", &error);
    // The script is dereferenced below, so a parse error has to end the test here.
    ASSERT_TRUE(script) << error;
    codarvine::PcscTagSource* pcsc = nullptr;
    TForm1Services services = this->services();
    // Script and pcsc are locals captured by reference, so these factories may be called only
    // while the test body runs. Simulated time comes from the rig's clock.
    services.readerOptions.deviceAccess = [&]() -> std::unique_ptr<codarvine::DeviceAccess> {
        return std::make_unique<RefusedOpens>(
            std::make_unique<codarvine::sim::SimulatedDevices>(*script, [this] { return clock.elapsed(); }));
    };
    // The session gets the ownership; the raw pointer is kept only to emit the source's signal and
    // is valid as long as the session keeps the source.
    services.readerOptions.pcscSource = [&pcsc] {
        auto source = std::make_unique<codarvine::PcscTagSource>();
        pcsc = source.get();
        return source;
    };
    services.readerOptions.monitorDevices = false;
    open(std::move(services));
    // Still null if opening the window never asked for the PC/SC source.
    ASSERT_NE(pcsc, nullptr);

    const QString readers = QStringLiteral("Czytniki PC/SC:\nACS ACR122U 00 00\nVirtual PCD 00 01");
    emit pcsc->readersChanged({QStringLiteral("ACS ACR122U 00 00"), QStringLiteral("Virtual PCD 00 01")});
    // Only the end is compared, which leaves open what the Zorva Reader's part says at this
    // moment.
    EXPECT_TRUE(tooltip().endsWith(readers)) << tooltip().toStdString();

    // Built from the same problem, description and status word that RefusedOpens records, so the
    // session has to pass all three through unchanged.
    const QString failure = QString::fromStdString(codarvine::FailureText(
        AccessFailure{AccessProblem::NotOpened, codarvine::ReaderLink::kReaderDescription, "FT_DEVICE_NOT_OPENED"}));
    ASSERT_TRUE(waitFor([&] { return tooltip().startsWith(failure); })) << "the open was refused";
    // The exact layout is the failure first, then one blank line, then the PC/SC heading with one
    // reader per line.
    EXPECT_EQ(tooltip().toStdString(), (failure + QStringLiteral("\n\n") + readers).toStdString());

    const QString answering = QStringLiteral("Czytnik Zorva Reader odpowiada.");
    ASSERT_TRUE(waitFor([&] { return caption() == QStringLiteral("Połączony"); })) << caption().toStdString();
    EXPECT_EQ(tooltip().toStdString(), (answering + QStringLiteral("\n\n") + readers).toStdString())
        << "the reader answers: the failure goes, the PC/SC readers stay";

    // With no PC/SC readers left, the heading and the blank line have to go too, leaving just the
    // state's sentence.
    emit pcsc->readersChanged({});
    EXPECT_EQ(tooltip(), answering);
}

} // namespace
