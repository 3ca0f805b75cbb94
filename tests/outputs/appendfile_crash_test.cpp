// A row cut short in the middle of its write, as a full disk cuts it, and then the program killed: the file must
// still hold whole rows only, so that the next card is not glued to half a row. The file size limit
// (RLIMIT_FSIZE) splits the write at a chosen byte, in the system's own write call, as a full disk does; a writer that
// left the half row in the file is shown to be caught by the same check.
#include "outputs/appendfile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace codarvine {
namespace {

// Row `i`: its number and a long run of one letter, so that any cut or overlap shows.
std::string RowText(int i) {
    std::string row = "Zorva Reader," + std::to_string(i) + ",";
    row.append(3000 + static_cast<std::size_t>(i % 7) * 500, static_cast<char>('A' + i % 26));
    return row + "\r\n";
}

// Whether `text` is whole rows 0, 1, 2 ... one after another.
bool WholeRowsOnly(const std::string& text, int& rows) {
    rows = 0;
    for (std::size_t at = 0; at < text.size(); ++rows) {
        const std::string row = RowText(rows);
        if (text.compare(at, row.size(), row) != 0) {
            return false;
        }
        at += row.size();
    }
    return true;
}

using Writer = std::function<bool(const std::string& path, const std::string& row)>;

// Appends rows until the first one fails, then is killed; the file as it was left.
std::string RunUntilTheDiskIsFullThenKill(const std::string& path, rlim_t limit, const Writer& write) {
    std::filesystem::remove(path);
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG instead of ending the process
        rlimit size{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
        for (int i = 0; write(path, RowText(i)); ++i) {
        }
        ::raise(SIGSTOP); // the parent kills it here, as a crash would end it
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, WUNTRACED);
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

class AppendFileCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder =
            std::filesystem::temp_directory_path() / ("codarvine-appendcrash-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::string path() const { return (m_folder / "cards.csv").string(); }

    std::filesystem::path m_folder;
};

TEST_F(AppendFileCrashTest, ARowCutShortIsTakenBackBeforeTheCrash) {
    // The real file: one AppendFile for the whole run, as codarvine-read and the window keep theirs.
    const Writer appendFile = [out = std::make_shared<AppendFile>()](const std::string& file, const std::string& row) {
        if (!out->isOpen() && out->open(file)) {
            return false;
        }
        return !out->append(row).has_value();
    };
    std::mt19937 random(static_cast<std::mt19937::result_type>(::testing::UnitTest::GetInstance()->random_seed()));
    for (int round = 0; round < 8; ++round) {
        // The disk fills somewhere inside a row, past the first few.
        const rlim_t limit = std::uniform_int_distribution<rlim_t>(20000, 200000)(random);
        SCOPED_TRACE(limit);
        const std::string left = RunUntilTheDiskIsFullThenKill(path(), limit, appendFile);
        int rows = 0;
        EXPECT_TRUE(WholeRowsOnly(left, rows)) << "a row cut short stayed in the file, " << left.size() << " bytes";
        EXPECT_GE(rows, 3);
        EXPECT_LE(left.size(), limit);
    }
}

// The check above fails on a writer that leaves the part it could write: the test can catch the fault it guards
// against.
TEST_F(AppendFileCrashTest, AWriterThatLeavesHalfARowIsCaught) {
    const Writer withoutTakingBack = [](const std::string& file, const std::string& row) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        std::size_t done = 0;
        while (fd >= 0 && done < row.size()) {
            const ssize_t n = ::write(fd, row.data() + done, row.size() - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        if (fd >= 0) {
            ::close(fd);
        }
        return done == row.size();
    };
    const std::string left = RunUntilTheDiskIsFullThenKill(path(), 50000, withoutTakingBack);
    int rows = 0;
    EXPECT_FALSE(WholeRowsOnly(left, rows)) << "the limit falls inside a row: half of it stays";
    EXPECT_EQ(left.size(), 50000U);
}

} // namespace
} // namespace codarvine
