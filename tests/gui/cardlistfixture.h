// The list of read cards as its tests open it: the main window on fakes, the list window opened from the menu, its
// table read cell by cell, and cards.csv's rows as codarvine-read writes them, written out as text.
#pragma once

#include "mainwindowfixture.h"

#include "cardscsvtexts.h"
#include "filebytes.h"

#include "conversion/chipcatalogue.h"
#include "gui/cardlist.h"
#include "reader/readersession.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace cardlisttest {

using codarvine::ReadTag;
using codarvine::TagSource;

// cards.csv as codarvine-read writes it, written out as text.
using codarvine::test::kMifareFields;
using codarvine::test::kMifareFrames;
constexpr std::string_view kHeader = codarvine::test::kCardsHeader;
constexpr std::string_view kStandardHeader = codarvine::test::kCardsStandardHeader;
constexpr std::string_view kOlderHeader = codarvine::test::kCardsOlderHeader;
// The EM4100 chip FF80032992A63E30, code 0012345678.
constexpr std::string_view kEm4100Fields =
    "FF80032992A63E30,0012345678,7856341200,03430008,03412480,05419896,46253056,0305419896,1446253056,0305419896,"
    "5805991424,5419896,2328576,0000305419896,0516842328576,000000305419896,000516842328576,00000000305419896,"
    "00000516842328576,00000000000305419896,00000000516842328576,\"052,22136\",\"052,04608\",\"04660,22136\","
    "\"22068,04608\"";
// Its W26 (the data bits 345678) and W34 (12345678).
constexpr std::string_view kEm4100Frames = "268ACF1,22468ACF1";
// The standards' names as the rows end with them.
constexpr std::string_view kMifare4BName = "Mifare 4B";
constexpr std::string_view kMifare4kName = "Mifare 4B 4KB";
constexpr std::string_view kEm4100Name = "Unique 125 kHz (EM4100)";

// One row of cards.csv, one of the previous version's columns (the standard last), and one of the columns before.
inline std::string StandardRow(std::string_view reader, std::string_view time, std::string_view fields,
                               std::string_view standard) {
    return std::string(reader).append(",").append(time).append(",").append(fields).append(",").append(standard).append(
        "\r\n");
}
inline std::string Row(std::string_view reader, std::string_view time, std::string_view fields,
                       std::string_view standard, std::string_view frames) {
    std::string row = StandardRow(reader, time, fields, standard);
    row.resize(row.size() - 2);
    return row.append(",").append(frames).append("\r\n");
}
// A row of the Mifare or the EM4100 card above, with its frames.
inline std::string Row(std::string_view reader, std::string_view time, std::string_view fields,
                       std::string_view standard) {
    return Row(reader, time, fields, standard, fields == kMifareFields ? kMifareFrames : kEm4100Frames);
}
inline std::string OlderRow(std::string_view reader, std::string_view time, std::string_view fields) {
    return std::string(reader).append(",").append(time).append(",").append(fields).append("\r\n");
}

// The tests' moment of reading, as the rows write it and as the list shows it (in local time).
inline const QDateTime kNow(QDate(2026, 12, 16), QTime(10, 11, 12), Qt::OffsetFromUTC, 3600);
constexpr std::string_view kNowText = "2026-12-16T10:11:12+01:00";
constexpr std::string_view kMinuteLaterText = "2026-12-16T10:12:12+01:00";

inline const ReadTag kMifare{TagSource::Pcsc, QStringLiteral("Virtual PCD 00 00"), 2, {0x04, 0xA1, 0xB2, 0xC3}};
inline const ReadTag kEm4100{
    TagSource::Pcsc, QStringLiteral("Virtual PCD 00 00"), 1, {0xFF, 0x80, 0x03, 0x29, 0x92, 0xA6, 0x3E, 0x30}};

class CardListTest : public ::testing::Test, protected WindowRig {
protected:
    CardListTest() { now = kNow; }
    void openWindow() {
        open(WithoutReaders(services()));
        ASSERT_NE(session, nullptr);
    }
    // The list window, opened as the user does, from the menu.
    QWidget* listWindow() {
        window->findChild<QAction*>(QStringLiteral("MenuItemListaOdczytow"))->trigger();
        auto* list = window->findChild<QWidget*>(QStringLiteral("FormListaOdczytow"));
        EXPECT_NE(list, nullptr);
        return list;
    }
    QTableView* view() { return listWindow()->findChild<QTableView*>(QStringLiteral("TableOdczyty")); }
    // The table as shown, in the order the user sorted it.
    QAbstractItemModel* table() { return view()->model(); }
    QStringList row(int r) {
        QAbstractItemModel* model = table();
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) {
            cells << model->index(r, c).data().toString();
        }
        return cells;
    }
    QStringList headers() {
        QAbstractItemModel* model = table();
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) {
            cells << model->headerData(c, Qt::Horizontal).toString();
        }
        return cells;
    }
    void click(const char* button) {
        QTest::mouseClick(listWindow()->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    QString field(const char* name) const { return window->findChild<QLineEdit*>(QString::fromLatin1(name))->text(); }
    QString cardsFile() const { return dataDir.filePath(QStringLiteral("cards.csv")); }
    QString shownNow() const { return shown(now); }
    static QString shown(const QDateTime& when) {
        return when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
};

} // namespace cardlisttest
