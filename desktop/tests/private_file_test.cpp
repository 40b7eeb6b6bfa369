/*
 * Runs read_small_file on real files, a FIFO and a folder, all inside a temporary directory that
 * the fixture makes anew for each test and removes afterwards.
 */
#include "gtk/support/private_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using pemi::gtk::read_small_file;

class PrivateFile : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pemi-private-file-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the pattern must be a writable string, and it
        // holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string file(const std::string& name, const std::string& text) const {
        const auto path = (m_dir / name).string();
        // The unnamed stream closes at the end of this statement, so the text is written out
        // before the caller reads the path.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    fs::path m_dir;
};

// The limit is inclusive: 16 bytes pass a limit of 16, while 17 give no result rather than a
// shortened one. An empty file gives an empty string, which differs from the missing file's lack
// of a result.
TEST_F(PrivateFile, ReadsUpToTheLimitAndNoFurther) {
    EXPECT_EQ(read_small_file(file("at", std::string(16, 'a')), 16), std::string(16, 'a'));
    EXPECT_EQ(read_small_file(file("empty", ""), 16), std::string());
    EXPECT_FALSE(read_small_file(file("over", std::string(17, 'a')), 16));
    EXPECT_FALSE(read_small_file(file("far-over", std::string(1 << 20, 'a')), 16));
    EXPECT_FALSE(read_small_file((m_dir / "missing").string(), 16));
}

// Neither a FIFO (no writer: an ordinary open would wait for ever) nor a
// folder is read.
TEST_F(PrivateFile, RefusesWhatIsNotARegularFile) {
    const auto fifo = (m_dir / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(read_small_file(fifo, 16));
    EXPECT_FALSE(read_small_file(m_dir.string(), 16));
}

}  // namespace
