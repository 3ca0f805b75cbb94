// The window end to end with a card on a PC/SC reader of a real pcscd: the same intake as the Zorva Reader's
// (standard, fields, one beep, keyboard mode typing the chosen field once) and the readers in the group's hint.
#include "pcscdaemontest.h"
#include "virtualcard.h"
#include "windowrig.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using codarvine::KeyEvent;
using codarvine::test::PcscDaemon;
using codarvine::test::WaitFor;
using codarvine::test::WithPcscDaemon;
using codarvine::vcard::StorageCardAtr;
using codarvine::vcard::UidAnswer;
using codarvine::vcard::VirtualCard;

// The digits typed by key events for digit keys (the fields chosen here hold digits only).
QString TypedDigits(const std::vector<KeyEvent>& events) {
    QString text;
    for (const KeyEvent& e : events) {
        if (e.down && e.key >= '0' && e.key <= '9') {
            text += QChar(e.key);
        }
    }
    return text;
}

class PcscWindowTest : public WithPcscDaemon, protected WindowRig {
protected:
    void setUpWithDaemon() override {
        TForm1Services services = this->services(); // the PC/SC readers of the daemon
        services.readerOptions.deviceAccess = [] {
            return std::unique_ptr<codarvine::DeviceAccess>();
        }; // no Zorva Reader
        open(std::move(services));
    }
    void TearDown() override { window.reset(); } // before its daemon goes

    template <typename T> T* find(const char* name) const { return window->findChild<T*>(QString::fromLatin1(name)); }
    QString text(const char* name) const { return find<QLineEdit>(name)->text(); }
};

TEST_F(PcscWindowTest, ACardOnAPcscReaderFillsTheFieldsBeepsAndIsTypedOnce) {
    auto* group = find<QGroupBox>("GroupBoxZorvaReader");
    ASSERT_TRUE(WaitFor([&] { return !group->toolTip().isEmpty(); }));
    EXPECT_EQ(group->toolTip(), QStringLiteral("Czytniki PC/SC:\n") + PcscDaemon::readerName(0) + QStringLiteral("\n") +
                                    PcscDaemon::readerName(1));
    EXPECT_EQ(find<QLabel>("LabelZorvaReaderState")->text(), QString::fromUtf8("Rozłączony")); // the Zorva's look stays

    find<QAction>("MenuItemKlawiaturaWlacz")->trigger();
    QTest::mouseClick(find<QWidget>("Edit8H10D"), Qt::LeftButton);

    VirtualCard first(daemon.port(0), {StorageCardAtr(0x0001), UidAnswer({0x04, 0xA1, 0xB2, 0xC3})});
    ASSERT_TRUE(first.present());
    ASSERT_TRUE(WaitFor([&] { return beeps == 1; }));
    EXPECT_EQ(find<QComboBox>("ComboBoxStandard")->currentText(), QStringLiteral("Mifare 4B"));
    EXPECT_EQ(text("EditHex"), QStringLiteral("04A1B2C3"));
    EXPECT_EQ(text("EditHexR"), QStringLiteral("C3B2A104"));
    EXPECT_EQ(text("Edit8H10D"), QStringLiteral("0077705923"));
    EXPECT_EQ(TypedDigits(*typedKeys), QStringLiteral("0077705923"));

    // A second card on the other reader, read after the first has lain still for a while: the first was neither
    // read, beeped nor typed again in between.
    VirtualCard second(daemon.port(1), {StorageCardAtr(0x0003), UidAnswer({0x04, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66})});
    ASSERT_TRUE(second.present());
    ASSERT_TRUE(WaitFor([&] { return beeps == 2; }));
    EXPECT_EQ(find<QComboBox>("ComboBoxStandard")->currentText(), QStringLiteral("Mifare Ultralight 7B 48B"));
    EXPECT_EQ(text("EditHex"), QStringLiteral("04112233445566"));
    EXPECT_EQ(TypedDigits(*typedKeys), QStringLiteral("0077705923") + text("Edit8H10D"));
    EXPECT_EQ(first.uidRequests(), 1);

    daemon.stop();
    EXPECT_TRUE(WaitFor([&] { return group->toolTip().isEmpty(); })); // no PC/SC reader, no hint
    EXPECT_EQ(beeps, 2);
}

} // namespace
