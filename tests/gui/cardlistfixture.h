// The list of read cards as its tests open it: the main window on fakes, the list window opened from the menu, its
// table read cell by cell, and cards.csv's rows as codarvine-read writes them.
#pragma once

#include "mainwindowfixture.h"

#include "filebytes.h"

#include "cli/readcli.h"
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

// The row codarvine-read prints for a card: the same program code, with its own reading of the card.
inline std::string ReadRow(const char* reader, const QDateTime& when, std::int32_t chipType,
                           std::vector<std::uint8_t> code) {
    static const codarvine::ChipCatalogue catalogue = codarvine::BuildChipCatalogue();
    codarvine::CardRows rows(catalogue, codarvine::OutputFormat::Csv);
    std::string out = rows.header();
    rows.append(out, reader, when.toOffsetFromUtc(when.offsetFromUtc()).toString(Qt::ISODate).toStdString(), chipType,
                code);
    return out;
}

// The same csv text as an earlier version wrote it, before the standard was kept: the last column of every line
// left out.
inline std::string WithoutStandard(const std::string& csv) {
    std::string out;
    for (std::size_t start = 0; start < csv.size();) {
        const std::size_t end = csv.find("\r\n", start);
        const std::string line = csv.substr(start, end - start);
        out += line.substr(0, line.rfind(',')) + "\r\n";
        start = end + 2;
    }
    return out;
}

inline const ReadTag kMifare{TagSource::Pcsc, QStringLiteral("Virtual PCD 00 00"), 2, {0x04, 0xA1, 0xB2, 0xC3}};
inline const ReadTag kEm4100{
    TagSource::Pcsc, QStringLiteral("Virtual PCD 00 00"), 1, {0xFF, 0x80, 0x03, 0x29, 0x92, 0xA6, 0x3E, 0x30}};

class CardListTest : public ::testing::Test, protected WindowRig {
protected:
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
    QString shownNow() const { return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
};

} // namespace cardlisttest
