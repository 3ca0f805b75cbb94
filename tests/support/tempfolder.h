// A folder of a test's own under the system's temporary folder, empty at the start and removed at the end, and the
// whole bytes of a file in it: for the tests of files that grow row by row.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace codarvine::test {

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
        m_folder = std::filesystem::temp_directory_path() /
                   ("codarvine-" + std::string(unit.current_test_suite()->name()) + "-" +
                    std::to_string(unit.random_seed()) + "-" + unit.current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string path(const char* name) const { return (m_folder / name).string(); }
    static std::string contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

    std::filesystem::path m_folder;
};

} // namespace codarvine::test
