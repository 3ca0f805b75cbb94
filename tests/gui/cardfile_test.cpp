// cards.csv as a file: read back with a torn last row cut off, a file of an earlier version's columns written anew,
// and a file that is not a list of these columns set aside whole, never appended to.
#include "gui/cardfile.h"

#include "filebytes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using codarvine::CardFile;

constexpr std::string_view kHeader = "reader,time,Hex,standard\r\n";
constexpr std::string_view kOlderHeader = "reader,time,Hex\r\n";

class CardFileTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("cards.csv")); }
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files); }
    static std::string bytesOf(const QString& file) { return ReadAll(file).toStdString(); }
    // Opens the file as the window does; the older records' standard is "S" + their Hex.
    QString open(CardFile& file, std::vector<CardFile::Record>& records) {
        return file.open(records, [](CardFile::Record& record) { record.push_back("S" + record.at(2)); });
    }

    QTemporaryDir m_dir;
};

TEST_F(CardFileTest, WholeRowsComeBackAndATornOneIsCutOff) {
    struct Case {
        const char* name;
        std::string held;
        std::vector<CardFile::Record> records;
        std::string kept;
    };
    const std::string h(kHeader);
    const Case cases[] = {
        {"new", "", {}, h},
        {"header only", h, {}, h},
        {"whole rows",
         h + "R,T,01,A\r\nR,\"T,2\",02,B\r\n",
         {{"R", "T", "01", "A"}, {"R", "T,2", "02", "B"}},
         h + "R,T,01,A\r\nR,\"T,2\",02,B\r\n"},
        {"a torn last row", h + "R,T,01,A\r\nR,T,0", {{"R", "T", "01", "A"}}, h + "R,T,01,A\r\n"},
        {"a torn quoted field", h + "R,T,01,A\r\n\"R,", {{"R", "T", "01", "A"}}, h + "R,T,01,A\r\n"},
        {"a row of other columns stays",
         h + "x\r\nR,T,01,A\r\n",
         {{"x"}, {"R", "T", "01", "A"}},
         h + "x\r\nR,T,01,A\r\n"},
        {"an earlier version's columns",
         std::string(kOlderHeader).append("R,T,01\r\nR,T,0"),
         {{"R", "T", "01", "S01"}},
         h + "R,T,01,S01\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteAll(path(), QByteArray::fromStdString(c.held)));
        CardFile file(path(), std::string(kHeader), {std::string(kOlderHeader)});
        std::vector<CardFile::Record> records;
        EXPECT_EQ(open(file, records), QString());
        EXPECT_EQ(records, c.records);
        EXPECT_EQ(bytesOf(path()), c.kept);
        EXPECT_EQ(file.append("N,T,03,C\r\n"), QString());
        EXPECT_EQ(bytesOf(path()), c.kept + "N,T,03,C\r\n") << "the next row on a line of its own";
        EXPECT_EQ(files(), QStringList({QStringLiteral("cards.csv")}));
    }
}

// Another program's file, a later version's columns, a file without a header: kept as it was under another name, and
// a new cards.csv started.
TEST_F(CardFileTest, AFileThatIsNotOursIsSetAsideWhole) {
    const std::string cases[] = {
        "Name;Number\r\nJan;12\r\n",
        "reader,time,Hex,standard,later\r\nR,T,01,A,z\r\n",
        "R,T,01,A\r\n",
        "reader,ti",
        std::string("\x89PNG\r\n\x1a\n\0\0", 10),
    };
    for (const std::string& held : cases) {
        SCOPED_TRACE(testing::PrintToString(held));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("cards.csv"));
        ASSERT_TRUE(WriteAll(file, QByteArray::fromStdString(held)));
        CardFile cards(file, std::string(kHeader), {std::string(kOlderHeader)});
        std::vector<CardFile::Record> records;
        EXPECT_EQ(cards.open(records, [](CardFile::Record&) {}), QString());
        EXPECT_TRUE(records.empty());
        EXPECT_EQ(bytesOf(file), kHeader);
        const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("cards.csv.*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(bytesOf(dir.filePath(aside.front())), held) << "set aside byte for byte";
    }
}

// Files of two earlier versions, each a column shorter than the next: either is written anew under today's header,
// each record of its length completed, a record of other columns left as it was.
TEST_F(CardFileTest, EveryEarlierVersionsColumnsAreWrittenAnew) {
    const std::string today = "reader,time,Hex,standard,W26\r\n";
    const std::string previous = "reader,time,Hex,standard\r\n";
    const std::string oldest = "reader,time,Hex\r\n";
    const auto complete = [](CardFile::Record& record) {
        if (record.size() == 3) {
            record.push_back("S" + record.at(2));
        }
        record.push_back("W" + record.at(2));
    };
    struct Case {
        std::string held;
        std::string kept;
    };
    const Case cases[] = {
        {previous + "R,T,01,A\r\nx\r\nR,T,02,B\r\n", today + "R,T,01,A,W01\r\nx\r\nR,T,02,B,W02\r\n"},
        {oldest + "R,T,01\r\nR,T,02\r\nR,T,0", today + "R,T,01,S01,W01\r\nR,T,02,S02,W02\r\n"},
        {today + "R,T,01,A,W01\r\n", today + "R,T,01,A,W01\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        ASSERT_TRUE(WriteAll(path(), QByteArray::fromStdString(c.held)));
        CardFile file(path(), today, {previous, oldest});
        std::vector<CardFile::Record> records;
        EXPECT_EQ(file.open(records, complete), QString());
        EXPECT_EQ(bytesOf(path()), c.kept);
        EXPECT_EQ(file.append("N,T,03,C,W03\r\n"), QString());
        EXPECT_EQ(bytesOf(path()), c.kept + "N,T,03,C,W03\r\n");
        EXPECT_EQ(files(), QStringList({QStringLiteral("cards.csv")}));
    }
}

TEST_F(CardFileTest, ClearingLeavesTheHeader) {
    CardFile file(path(), std::string(kHeader));
    std::vector<CardFile::Record> records;
    ASSERT_EQ(open(file, records), QString());
    ASSERT_EQ(file.append("R,T,01,A\r\n"), QString());
    EXPECT_EQ(file.clear(), QString());
    EXPECT_EQ(bytesOf(path()), kHeader);
    EXPECT_EQ(file.append("R,T,02,B\r\n"), QString());
    EXPECT_EQ(bytesOf(path()), std::string(kHeader).append("R,T,02,B\r\n"));
}

} // namespace
