/*
 * Tests the autostart entry in two layers: the pure functions that work out its path and quote the
 * program for the Exec key, and the functions that write and remove the file. The pure ones run
 * over tables of cases; the others work in a fresh temporary directory for each test, so the
 * user's own autostart folder is not touched.
 */
#include "main/autostart.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

TEST(Autostart, TheEntryLiesInTheConfigHomeUnderTheBundleIdentifier) {
    const struct {
        const char* config_home;
        const char* home;
        const char* file;
    } cases[] = {
        {"/c", "/h", "/c/autostart/example.talvek.pemi-pet.desktop"},
        {"", "/h", "/h/.config/autostart/example.talvek.pemi-pet.desktop"},
        // A relative XDG_CONFIG_HOME is not valid and is ignored.
        {"rel", "/h", "/h/.config/autostart/example.talvek.pemi-pet.desktop"},
    };
    for (const auto& c : cases) {
        const auto file =
            pemi_pet::autostart_file(c.config_home, c.home, "example.talvek.pemi-pet");
        ASSERT_TRUE(file.ok()) << c.config_home;
        EXPECT_EQ(file->string(), c.file);
    }
    // With neither an absolute config home nor an absolute home there is no base to build on, and
    // the result is an error instead of a path relative to the working directory.
    EXPECT_FALSE(pemi_pet::autostart_file("", "", "x").ok());
    EXPECT_FALSE(pemi_pet::autostart_file("rel", "also/rel", "x").ok());
}

// Two layers of escaping add up. In /opt/a\b the quoting turns the one backslash into two and the
// string value doubles those to four, which the C++ literal spells as eight. A percent sign is
// doubled as well, since a single one starts a field code, but it does not call for quotes.
TEST(Autostart, TheProgramsPathIsQuotedAndEscapedForTheExecKey) {
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/bin/pemi-pet", "/usr/bin/pemi-pet"},
        {"/opt/my pets/pemi-pet", "\"/opt/my pets/pemi-pet\""},
        {"/opt/100%/pemi-pet", "/opt/100%%/pemi-pet"},
        // Inside quotes $ " ` \ take a backslash, and the string value doubles it.
        {"/opt/$x/pemi-pet", "\"/opt/\\\\$x/pemi-pet\""},
        {"/opt/a\\b/pemi-pet", "\"/opt/a\\\\\\\\b/pemi-pet\""},
        {"/opt/it's/pemi-pet", "\"/opt/it's/pemi-pet\""},
    };
    for (const auto& c : cases) {
        const auto exec = pemi_pet::exec_argument(c.path);
        ASSERT_TRUE(exec.ok()) << c.path;
        EXPECT_EQ(*exec, c.exec) << c.path;
    }
    // A line break would end the key's line in the entry, so such a path is refused, not escaped.
    EXPECT_FALSE(pemi_pet::exec_argument("/opt/a\nb/pemi-pet").ok());
    EXPECT_FALSE(pemi_pet::exec_argument("").ok());
}

class AutostartFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array and holds
        // the real path afterwards.
        char pattern[] = "/tmp/pemi-autostart-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }

    static std::string read(const fs::path& file) {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root;
};

TEST_F(AutostartFiles, OnWritesTheEntryAndItsDirectoryOffRemovesOnlyIt) {
    const auto dir = root / "config" / "autostart";
    const auto file = dir / "example.talvek.pemi-pet.desktop";
    ASSERT_TRUE(pemi_pet::write_autostart(file, "[Desktop Entry]\n").ok());
    EXPECT_EQ(read(file), "[Desktop Entry]\n");
    // A neighbouring entry stands in for other programs' autostart files, which removal must leave
    // alone.
    std::ofstream(dir / "other.desktop") << "[Desktop Entry]\n";

    // Writing over an existing entry replaces its whole content: the longer first text must leave
    // no tail.
    ASSERT_TRUE(pemi_pet::write_autostart(file, "second\n").ok());
    EXPECT_EQ(read(file), "second\n");
    ASSERT_TRUE(pemi_pet::remove_autostart(file).ok());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(dir / "other.desktop"));
    // Exactly one file remains, the neighbour, so writing and removing left no temporary file
    // behind either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // Already gone is fine.
    EXPECT_TRUE(pemi_pet::remove_autostart(file).ok());
}

TEST_F(AutostartFiles, AnUnwritablePlaceIsAnError) {
    // A regular file named config blocks the directory's creation even for root, whom permission
    // bits would not stop.
    std::ofstream(root / "config") << "a file where the directory should be";
    const auto written = pemi_pet::write_autostart(root / "config" / "autostart" / "x.desktop", "");
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().message.find("cannot make"), std::string::npos);
}

}  // namespace
