/*
 * Runs the Gadgetbridge reader on small SQLite files built for each test. Tests usually compose
 * SQL from table definitions and `row`, execute it with `run`, then call `read`, which passes the
 * fixed `NOW` so that the real clock plays no part. `expect_reading` compares the day and metrics
 * exactly. The later tests cover files the reader must refuse, with one of two fixed texts, and
 * what reading may cost or leave behind.
 */
#include "core/wearable/gadgetbridge_database.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "in_time_zone.hpp"

namespace {

namespace fs = std::filesystem;
using pemi::core::read_gadgetbridge;
using pemi::core::ScoreState;
using pemi::core::WearableReading;
using Metrics = std::vector<std::pair<std::string, double>>;

// Seconds since the epoch of a UTC time in December 2026.
std::int64_t december(int day, int hour, int minute = 0) {
    // `timegm` reads the fields as UTC whatever zone the test has set; `mktime` would shift the
    // samples with it. Months count from 0, so 11 is December.
    std::tm at{};
    at.tm_year = 2026 - 1900;
    at.tm_mon = 11;
    at.tm_mday = day;
    at.tm_hour = hour;
    at.tm_min = minute;
    return static_cast<std::int64_t>(timegm(&at));
}

// 09:00 on the 18th, the moment the tests take as the present; samples are recent, stale or in the
// future relative to it.
const std::int64_t NOW = december(18, 9);

// Garmin's tables as Gadgetbridge creates them, shared with the shell tests' exports.
std::string read_garmin_tables() {
    std::ifstream file(PEMI_REPO_ROOT "/tests/fixtures/gadgetbridge-garmin.sql");
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
// Read once at program start, where a missing file gives an empty string without any error;
// `SetUp` checks for that.
const std::string GARMIN_TABLES = read_garmin_tables();

constexpr const char* XIAOMI_HUAMI_TABLES = R"(
    CREATE TABLE XIAOMI_SLEEP_STAGE_SAMPLE (TIMESTAMP INTEGER NOT NULL, DEVICE_ID INTEGER NOT NULL,
        USER_ID INTEGER NOT NULL, STAGE INTEGER, PRIMARY KEY (TIMESTAMP, DEVICE_ID));
    CREATE TABLE HUAMI_HEART_RATE_RESTING_SAMPLE (TIMESTAMP INTEGER NOT NULL,
        DEVICE_ID INTEGER NOT NULL, USER_ID INTEGER NOT NULL, UTC_OFFSET INTEGER NOT NULL,
        HEART_RATE INTEGER NOT NULL, PRIMARY KEY (TIMESTAMP, DEVICE_ID));
)";

// One sample row: its timestamp in `units` per second, then the other columns.
std::string row(const char* table, std::int64_t seconds, std::int64_t units,
                const std::string& rest) {
    // `rest` is pasted in as SQL and has to supply the remaining columns in table order, since the
    // statement names none. With `units` 1 the timestamp is in seconds, with 1000 in milliseconds.
    return std::string("INSERT INTO ") + table + " VALUES (" + std::to_string(seconds * units) +
           ", " + rest + ");\n";
}

class GadgetbridgeDatabase : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run in parallel out of each other's files.
        // The folder is cleared first in case an earlier process with the same id left one.
        m_folder = fs::temp_directory_path() /
                   ("pemi-gadgetbridge-" + std::to_string(::getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_path = (m_folder / "Gadgetbridge").string();
        ASSERT_NE(GARMIN_TABLES.find("GARMIN_SLEEP_STAGE_SAMPLE"), std::string::npos)
            << "the Garmin tables' fixture was not read";
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Creates the file if it is not there and adds to it if it is. The message is copied before it
    // is freed, and the result is checked only after closing, because `ASSERT_EQ` returns at once
    // and would leave the database open.
    void run(const std::string& sql) {
        sqlite3* database = nullptr;
        ASSERT_EQ(sqlite3_open(m_path.c_str(), &database), SQLITE_OK);
        char* message = nullptr;
        const int ran = sqlite3_exec(database, sql.c_str(), nullptr, nullptr, &message);
        const std::string error = message ? message : "";
        sqlite3_free(message);
        sqlite3_close(database);
        ASSERT_EQ(ran, SQLITE_OK) << error;
    }

    pemi::core::Result<std::optional<WearableReading>> read() {
        return read_gadgetbridge(m_path, NOW);
    }

    fs::path m_folder;
    // Only the path is prepared; the file does not exist until `run` or the test itself makes it.
    std::string m_path;

private:
    InTimeZone m_zone{"UTC"};
};

// A reading of `day` with `metrics` and never a recovery.
void expect_reading(const pemi::core::Result<std::optional<WearableReading>>& result,
                    const std::string& day, const Metrics& metrics) {
    // These two must stop the function, as the lines below dereference the result and the optional
    // inside it.
    ASSERT_TRUE(result.ok()) << result.error().message;
    ASSERT_TRUE(result->has_value());
    const auto& reading = **result;
    EXPECT_EQ(reading.day, day);
    // Compares order as well as values, and the doubles exactly, so the reader has to give sleep,
    // HRV and resting rate in that order and rounded.
    EXPECT_EQ(reading.metrics, metrics);
    EXPECT_EQ(reading.score, ScoreState::none);
    EXPECT_EQ(reading.recovery, std::nullopt);
}

// Garmin's stages close the stretch they name. 14:00–14:30 a nap (30 min
// light); the 8.5 hours after it are a gap, not sleep; the night from 23:00
// holds 430 minutes asleep. The morning before lies outside the 18 hours.
std::string garmin_samples(std::int64_t units) {
    std::string sql;
    // Counted back from the last stage at 06:50, 18 hours reach to 12:50 on the 17th, which keeps
    // the nap and drops the two early samples. Asleep in the night: 90 + 80 + 90 + 90 + 80 = 430
    // minutes; the two stretches closed by stage 1, 20 minutes each, are time awake.
    const std::vector<std::pair<std::int64_t, int>> stages{
        {december(17, 5), 2},     {december(17, 6), 2},       // the night before
        {december(17, 14), 1},    {december(17, 14, 30), 2},  // a nap
        {december(17, 23), 2},    {december(17, 23, 20), 1}, {december(18, 0, 50), 2},
        {december(18, 2, 10), 3}, {december(18, 3, 40), 4},  {december(18, 5, 10), 2},
        {december(18, 5, 30), 1}, {december(18, 6, 50), 2},
    };
    for (const auto& [at, stage] : stages)
        sql += row("GARMIN_SLEEP_STAGE_SAMPLE", at, units, "1, 1, " + std::to_string(stage));
    // Another watch's stage within the night is not this watch's.
    sql += row("GARMIN_SLEEP_STAGE_SAMPLE", december(18, 4), units, "2, 1, 1");
    // Two nights of HRV and two days of resting rate: the newer rows, with 48 and 52, must win
    // over 44 and 55.
    sql +=
        row("GARMIN_HRV_SUMMARY_SAMPLE", december(17, 7), units, "1, 1, 50, 44, 60, 30, 40, 60, 1");
    sql += row("GARMIN_HRV_SUMMARY_SAMPLE", december(18, 7, 10), units,
               "1, 1, 50, 48, 61, 30, 40, 60, 1");
    sql += row("GARMIN_HEART_RATE_RESTING_SAMPLE", december(17, 0), units, "1, 1, 55");
    sql += row("GARMIN_HEART_RATE_RESTING_SAMPLE", december(18, 0), units, "1, 1, 52");
    return sql;
}

TEST_F(GadgetbridgeDatabase, GarminGivesLastNightsSleepHrvAndRestingRateInSecondsOrMilliseconds) {
    for (const std::int64_t units : {1, 1000}) {
        SCOPED_TRACE(units);
        // The second round creates the same tables again, which would fail in the file left by the
        // first.
        fs::remove(m_path);
        run(GARMIN_TABLES + garmin_samples(units));
        // (30 + 430) minutes.
        expect_reading(read(), "2026-12-18", {{"sleep", 7.67}, {"hrv", 48}, {"rhr", 52}});
    }
}

TEST_F(GadgetbridgeDatabase, XiaomiStagesOpenTheirStretchAndHuamiGivesTheRestingRate) {
    std::string sql = XIAOMI_HUAMI_TABLES;
    // Light 90 min, deep 60, REM 60, awake 10, light 90, deep 60, then the end.
    const std::vector<std::pair<std::int64_t, int>> stages{
        {december(17, 23, 30), 3}, {december(18, 1), 2},     {december(18, 2), 4},
        {december(18, 3), 5},      {december(18, 3, 10), 3}, {december(18, 4, 40), 2},
        {december(18, 5, 40), 0},
    };
    for (const auto& [at, stage] : stages)
        sql += row("XIAOMI_SLEEP_STAGE_SAMPLE", at, 1000, "7, 1, " + std::to_string(stage));
    // The resting rate comes from device 3 and the sleep from device 7, yet both belong in one
    // reading. Asleep: 90 + 60 + 60 + 90 + 60 = 360 minutes, which is the 6.0 hours expected.
    sql += row("HUAMI_HEART_RATE_RESTING_SAMPLE", december(18, 0), 1000, "3, 1, 0, 58");
    run(sql);
    expect_reading(read(), "2026-12-18", {{"sleep", 6.0}, {"rhr", 58}});
}

TEST_F(GadgetbridgeDatabase, MissingTablesOrColumnsAreSkippedAndAStaleOrFutureMetricIsLeftOut) {
    // The HRV row is a week old and the resting rate of the 21st lies after `NOW`, so just the 54
    // of the 17th remains. The summary table has a row for the 18th but no column of use here, and
    // that row must not move the reading's day.
    run(R"(
        CREATE TABLE XIAOMI_DAILY_SUMMARY_SAMPLE (TIMESTAMP INTEGER NOT NULL,
            DEVICE_ID INTEGER NOT NULL, USER_ID INTEGER NOT NULL, STEPS INTEGER,
            PRIMARY KEY (TIMESTAMP, DEVICE_ID));
        INSERT INTO XIAOMI_DAILY_SUMMARY_SAMPLE VALUES (1797552000000, 1, 1, 9000);
        CREATE TABLE GARMIN_HRV_SUMMARY_SAMPLE (TIMESTAMP INTEGER NOT NULL,
            DEVICE_ID INTEGER NOT NULL, USER_ID INTEGER NOT NULL, LAST_NIGHT_AVERAGE INTEGER,
            PRIMARY KEY (TIMESTAMP, DEVICE_ID));
        CREATE TABLE GARMIN_HEART_RATE_RESTING_SAMPLE (TIMESTAMP INTEGER NOT NULL,
            DEVICE_ID INTEGER NOT NULL, USER_ID INTEGER NOT NULL, HEART_RATE INTEGER NOT NULL,
            PRIMARY KEY (TIMESTAMP, DEVICE_ID));
    )" + row("GARMIN_HRV_SUMMARY_SAMPLE", december(11, 7), 1000, "1, 1, 61") +
        row("GARMIN_HEART_RATE_RESTING_SAMPLE", december(17, 0), 1000, "1, 1, 54") +
        row("GARMIN_HEART_RATE_RESTING_SAMPLE", december(21, 0), 1000, "1, 1, 40"));
    expect_reading(read(), "2026-12-17", {{"rhr", 54}});
}

TEST_F(GadgetbridgeDatabase, TheDayIsTheLocalDateOfTheNewestSample) {
    run(GARMIN_TABLES +
        row("GARMIN_HEART_RATE_RESTING_SAMPLE", december(17, 23, 30), 1000, "1, 1, 50"));
    // 23:30 UTC on the 17th is 00:30 on the 18th in Berlin, so taking the UTC date would give the
    // wrong day.
    InTimeZone berlin("Europe/Berlin");
    expect_reading(read(), "2026-12-18", {{"rhr", 50}});
}

TEST_F(GadgetbridgeDatabase, EmptyTablesGiveNoReading) {
    run(std::string(GARMIN_TABLES) + XIAOMI_HUAMI_TABLES);
    const auto result = read();
    ASSERT_TRUE(result.ok()) << result.error().message;
    // Known tables without rows are a success with no reading, unlike a file without any known
    // table, which is an error.
    EXPECT_EQ(*result, std::nullopt);
}

TEST_F(GadgetbridgeDatabase, AFileThatIsNoGadgetbridgeDatabaseIsRefusedWithAFixedText) {
    const std::string not_sqlite = (m_folder / "notes.txt").string();
    std::ofstream(not_sqlite) << "Not a database, though long enough to have a header of sorts.\n";
    // A valid SQLite file, but with none of the known tables; it gets the same text as a file that
    // is not SQLite at all.
    run("CREATE TABLE SOMETHING_ELSE (TIMESTAMP INTEGER);");
    const std::string missing = (m_folder / "missing").string();
    const std::vector<std::pair<std::string, std::string_view>> cases{
        {not_sqlite, pemi::core::GADGETBRIDGE_NOT_A_DATABASE},
        {m_path, pemi::core::GADGETBRIDGE_NOT_A_DATABASE},
        {missing, pemi::core::GADGETBRIDGE_UNREADABLE},
        {m_folder.string(), pemi::core::GADGETBRIDGE_UNREADABLE},
    };
    for (const auto& [path, text] : cases) {
        SCOPED_TRACE(path);
        const auto result = read_gadgetbridge(path, NOW);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().message, text);
    }
}

