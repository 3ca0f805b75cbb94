// The PC/SC tag source against a real pcscd: which cards become tags, once per presentation, and what happens
// when the readers or the daemon come and go.
#include "pcscdaemontest.h"
#include "reader/pcsccard.h"
#include "reader/pcsctagsource.h"
#include "virtualcard.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {

using codarvine::PcscTagSource;
using codarvine::test::NeedsPcscDaemon;
using codarvine::test::PcscDaemon;
using codarvine::test::WaitFor;
using codarvine::test::WithPcscDaemon;
using codarvine::vcard::CardFace;
using codarvine::vcard::Iso14443Part4Atr;
using codarvine::vcard::StorageCardAtr;
using codarvine::vcard::UidAnswer;
using codarvine::vcard::VirtualCard;
using Bytes = std::vector<std::uint8_t>;

QByteArray Raw(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

class PcscSourceTest : public WithPcscDaemon {
protected:
    void setUpWithDaemon() override {
        source = std::make_unique<PcscTagSource>();
        tags = std::make_unique<QSignalSpy>(source.get(), &PcscTagSource::tagPresented);
        ignored = std::make_unique<QSignalSpy>(source.get(), &PcscTagSource::cardIgnored);
        readers = std::make_unique<QSignalSpy>(source.get(), &PcscTagSource::readersChanged);
        source->start();
        ASSERT_TRUE(WaitFor([&] { return source->readers().size() == 2; })) << daemon.log().toStdString();
    }

    // Waits for the next tag or ignored card after `tagsBefore` / `ignoredBefore` of them.
    bool waitForOutcome(qsizetype tagsBefore, qsizetype ignoredBefore) {
        return WaitFor([&] { return tags->size() > tagsBefore || ignored->size() > ignoredBefore; });
    }

    std::unique_ptr<PcscTagSource> source;
    std::unique_ptr<QSignalSpy> tags;
    std::unique_ptr<QSignalSpy> ignored;
    std::unique_ptr<QSignalSpy> readers;
};

TEST_F(PcscSourceTest, CardsBecomeTagsOfTheirCatalogueEntryOrAreIgnored) {
    EXPECT_EQ(source->readers(), (QStringList{PcscDaemon::readerName(0), PcscDaemon::readerName(1)}));
    struct Row {
        const char* what;
        CardFace face;
        int chipType; // 0: ignored
    };
    const Bytes uid4{0x04, 0xA1, 0xB2, 0xC3};
    const Bytes uid7{0x04, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    const Row rows[] = {
        {"Mifare Classic 1K, 4-byte UID", {StorageCardAtr(0x0001), UidAnswer(uid4)}, 2},
        {"Mifare Ultralight, 7-byte UID", {StorageCardAtr(0x0003), UidAnswer(uid7)}, 6},
        {"Mifare Classic 4K, 7-byte UID", {StorageCardAtr(0x0002), UidAnswer(uid7)}, 27},
        {"ISO 14443-4 card, 7-byte UID", {Iso14443Part4Atr(), UidAnswer(uid7)}, 3},
        {"Get Data not supported (6A 81)", {StorageCardAtr(0x0001), {0x6A, 0x81}}, 0},
        {"10-byte UID", {Iso14443Part4Atr(), UidAnswer({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})}, 0},
        {"5-byte UID", {StorageCardAtr(0x0001), UidAnswer({1, 2, 3, 4, 5})}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const qsizetype tagsBefore = tags->size();
        const qsizetype ignoredBefore = ignored->size();
        VirtualCard card(daemon.port(0), row.face);
        ASSERT_TRUE(card.present());
        ASSERT_TRUE(waitForOutcome(tagsBefore, ignoredBefore)) << daemon.log().toStdString();
        if (row.chipType == 0) {
            EXPECT_EQ(tags->size(), tagsBefore);
            ASSERT_EQ(ignored->size(), ignoredBefore + 1);
            EXPECT_EQ(ignored->last().at(0).toString(), PcscDaemon::readerName(0));
        } else {
            EXPECT_EQ(ignored->size(), ignoredBefore);
            ASSERT_EQ(tags->size(), tagsBefore + 1);
            const QList<QVariant> tag = tags->last();
            EXPECT_EQ(tag.at(0).toInt(), row.chipType);
            const Bytes expectedUid(row.face.getUidAnswer.begin(), row.face.getUidAnswer.end() - 2);
            EXPECT_EQ(tag.at(1).toByteArray(), Raw(expectedUid));
            EXPECT_EQ(tag.at(2).toString(), PcscDaemon::readerName(0));
        }
        EXPECT_EQ(card.uidRequests(), 1);
        card.remove();
        ASSERT_TRUE(WaitFor([&] { return !daemon.cardPresent(0); }));
    }
}

// A card lying still is read once, however often the service looks at it; taken away and laid down again it is
// read again. A card on the other slot, read later, shows that the first one was not read a second time meanwhile.
TEST_F(PcscSourceTest, CardLyingStillIsReadOncePresentedAgainIsReadAgain) {
    VirtualCard first(daemon.port(0), {StorageCardAtr(0x0001), UidAnswer({0x01, 0x02, 0x03, 0x04})});
    VirtualCard second(daemon.port(1), {StorageCardAtr(0x0001), UidAnswer({0x0A, 0x0B, 0x0C, 0x0D})});
    ASSERT_TRUE(first.present());
    ASSERT_TRUE(WaitFor([&] { return tags->size() == 1; }));
    ASSERT_TRUE(second.present());
    ASSERT_TRUE(WaitFor([&] { return tags->size() == 2; }));
    EXPECT_EQ(tags->at(1).at(2).toString(), PcscDaemon::readerName(1));

    first.remove();
    ASSERT_TRUE(WaitFor([&] { return !daemon.cardPresent(0); }));
    ASSERT_TRUE(first.present());
    ASSERT_TRUE(WaitFor([&] { return tags->size() == 3; }));
    EXPECT_EQ(tags->at(2).at(1).toByteArray(), QByteArray("\x01\x02\x03\x04"));
    second.remove();
    ASSERT_TRUE(WaitFor([&] { return !daemon.cardPresent(1); }));
    ASSERT_TRUE(second.present());
    ASSERT_TRUE(WaitFor([&] { return tags->size() == 4; }));
    EXPECT_EQ(tags->at(3).at(2).toString(), PcscDaemon::readerName(1));
    EXPECT_EQ(first.uidRequests(), 2);
    EXPECT_EQ(second.uidRequests(), 2);
    EXPECT_TRUE(ignored->isEmpty());
}

// The only way a reader of the real daemon goes away is the daemon going: its readers disappear from the list,
// nothing is read meanwhile, and when it is back the card still lying there is a new presentation.
TEST_F(PcscSourceTest, ReaderRemovedWhileACardLiesOnIt) {
    VirtualCard card(daemon.port(0), {StorageCardAtr(0x0001), UidAnswer({0x01, 0x02, 0x03, 0x04})});
    ASSERT_TRUE(card.present());
    ASSERT_TRUE(WaitFor([&] { return tags->size() == 1; }));

    daemon.stop();
    ASSERT_TRUE(WaitFor([&] { return source->readers().isEmpty(); }));
    EXPECT_TRUE(WaitFor([&] { return !card.onReader(); })); // the reader's end of the card's connection went too
    EXPECT_EQ(tags->size(), 1);

    QString error;
    ASSERT_TRUE(daemon.start(&error)) << error.toStdString();
    ASSERT_TRUE(WaitFor([&] { return source->readers().size() == 2; }));
    ASSERT_TRUE(card.present());
    ASSERT_TRUE(WaitFor([&] { return tags->size() == 2; }));
    EXPECT_TRUE(ignored->isEmpty());
}

// Without a daemon the source reports nothing at all; once one starts, its readers appear and cards are read.
using PcscSourceWithoutDaemon = NeedsPcscDaemon;

TEST_F(PcscSourceWithoutDaemon, QuietUntilTheDaemonStarts) {
    PcscTagSource source;
    QSignalSpy readers(&source, &PcscTagSource::readersChanged);
    QSignalSpy tags(&source, &PcscTagSource::tagPresented);
    source.start();

    PcscDaemon daemon;
    QString error;
    ASSERT_TRUE(daemon.start(&error)) << error.toStdString();
    ASSERT_TRUE(WaitFor([&] { return !readers.isEmpty(); }));
    // The first change the source reports is the daemon's readers: nothing was reported while it was missing.
    EXPECT_EQ(readers.first().at(0).toStringList(),
              (QStringList{PcscDaemon::readerName(0), PcscDaemon::readerName(1)}));
    VirtualCard card(daemon.port(1), {Iso14443Part4Atr(), UidAnswer({0x08, 0x12, 0x34, 0x56})});
    ASSERT_TRUE(card.present());
    ASSERT_TRUE(WaitFor([&] { return tags.size() == 1; }));
    EXPECT_EQ(tags.first().at(0).toInt(), 2);
}

} // namespace
