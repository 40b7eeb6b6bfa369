#include "core/wearable/gadgetbridge_database.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

#include "core/wearable/sqlite_descriptor.hpp"

namespace pemi::core {
namespace {

// Names as Gadgetbridge's DAO generator (GBDaoGenerator.java, greenDAO) makes
// them: an entity's class name and its properties in upper snake case, every
// sample table keyed by (TIMESTAMP, DEVICE_ID). Its "time samples" (the tables
// below) keep TIMESTAMP in milliseconds, a Java long; its activity samples keep
// seconds. Both are read: a value above 10^11 (the year 5138 in seconds, 1973
// in milliseconds) is taken as milliseconds.
struct ValueTable {
    std::string_view table;
    std::string_view column;
    std::string_view metric;
};

constexpr std::array VALUE_TABLES{
    ValueTable{"GARMIN_HRV_SUMMARY_SAMPLE", "LAST_NIGHT_AVERAGE", "hrv"},
    ValueTable{"COLMI_HRV_SUMMARY_SAMPLE", "LAST_NIGHT_AVERAGE", "hrv"},
    ValueTable{"GARMIN_HEART_RATE_RESTING_SAMPLE", "HEART_RATE", "rhr"},
    ValueTable{"HUAMI_HEART_RATE_RESTING_SAMPLE", "HEART_RATE", "rhr"},
    // Xiaomi's resting rate is a column of its daily summary (0 when unknown).
    ValueTable{"XIAOMI_DAILY_SUMMARY_SAMPLE", "HR_RESTING", "rhr"},
};

// Whether a stage sample closes the stretch it names (held since the sample
// before) or opens it (held until the next sample).
enum class StageMark { closes, opens };

struct StageTable {
    std::string_view table;
    StageMark mark;
    std::array<int, 3> asleep;
};

// Garmin stores the FIT sleep level at the end of each stretch: 1 awake,
// 2 light, 3 deep, 4 REM. Xiaomi stores a stage where it begins: 2 deep,
// 3 light, 4 REM, anything else awake or unknown.
constexpr std::array STAGE_TABLES{
    StageTable{"GARMIN_SLEEP_STAGE_SAMPLE", StageMark::closes, {2, 3, 4}},
    StageTable{"XIAOMI_SLEEP_STAGE_SAMPLE", StageMark::opens, {2, 3, 4}},
};

constexpr std::int64_t MILLISECONDS_ABOVE = 100'000'000'000;
constexpr std::int64_t HOUR = 60 * 60;
// The night: the stage samples within this long before the latest one.
constexpr std::int64_t NIGHT_SPAN = 18 * HOUR;
// Two stage samples further apart than this bound a gap in the recording
// (the day between two sleeps), not a stage.
constexpr std::int64_t LONGEST_STAGE = 2 * HOUR;
// A metric older than this, against the newest one, belongs to another night.
constexpr std::int64_t FRESH_SPAN = 36 * HOUR;
// Samples dated further ahead than this are a clock gone wrong.
constexpr std::int64_t FUTURE_SLACK = 24 * HOUR;
// An 18-hour night sampled every 30 s has 2160; more is not read.
constexpr int MAX_NIGHT_SAMPLES = 20'000;
// No value an export holds comes near this; SQLite's own limit is a gigabyte.
constexpr int MAX_VALUE_BYTES = 1 << 20;
// The work a reading may take, in SQLite's virtual machine steps: three
// years of 30-second sleep stages take about 30 000.
constexpr int STEPS_PER_TICK = 1000;
constexpr int BUDGET_TICKS = 20'000;

struct CloseDatabase {
    void operator()(sqlite3* database) const { sqlite3_close(database); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

using Row = std::function<void(sqlite3_stmt* row)>;

// Runs `sql` with `bindings` (?1, ?2, ...), handing each row to `row`. False
// when the statement does not fit this file (a table without that column), an
// error when the file fails under the reading.
Result<bool> each_row(sqlite3* database, const std::string& sql,
                      std::initializer_list<std::int64_t> bindings, std::string_view text,
                      const Row& row) {
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(database, sql.c_str(), -1, &raw, nullptr);
    Statement statement(raw);
    // SQLITE_ERROR is a name the file lacks; the others are the file failing.
    if (prepared == SQLITE_ERROR) return false;
    if (prepared == SQLITE_NOTADB) return fail(std::string(GADGETBRIDGE_NOT_A_DATABASE));
    if (prepared != SQLITE_OK) return fail(std::string(GADGETBRIDGE_UNREADABLE));
    int index = 1;
    for (const auto value : bindings) sqlite3_bind_int64(statement.get(), index++, value);
    if (!text.empty())
        sqlite3_bind_text(statement.get(), index, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    for (;;) {
        const int stepped = sqlite3_step(statement.get());
        if (stepped == SQLITE_DONE) return true;
        if (stepped != SQLITE_ROW) {
            if (stepped == SQLITE_NOTADB) return fail(std::string(GADGETBRIDGE_NOT_A_DATABASE));
            return fail(std::string(GADGETBRIDGE_UNREADABLE));
        }
        row(statement.get());
    }
}

Result<bool> each_row(sqlite3* database, const std::string& sql,
                      std::initializer_list<std::int64_t> bindings, const Row& row) {
    return each_row(database, sql, bindings, {}, row);
}

// A file descriptor, closed with its owner.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Gives up a reading that has run longer than any real export needs.
int over_budget(void* data) {
    auto& left = *static_cast<int*>(data);
    return --left < 0 ? 1 : 0;
}

// What an export is read within: SQLite would otherwise build any value a
// stranger's schema asks for (a generated column makes a gigabyte from a
// few bytes), for as long as it takes.
void limit(sqlite3* database, int& budget) {
    sqlite3_limit(database, SQLITE_LIMIT_LENGTH, MAX_VALUE_BYTES);
    sqlite3_limit(database, SQLITE_LIMIT_SQL_LENGTH, MAX_VALUE_BYTES);
    sqlite3_db_config(database, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(database, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(database, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(database, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_progress_handler(database, STEPS_PER_TICK, over_budget, &budget);
}

// A table read as it is stored: no generated or hidden column (whose value
// SQLite would compute while reading).
Result<bool> plain_table(sqlite3* database, const std::string& table) {
    bool plain = true;
    PEMI_TRY(read, each_row(database, "SELECT hidden FROM pragma_table_xinfo(?1)", {}, table,
                            [&](sqlite3_stmt* row) {
                                if (sqlite3_column_int(row, 0) != 0) plain = false;
                            }));
    return read && plain;
}

struct Sample {
    double value = 0;
    std::int64_t seconds = 0;  // since the epoch
};

// How many TIMESTAMP units make a second in `table`, from its newest value;
// nothing when the table is empty.
Result<std::optional<std::int64_t>> units_per_second(sqlite3* database, std::string_view table) {
    std::optional<std::int64_t> units;
    PEMI_TRY(each_row(database, "SELECT MAX(TIMESTAMP) FROM " + std::string(table), {},
                      [&](sqlite3_stmt* row) {
                          if (sqlite3_column_type(row, 0) == SQLITE_NULL) return;
                          units = sqlite3_column_int64(row, 0) > MILLISECONDS_ABOVE ? 1000 : 1;
                      }));
    return units;
}

Result<std::optional<Sample>> latest_value(sqlite3* database, const ValueTable& source,
                                           std::int64_t now) {
    PEMI_TRY(units, units_per_second(database, source.table));
    if (!units) return std::optional<Sample>();
    const std::string column(source.column);
    std::optional<Sample> latest;
    PEMI_TRY(each_row(
        database,
        "SELECT TIMESTAMP, " + column + " FROM " + std::string(source.table) + " WHERE " + column +
            " > 0 AND TIMESTAMP <= ?1 ORDER BY TIMESTAMP DESC LIMIT 1",
        {(now + FUTURE_SLACK) * *units}, [&](sqlite3_stmt* row) {
            latest = Sample{sqlite3_column_double(row, 1), sqlite3_column_int64(row, 0) / *units};
        }));
    return latest;
}

// Hours asleep in the night that ends with the table's latest stage sample,
// of the device that sent it.
Result<std::optional<Sample>> last_night(sqlite3* database, const StageTable& source,
                                         std::int64_t now) {
    PEMI_TRY(units, units_per_second(database, source.table));
    if (!units) return std::optional<Sample>();
    const std::string table(source.table);
    std::optional<std::pair<std::int64_t, std::int64_t>> last;  // timestamp, device
    PEMI_TRY(each_row(database,
                      "SELECT TIMESTAMP, DEVICE_ID FROM " + table +
                          " WHERE TIMESTAMP <= ?1 ORDER BY TIMESTAMP DESC LIMIT 1",
                      {(now + FUTURE_SLACK) * *units}, [&](sqlite3_stmt* row) {
                          last.emplace(sqlite3_column_int64(row, 0), sqlite3_column_int64(row, 1));
                      }));
    if (!last) return std::optional<Sample>();

    struct Stage {
        std::int64_t timestamp;
        int stage;
    };
    std::vector<Stage> night;
    PEMI_TRY(each_row(
        database,
        "SELECT TIMESTAMP, STAGE FROM " + table +
            " WHERE DEVICE_ID = ?1 AND TIMESTAMP BETWEEN ?2 AND ?3"
            " ORDER BY TIMESTAMP LIMIT " +
            std::to_string(MAX_NIGHT_SAMPLES),
        {last->second, last->first - NIGHT_SPAN * *units, last->first}, [&](sqlite3_stmt* row) {
            night.push_back({sqlite3_column_int64(row, 0), sqlite3_column_int(row, 1)});
        }));

    double asleep_seconds = 0;
    for (std::size_t i = 1; i < night.size(); ++i) {
        const double span =
            static_cast<double>(night[i].timestamp - night[i - 1].timestamp) / *units;
        if (span <= 0 || span > LONGEST_STAGE) continue;
        const int stage = source.mark == StageMark::closes ? night[i].stage : night[i - 1].stage;
        if (std::ranges::find(source.asleep, stage) != source.asleep.end()) asleep_seconds += span;
    }
    if (asleep_seconds <= 0) return std::optional<Sample>();
    const double hours = std::round(asleep_seconds / HOUR * 100) / 100;
    return std::optional<Sample>(Sample{hours, last->first / *units});
}

std::string local_date(std::int64_t seconds) {
    const std::time_t at = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&at, &local);
    std::array<char, 16> date{};
    std::strftime(date.data(), date.size(), "%Y-%m-%d", &local);
    return date.data();
}

void keep_newest(std::optional<Sample>& held, const std::optional<Sample>& found) {
    if (found && (!held || found->seconds > held->seconds)) held = found;
}

}  // namespace

Result<std::optional<WearableReading>> read_gadgetbridge(const std::string& path,
                                                         std::int64_t now) {
    // Opened once, without waiting (a pipe swapped in would block a plain
    // open), and handed to SQLite as that descriptor: what is checked is
    // what is read.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return fail(std::string(GADGETBRIDGE_UNREADABLE));
    const char* vfs = descriptor_vfs();
    if (vfs == nullptr) return fail(std::string(GADGETBRIDGE_UNREADABLE));

    sqlite3* raw = nullptr;
    // immutable: no lock, no journal or shared-memory file looked for or made
    // beside it (a copy exported in WAL mode would gain both, in a folder the
    // user syncs).
    const int opened =
        sqlite3_open_v2(("file:" + descriptor_database_name(file.get()) + "?immutable=1").c_str(),
                        &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs);
    Database database(raw);
    if (opened != SQLITE_OK) return fail(std::string(GADGETBRIDGE_UNREADABLE));
    int budget = BUDGET_TICKS;
    limit(database.get(), budget);

    std::set<std::string, std::less<>> tables;
    PEMI_TRY(listed, each_row(database.get(),
                              // As SQLite reads the schema, not as sqlite_master's
                              // rows claim: no view or virtual table stands in.
                              "SELECT name FROM pragma_table_list"
                              " WHERE schema = 'main' AND type = 'table'",
                              {}, [&](sqlite3_stmt* row) {
                                  if (const auto* name = sqlite3_column_text(row, 0))
                                      tables.emplace(reinterpret_cast<const char*>(name));
                              }));
    const auto known = [&](std::string_view table) { return tables.contains(table); };
    const bool any = std::ranges::any_of(VALUE_TABLES, known, &ValueTable::table) ||
                     std::ranges::any_of(STAGE_TABLES, known, &StageTable::table);
    if (!listed || !any) return fail(std::string(GADGETBRIDGE_NOT_A_DATABASE));
    for (const auto& table : tables) {
        if (!known(table)) continue;
        PEMI_TRY(plain, plain_table(database.get(), table));
        if (!plain) return fail(std::string(GADGETBRIDGE_NOT_A_DATABASE));
    }

    std::optional<Sample> sleep, hrv, rhr;
    for (const auto& source : STAGE_TABLES) {
        if (!known(source.table)) continue;
        PEMI_TRY(night, last_night(database.get(), source, now));
        keep_newest(sleep, night);
    }
    for (const auto& source : VALUE_TABLES) {
        if (!known(source.table)) continue;
        PEMI_TRY(latest, latest_value(database.get(), source, now));
        keep_newest(source.metric == "hrv" ? hrv : rhr, latest);
    }

    const std::array<std::pair<std::string_view, const std::optional<Sample>*>, 3> metrics{
        {{"sleep", &sleep}, {"hrv", &hrv}, {"rhr", &rhr}}};
    std::optional<std::int64_t> newest;
    for (const auto& [name, sample] : metrics)
        if (*sample) newest = std::max(newest.value_or((*sample)->seconds), (*sample)->seconds);
    if (!newest) return std::optional<WearableReading>();

    WearableReading reading;
    reading.day = local_date(*newest);
    reading.score = ScoreState::none;
    for (const auto& [name, sample] : metrics)
        if (*sample && *newest - (*sample)->seconds <= FRESH_SPAN)
            reading.metrics.emplace_back(std::string(name), (*sample)->value);
    return std::optional<WearableReading>(std::move(reading));
}

}  // namespace pemi::core