// The peak of this process's resident memory, in KiB.
long peak_memory() {
    // This figure is a high-water mark that never falls, so the difference between two calls shows
    // how far the work in between raised it. Linux gives it in KiB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Each of these small files would have SQLite build a value of about a
// gigabyte if it were read as it asks.
// A table of Garmin's whose `column` the schema then says SQLite computes
// as `expression`, with one row: written as a plain table first, as building
// the row would compute it.
std::string computed_column(const std::string& table, const std::string& column,
                            const std::string& expression) {
    const std::string plain = "CREATE TABLE " + table +
                              " (TIMESTAMP INTEGER NOT NULL, DEVICE_ID INTEGER NOT NULL,"
                              " USER_ID INTEGER NOT NULL, PRIMARY KEY (TIMESTAMP, DEVICE_ID))";
    // This text ends up inside a quoted SQL string, so quotes within `expression` must be doubled
    // by the caller. The added column is virtual and takes no space in the row, which is why the
    // row already written still fits the changed schema.
    const std::string computed = "CREATE TABLE " + table +
                                 " (TIMESTAMP INTEGER NOT NULL, DEVICE_ID INTEGER NOT NULL,"
                                 " USER_ID INTEGER NOT NULL, " +
                                 column + " INTEGER AS (" + expression +
                                 "), PRIMARY KEY (TIMESTAMP, DEVICE_ID))";
    return plain + "; INSERT INTO " + table + " VALUES (1797555600000, 1, 1);" +
           "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = '" + computed +
           "' WHERE name = '" + table + "';";
}

// Each of these small files would have SQLite build a value of about a
// gigabyte if it were read as it asks.
TEST_F(GadgetbridgeDatabase, ACraftedExportIsRefusedWithoutBuildingWhatItAsksFor) {
    struct Case {
        std::string note;
        std::string sql;
        std::string_view message;
    };
    // Both expressions end in a small number from `length`, but computing it takes a text of 900
    // million characters: directly in the first, and as two hex digits for each of 450 million
    // bytes in the second.
    const std::vector<Case> cases = {
        {"a generated column of huge text",
         computed_column("GARMIN_HRV_SUMMARY_SAMPLE", "LAST_NIGHT_AVERAGE",
                         "length(printf(''%.*c'', 900000000, ''x''))"),
         pemi::core::GADGETBRIDGE_NOT_A_DATABASE},
        {"a generated column of a huge blob's text beside a plain table",
         "CREATE TABLE GARMIN_SLEEP_STAGE_SAMPLE (TIMESTAMP INTEGER NOT NULL, DEVICE_ID INTEGER "
         "NOT NULL, USER_ID INTEGER NOT NULL, STAGE INTEGER NOT NULL, PRIMARY KEY (TIMESTAMP, "
         "DEVICE_ID));" +
             computed_column("GARMIN_HEART_RATE_RESTING_SAMPLE", "HEART_RATE",
                             "length(hex(zeroblob(450000000)))"),
         pemi::core::GADGETBRIDGE_NOT_A_DATABASE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        fs::remove(m_path);
        run(c.sql);
        // Taken after the file is written, so that only the read is measured. The limit of 256 MiB
        // is far below the size of either text, so building one would exceed it.
        const long before = peak_memory();
        const auto result = read();
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().message, c.message);
        EXPECT_LT(peak_memory() - before, 256 * 1024) << "KiB more at the peak";
    }
}

TEST_F(GadgetbridgeDatabase, AValueLargerThanAnyExportHoldsIsRefused) {
    // An INTEGER column in SQLite still stores a blob as it is, so the declared type does not keep
    // this out. The tables are the right ones, hence the text for an unreadable file and not the
    // one for a wrong database.
    run(GARMIN_TABLES +
        "INSERT INTO GARMIN_HEART_RATE_RESTING_SAMPLE VALUES (1797555600, 1, 1, "
        "zeroblob(2000000));");
    const auto result = read();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, pemi::core::GADGETBRIDGE_UNREADABLE);
}

TEST_F(GadgetbridgeDatabase, APipeInTheExportsPlaceIsRefusedWithoutWaitingForAWriter) {
    // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
    // here, so a plain open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(m_path.c_str(), 0600), 0);
    const auto result = read();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, pemi::core::GADGETBRIDGE_UNREADABLE);
}

TEST_F(GadgetbridgeDatabase, ReadingLeavesNothingBesideAFileExportedInWalMode) {
    // Closing the last connection in `run` folds the log into the database and removes it, so the
    // folder starts with one file. Opening a WAL database in the ordinary way can create `-wal`
    // and `-shm` files beside it, and those would show up in `names`.
    run("PRAGMA journal_mode = WAL;" + std::string(GARMIN_TABLES) + garmin_samples(1000));
    const auto result = read();
    ASSERT_TRUE(result.ok()) << result.error().message;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder))
        names.push_back(entry.path().filename().string());
    // Directory entries come in no particular order; sorting keeps the comparison and any failure
    // message stable.
    std::ranges::sort(names);
    EXPECT_EQ(names, std::vector<std::string>{"Gadgetbridge"});
}

}  // namespace
