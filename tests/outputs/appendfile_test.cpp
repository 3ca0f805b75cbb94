// The file that rows are appended to: each row whole at the end and in the file at once, a file cut inside a line
// (a crash, or a hand's edit) told apart so that no row is glued to that line, and a write that fails part way taken
// back.
#include "outputs/appendfile.h"

#include "tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace codarvine {
namespace {

class AppendFileTest : public test::TempFolderTest {
protected:
    static void put(const std::string& file, std::string_view bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
};

TEST_F(AppendFileTest, NewFileThenAppendedOnTheNextRun) {
    const std::string cards = path("cards.csv");
    {
        AppendFile file;
        ASSERT_EQ(file.open(cards), std::nullopt);
        EXPECT_TRUE(file.wasEmpty());
        EXPECT_FALSE(file.endsInsideLine());
        EXPECT_EQ(file.append("h\r\n"), std::nullopt);
        EXPECT_EQ(file.append("a\r\n"), std::nullopt);
        EXPECT_EQ(contents(cards), "h\r\na\r\n") << "each row is in the file as soon as it is appended";
    }
    AppendFile again;
    ASSERT_EQ(again.open(cards), std::nullopt);
    EXPECT_FALSE(again.wasEmpty());
    EXPECT_FALSE(again.endsInsideLine());
    EXPECT_EQ(again.append("b\r\n"), std::nullopt);
    EXPECT_EQ(contents(cards), "h\r\na\r\nb\r\n");
}

// Whatever the file held, what it held stays, and the next row starts a line of its own.
TEST_F(AppendFileTest, ATornTailIsEndedOnceAndNoRowIsGluedToIt) {
    struct Case {
        const char* held;
        bool empty;
        bool insideLine;
        const char* after; // after endTornLine and one row
    };
    const Case cases[] = {
        {"", true, false, "r\r\n"},
        {"h\r\n", false, false, "h\r\nr\r\n"},
        {"h\n", false, false, "h\nr\r\n"},
        {"h\r\nZorva Reader,2026-12-16T10:1", false, true, "h\r\nZorva Reader,2026-12-16T10:1\r\nr\r\n"},
        {"h\r", false, true, "h\r\r\nr\r\n"},
        {"\x89PNG\r\n\x1a\n\x01\x02", false, true, nullptr}, // not a text at all: its bytes stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.held)));
        const std::string file = path("held.csv");
        put(file, c.held);
        AppendFile out;
        ASSERT_EQ(out.open(file), std::nullopt);
        EXPECT_EQ(out.wasEmpty(), c.empty);
        EXPECT_EQ(out.endsInsideLine(), c.insideLine);
        ASSERT_EQ(out.endTornLine("\r\n"), std::nullopt);
        ASSERT_EQ(out.endTornLine("\r\n"), std::nullopt) << "a second call adds nothing";
        ASSERT_EQ(out.append("r\r\n"), std::nullopt);
        if (c.after != nullptr) {
            EXPECT_EQ(contents(file), c.after);
        }
        std::string back;
        ASSERT_EQ(out.readAll(back), std::nullopt);
        EXPECT_EQ(back, contents(file));
        EXPECT_TRUE(back.starts_with(c.held));
    }
}

TEST_F(AppendFileTest, CutKeepsTheFirstBytesAndAppendsGoOnAfterThem) {
    const std::string file = path("cards.csv");
    put(file, "h\r\na\r\nbroken");
    AppendFile out;
    ASSERT_EQ(out.open(file), std::nullopt);
    ASSERT_TRUE(out.endsInsideLine());
    ASSERT_EQ(out.cut(6), std::nullopt);
    EXPECT_FALSE(out.endsInsideLine());
    ASSERT_EQ(out.append("b\r\n"), std::nullopt);
    EXPECT_EQ(contents(file), "h\r\na\r\nb\r\n");
    ASSERT_EQ(out.cut(0), std::nullopt);
    ASSERT_EQ(out.append("h\r\n"), std::nullopt);
    EXPECT_EQ(contents(file), "h\r\n");
}

// Two writers on one file (the window's list and codarvine-read --output on the same cards.csv, or two windows): each
// row goes to the end as it is then, never over a row the other wrote since it opened the file.
TEST_F(AppendFileTest, TwoWritersOnOneFileLoseNoRow) {
    const std::string file = path("cards.csv");
    put(file, "h\r\n");
    AppendFile window;
    AppendFile reader;
    ASSERT_EQ(window.open(file), std::nullopt);
    ASSERT_EQ(reader.open(file), std::nullopt);
    std::string expected = "h\r\n";
    for (int i = 0; i < 4; ++i) {
        const std::string fromWindow = "window " + std::to_string(i) + "\r\n";
        const std::string fromReader = "codarvine-read " + std::to_string(i) + "\r\n";
        ASSERT_EQ(window.append(fromWindow), std::nullopt);
        ASSERT_EQ(reader.append(fromReader), std::nullopt);
        expected += fromWindow + fromReader;
    }
    EXPECT_EQ(contents(file), expected);
}

TEST_F(AppendFileTest, AFileThatCannotBeOpenedSaysWhy) {
    AppendFile folder;
    EXPECT_NE(folder.open(m_folder.string()), std::nullopt);
    EXPECT_FALSE(folder.isOpen());
    EXPECT_NE(folder.append("r\r\n"), std::nullopt) << "nothing open, nothing written";
    AppendFile missing;
    EXPECT_NE(missing.open(path("no-such-folder/cards.csv")), std::nullopt);
}

#if !defined(_WIN32)
// A device that takes no byte (/dev/full on Linux): the failure is said, not taken for success.
TEST_F(AppendFileTest, AWriteThatFailsIsSaid) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    AppendFile full;
    ASSERT_EQ(full.open("/dev/full"), std::nullopt);
    EXPECT_NE(full.append("r\r\n"), std::nullopt);
}
#endif

} // namespace
} // namespace codarvine
