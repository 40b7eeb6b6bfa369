/*
 * Exercises read_input_file on real files: the size limit at its edges and the wording of its
 * failures. Each test gets its own temporary directory, made in SetUp and deleted with its
 * contents in TearDown.
 */
#include "main/input_files.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "main/door_values.hpp"

namespace {

namespace fs = std::filesystem;

class InputFiles : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pemi-input-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the string must be writable; afterwards it holds
        // the real path.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string file_of(std::size_t bytes) {
        // The size is part of the name, so files of different sizes in one test do not overwrite
        // each other.
        const auto path = (m_dir / ("f" + std::to_string(bytes))).string();
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
        return path;
    }

    fs::path m_dir;
};

TEST_F(InputFiles, ReadsUpToTheLimitAndRefusesMore) {
    const auto at_limit = pemi_pet::read_input_file(file_of(pemi_pet::MAX_INPUT_BYTES));
    ASSERT_TRUE(at_limit.ok());
    EXPECT_EQ(at_limit->size(), pemi_pet::MAX_INPUT_BYTES);
    EXPECT_EQ(*pemi_pet::read_input_file(file_of(0)), "");

    const auto over = file_of(2 * pemi_pet::MAX_INPUT_BYTES);
    EXPECT_EQ(pemi_pet::read_input_file(over).error().message, over + " is larger than 1 MiB");
}

TEST_F(InputFiles, SaysWhyAFileCannotBeRead) {
    const auto missing = (m_dir / "missing.json").string();
    EXPECT_EQ(pemi_pet::read_input_file(missing).error().message,
              "cannot open " + missing + ": No such file or directory");
    // A directory can be opened for reading but not read, hence "cannot read" here and "cannot
    // open" above.
    EXPECT_EQ(pemi_pet::read_input_file(m_dir.string()).error().message,
              "cannot read " + m_dir.string() + ": Is a directory");
}

}  // namespace
