/*
 * Checks what callers may rely on from a save store, then what the SQLite one does with its file.
 * One parameterized suite runs the same calls against a memory store, a file store and an SQLite
 * store kept in memory. Later tests prepare files, open a SqliteSaveStore on them, and compare
 * return values, captured warnings and the bytes on disk. A LogCapture must exist before the store
 * whose opening it watches, and blocks close a store before its file is altered or read raw. The
 * last tests cover the process-wide current store and the choice of save path.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>

#include "platform/log.h"
#include "platform/save/memory_save_store.h"
#include "platform/save/save_path.h"
#include "platform/save/save_store.h"
#include "platform/save/sqlite_save_store.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using TempDir = test_support::TempDir;

// Finds names that start with, for example, save.db.corrupt-. A log moved aside along with its
// save is left out, so that one damaged save counts as one.
std::vector<fs::path> AsideFiles(const fs::path& db) {
    std::vector<fs::path> out;
    const std::string prefix = db.filename().string() + ".corrupt-";
    for (auto& e : fs::directory_iterator(db.parent_path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.find("-wal") == std::string::npos) out.push_back(e.path());
    }
    return out;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces what the file held. The stream closes on return, so the bytes are in place before a
// store opens the path.
void WriteAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// ---- The contract, for both stores ----

struct StoreKind {
    const char* name;
    // Receives the test's own temporary folder; the memory store has no use for it.
    std::function<std::shared_ptr<SaveStore>(const fs::path& dir)> make;
};

class SaveStoreContract : public testing::TestWithParam<StoreKind> {
  protected:
    // Must stay declared before store_: make needs the folder, and destruction in reverse order
    // closes the store before the folder goes.
    TempDir dir_;
    std::shared_ptr<SaveStore> store_ = GetParam().make(dir_.path());
};

TEST_P(SaveStoreContract, TypedValuesRoundTripAndAbsentKeysGiveTheDefault) {
    SaveStore& s = *store_;
    EXPECT_EQ(s.GetInt("playedLevelCount", 0), 0);
    EXPECT_TRUE(s.GetBool("SoundsEnabled", true));
    EXPECT_FALSE(s.HasKey("notFirstOpen"));
    EXPECT_EQ(s.TypeOf("notFirstOpen"), std::nullopt);

    ASSERT_TRUE(s.SetBool("notFirstOpen", true));
    ASSERT_TRUE(s.SetInt("min", std::numeric_limits<int32_t>::min()));
    ASSERT_TRUE(s.SetInt("max", std::numeric_limits<int32_t>::max()));
    ASSERT_TRUE(s.SetFloat("gold", 0.1f));
    ASSERT_TRUE(s.SetFloat("negZero", -0.0f));
    ASSERT_TRUE(s.SetFloat("inf", std::numeric_limits<float>::infinity()));

    EXPECT_TRUE(s.GetBool("notFirstOpen", false));
    EXPECT_EQ(s.GetInt("min", 0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(s.GetInt("max", 0), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(s.GetFloat("gold", 0), 0.1f);  // exactly the float that went in
    // Negative zero compares equal to 0.0f, so only the sign bit shows that it survived. The
    // default of 1 has a clear sign bit, so a lost key would fail here too.
    EXPECT_TRUE(std::signbit(s.GetFloat("negZero", 1)));
    EXPECT_EQ(s.GetFloat("inf", 0), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(s.HasKey("notFirstOpen"));
    EXPECT_EQ(s.TypeOf("gold"), SaveType::Float);

    // A new write replaces value and type.
    ASSERT_TRUE(s.SetInt("gold", 5));
    EXPECT_EQ(s.TypeOf("gold"), SaveType::Int);
    EXPECT_EQ(s.GetInt("gold", 0), 5);
}

TEST_P(SaveStoreContract, KeysAreTakenLiterally) {
    SaveStore& s = *store_;
    // Covers the empty key, quotes, SQL text, a parameter marker and UTF-8 bytes. Keys pasted into
    // a statement instead of bound to it would break or change the table.
    const std::string odd[] = {"", "it's", "'; DROP TABLE save_values; --", "?1", "\xc4\xb1 dotless"};
    // The keys get the values 0 to 4 in turn, so two keys treated as one would show as a wrong
    // number.
    int i = 0;
    for (const std::string& key : odd) ASSERT_TRUE(s.SetInt(key, i++)) << key;
    // The length 3 keeps the zero byte in the key. A store that handled keys as C strings would
    // cut it down to "a".
    s.SetInt(std::string("a\0b", 3), 99);
    i = 0;
    for (const std::string& key : odd) EXPECT_EQ(s.GetInt(key, -1), i++) << key;
    EXPECT_EQ(s.GetInt(std::string("a\0b", 3), -1), 99);
    // Five keys from the array and the one with the zero byte.
    EXPECT_EQ(s.Keys().size(), 6u);
}

TEST_P(SaveStoreContract, ReadingWithAnotherTypeWarnsAndGivesTheDefault) {
    SaveStore& s = *store_;
    s.SetFloat("currentMoney", 12.5f);
    s.SetBool("SoundsEnabled", false);
    LogCapture log;
    // The default differs from what a conversion would give: 12.5 turned into an int would be 12,
    // not 3. The stored type is never converted, only refused.
    EXPECT_EQ(s.GetInt("currentMoney", 3), 3);
    EXPECT_TRUE(s.GetBool("currentMoney", true));
    EXPECT_EQ(s.GetFloat("SoundsEnabled", 2.0f), 2.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"currentMoney\" holds a float, read as an int"), 1);
    EXPECT_EQ(s.GetFloat("currentMoney", 0), 12.5f);  // the value itself is untouched
}

TEST_P(SaveStoreContract, KeysListInKeyOrderWithTypeAndText) {
    SaveStore& s = *store_;
    s.SetInt("currentLevel", 7);
    s.SetBool("VibrationsEnabled", false);
    s.SetFloat("gold", 0.1f);
    s.SetInt("Z", -3);
    std::vector<std::tuple<std::string, SaveType, std::string>> got;
    for (const SaveEntry& e : s.Keys()) got.emplace_back(e.key, e.type, e.value);
    // Key order is byte order, so capitals come before small letters: V, Z, c, g. An order that
    // ignored case would start with currentLevel. The float's text is the short 0.1, not the
    // longer digits of its exact value.
    decltype(got) want = {{"VibrationsEnabled", SaveType::Bool, "false"},
                          {"Z", SaveType::Int, "-3"},
                          {"currentLevel", SaveType::Int, "7"},
                          {"gold", SaveType::Float, "0.1"}};
    EXPECT_EQ(got, want);
}

TEST_P(SaveStoreContract, DeleteKeyAndDeleteAllLeaveAUsableStore) {
    SaveStore& s = *store_;
    s.SetInt("currentLevel", 7);
    s.SetBool("SoundsEnabled", false);
    ASSERT_TRUE(s.DeleteKey("currentLevel"));
    EXPECT_FALSE(s.HasKey("currentLevel"));
    EXPECT_TRUE(s.HasKey("SoundsEnabled"));
    // Deleting a key that is not there counts as success, since the result is what the caller
    // asked for.
    EXPECT_TRUE(s.DeleteKey("never-there"));

    s.SetInt("playedLevelCount", 4);
    ASSERT_TRUE(s.DeleteAll());
    EXPECT_TRUE(s.Keys().empty());
    EXPECT_TRUE(s.GetBool("SoundsEnabled", true));
    EXPECT_EQ(s.GetInt("playedLevelCount", 0), 0);
    ASSERT_TRUE(s.SetInt("playedLevelCount", 1));
    EXPECT_EQ(s.GetInt("playedLevelCount", 0), 1);

    // Holds for the stores without a file as well: the values are gone, and the same object takes
    // new writes without being made again.
    ASSERT_TRUE(s.DeleteFile());
    EXPECT_TRUE(s.Keys().empty());
    ASSERT_TRUE(s.SetInt("currentLevel", 2));
    EXPECT_EQ(s.GetInt("currentLevel", 0), 2);
}

TEST_P(SaveStoreContract, WriteListenersSeeEverySuccessfulWrite) {
    SaveStore& s = *store_;
    std::vector<std::string> seen;
    // The returned id is the handle for taking the listener off again below.
    int id = s.AddWriteListener([&](const std::string& key, SaveType type, const SaveValue& value) {
        seen.push_back(key + " " + SaveTypeName(type) + " " + SaveValueText(value));
    });
    s.SetInt("currentLevel", 7);
    s.SetBool("SoundsEnabled", false);
    {
        LogCapture log;
        // NaN is refused with a warning and false, and the listener is not told, which is why the
        // list below has gold only once, with 2.5.
        EXPECT_FALSE(s.SetFloat("gold", std::nanf("")));  // refused: not a value
        EXPECT_EQ(log.Count(LogLevel::Warning, "\"gold\""), 1);
    }
    s.SetFloat("gold", 2.5f);
    s.RemoveWriteListener(id);
    // Written after the listener was removed, so this 8 must not appear in the list.
    s.SetInt("currentLevel", 8);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"currentLevel int 7", "SoundsEnabled bool false", "gold float 2.5"}));
    EXPECT_FALSE(std::isnan(s.GetFloat("gold", 0)));
}

TEST_P(SaveStoreContract, WritesInsideABatchAreReportedWhenItCommits) {
    SaveStore& s = *store_;
    std::vector<std::string> seen;
    s.AddWriteListener([&](const std::string& key, SaveType, const SaveValue& value) {
        seen.push_back(key + " " + SaveValueText(value));
    });
    {
        SaveBatch outer(s);
        s.SetInt("currentLevel", 3);
        {
            // Closing the inner batch commits nothing, as the empty list below shows; the writes
            // are reported when the outermost one closes.
            SaveBatch inner(s);
            s.SetFloat("gold", 40.0f);
        }
        EXPECT_TRUE(seen.empty()) << "a write was reported before its batch committed";
        EXPECT_EQ(s.GetInt("currentLevel", 0), 3);  // reads see it at once
    }
    // Both writes are reported once each and in the order they were made, whichever batch they
    // were made in.
    EXPECT_EQ(seen, (std::vector<std::string>{"currentLevel 3", "gold 40"}));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, SaveStoreContract,
    testing::Values(StoreKind{"Memory", [](const fs::path&) { return std::make_shared<MemorySaveStore>(); }},
                    StoreKind{"Sqlite",
                              [](const fs::path& dir) {
                                  auto s = std::make_shared<SqliteSaveStore>(dir / "save.db");
                                  // A store that cannot use its file falls back to memory and
                                  // would still pass much of the contract. This check keeps such a
                                  // fallback from going unnoticed.
                                  EXPECT_TRUE(s->persistent());
                                  return s;
                              }},
                    StoreKind{"SqliteInMemory",
                              [](const fs::path& dir) {
                                  SqliteSaveOptions options;
                                  // persistent() is expected to be true here although no file is
                                  // involved: it tells that writes reach the database the store
                                  // was asked to use.
                                  options.throwaway = options.inMemory = true;
                                  auto s = std::make_shared<SqliteSaveStore>(dir / "save.db", options);
                                  EXPECT_TRUE(s->persistent());
                                  return s;
                              }}),
    [](const testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

// ---- The file store ----

TEST(SqliteSaveStore, ValuesAndTypesSurviveReopeningInWalMode) {
    TempDir dir;
    // Neither folder exists yet, so the store has to create the whole chain before it can create
    // the file.
    const fs::path path = dir.path() / "nested" / "deeper" / "save.db";
    {
        SqliteSaveStore s(path);
        ASSERT_TRUE(s.persistent());
        s.SetInt("currentLevel", 7);
        s.SetBool("notFirstOpen", true);
        s.SetFloat("gold", 123.25f);
    }
    {
        LogCapture log;
        SqliteSaveStore s(path);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
        EXPECT_EQ(s.GetInt("currentLevel", 0), 7);
        EXPECT_EQ(s.TypeOf("notFirstOpen"), SaveType::Bool);
        EXPECT_EQ(s.GetFloat("gold", 0), 123.25f);
    }
    // A plain SQLite connection, so the answers come from the file and not from the store's own
    // code. WAL mode is recorded in the database file, which is why a new connection reports it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    // The statement must be finalized first, or sqlite3_close would refuse to close the
    // connection.
    sqlite3_finalize(stmt);
    // The table's own checks refuse a value that does not fit its type, whoever writes it.
    EXPECT_NE(sqlite3_exec(db, "INSERT INTO save_values VALUES ('x', 'int', 1.5)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

TEST(SqliteSaveStore, AWriteIsOnDiskWhenTheCallReturns) {
    TempDir dir;
    const fs::path path = dir.path() / "save.db";
    { SqliteSaveStore prepare(path); }

    // The store that created the file is already closed, because an SQLite connection must not be
    // carried across a fork. The child opens its own.
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Log::SetStderrEnabled(false);
        SqliteSaveStore s(path);
        s.SetInt("currentLevel", 7);
        raise(SIGKILL);  // no destructor, no close, no checkpoint
        // Reached only if the signal could not be raised; the parent then sees a normal exit and
        // fails at WIFSIGNALED.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_TRUE(fs::exists(path.string() + "-wal"));  // the value lives in the log the child left behind

    LogCapture log;
    SqliteSaveStore s(path);
    EXPECT_EQ(s.GetInt("currentLevel", 0), 7);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

std::string RandomBytes(size_t n) {
    // The fixed seed gives the same bytes on each call and each run, so a failing case can be
    // repeated.
    std::mt19937 gen(42);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(gen() & 0xff);
    return out;
}

// Goes around the store to make files it would not write itself, creating the file if there is
// none. Result codes are dropped, so a mistake in the SQL shows only in the checks that follow;
// sqlite3_exec stops at the first statement that fails.
void WriteForeignDatabase(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A real save large enough to span many pages, so that cutting it loses table pages.
void WriteRealSave(const fs::path& path) {
    { SqliteSaveStore s(path); }
    // One transaction around the 3000 inserts; without it each row would be a commit of its own,
    // with its own wait for the disk.
    std::string sql = "BEGIN;";
    // The number in the key is also the value, so level-progress-key-7 holds 7. The open test
    // reads that key to prove that a read-only save is understood.
    for (int i = 0; i < 3000; ++i) {
        sql += "INSERT INTO save_values VALUES ('level-progress-key-" + std::to_string(i) + "', 'int', " +
               std::to_string(i) + ");";
    }
    WriteForeignDatabase(path, sql + "COMMIT;");
}

// What opening makes of a file that is not a plain intact save.
enum class Outcome {
    MovedAside,  // damaged and ours: kept beside as it was, a fresh save in its place
    Refused,     // not a save of this game: left byte for byte as it was, nothing saved to it
    ReadOnly,    // ours but not understood for writing: its values are read, nothing is written to it
    Fresh,       // nothing in it to lose: used as a new save
};

// One way a file can look when the store opens it, with the expected result. The name becomes part
// of the test's name, so it must be unique and made of letters, digits or underscores.
struct OpenCase {
    const char* name;
    // Called with a path in an empty folder, and has to leave a file there, closed, since its
    // bytes are read before the store opens it.
    std::function<void(const fs::path&)> prepare;
    // Whether the path is treated as chosen by the player. The same text file is moved aside when
    // this is false and refused when it is true.
    bool givenPath;
    Outcome outcome;
};

class SqliteSaveStoreOpen : public testing::TestWithParam<OpenCase> {
  protected:
    static SqliteSaveOptions Options(bool given) {
        SqliteSaveOptions o;
        o.givenPath = given;
        return o;
    }
};

TEST_P(SqliteSaveStoreOpen, OnlyADamagedSaveOfOursIsMovedAside) {
    TempDir dir;
    const fs::path path = dir.path() / "save.db";
    GetParam().prepare(path);
    // Taken before the store touches the file; both the copy moved aside and a refused file must
    // equal it to the byte.
    const std::string before = ReadAll(path);
    const Outcome outcome = GetParam().outcome;

    LogCapture log;
    SqliteSaveStore s(path, Options(GetParam().givenPath));
    EXPECT_EQ(log.Count(LogLevel::Warning), outcome == Outcome::Fresh ? 0 : 1);
    if (outcome != Outcome::Fresh) {
        EXPECT_EQ(log.Count(LogLevel::Warning, path.string()), 1);
    }
    std::vector<fs::path> aside = AsideFiles(path);
    // An assertion and not an expectation, because aside[0] is read just below.
    ASSERT_EQ(aside.size(), outcome == Outcome::MovedAside ? 1u : 0u);
    if (outcome == Outcome::MovedAside) {
        EXPECT_EQ(ReadAll(aside[0]), before);  // for whoever wants to look
    }

    const bool writable = outcome == Outcome::MovedAside || outcome == Outcome::Fresh;
    EXPECT_EQ(s.persistent(), writable);
    if (outcome == Outcome::ReadOnly) {
        EXPECT_EQ(s.GetInt("level-progress-key-7", 0), 7);
    }
    // The game plays on: what it writes reads back this run, and reaches the file only if it is ours.
    EXPECT_EQ(s.SetInt("currentLevel", 3), writable);
    EXPECT_EQ(s.GetInt("currentLevel", 0), 3);
    // Still one: the write refused above adds no second warning to the one given at opening.
    EXPECT_EQ(log.Count(LogLevel::Warning), outcome == Outcome::Fresh ? 0 : 1);

    // Opened while s is alive, so it sees what is in the file and not what s remembers. Where
    // writing was refused, the 3 never got there and the default 0 comes back.
    SqliteSaveStore again(path, Options(GetParam().givenPath));
    EXPECT_EQ(again.GetInt("currentLevel", 0), writable ? 3 : 0);
    if (!writable) {
        // By now two stores have opened the file and one has tried to write, and it must still be
        // unchanged.
        EXPECT_EQ(ReadAll(path), before);
    }
}

// The user_version number is stored in the database itself. Changing it leaves the table and its
// rows intact, so the file differs from a normal save in its version alone.
void ChangeFormatVersion(const fs::path& p) {
    WriteRealSave(p);
    WriteForeignDatabase(p, "PRAGMA user_version = 2");
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqliteSaveStoreOpen,
    testing::Values(
        OpenCase{"RandomBytes", [](const fs::path& p) { WriteAll(p, RandomBytes(8192)); }, false,
                 Outcome::MovedAside},
        OpenCase{"TruncatedSave",
                 [](const fs::path& p) {
                     WriteRealSave(p);
                     // The first half stays, with the database header and so the mark that makes
                     // the file ours, while the pages behind it are gone.
                     fs::resize_file(p, fs::file_size(p) / 2);
                 },
                 false, Outcome::MovedAside},
        OpenCase{"HeaderOnly",
                 [](const fs::path& p) {
                     WriteRealSave(p);
                     // An SQLite header is exactly 100 bytes long, so the mark survives without
                     // any table at all.
                     fs::resize_file(p, 100);
                 },
                 false, Outcome::MovedAside},
        OpenCase{"TextFile", [](const fs::path& p) { WriteAll(p, "currentLevel=7\nnotFirstOpen=true\n"); },
                 false, Outcome::MovedAside},
        // Named on the command line, garbage may be anyone's; a damaged file with our mark is still ours.
        OpenCase{"GivenTextFile", [](const fs::path& p) { WriteAll(p, "currentLevel=7\nnotFirstOpen=true\n"); },
                 true, Outcome::Refused},
        OpenCase{"GivenRandomBytes", [](const fs::path& p) { WriteAll(p, RandomBytes(8192)); }, true,
                 Outcome::Refused},
        OpenCase{"GivenTruncatedSave",
                 [](const fs::path& p) {
                     WriteRealSave(p);
                     fs::resize_file(p, fs::file_size(p) / 2);
                 },
                 true, Outcome::MovedAside},
        // Intact databases are never damaged, whoever made them.
        OpenCase{"OtherProgramsDatabase",
                 [](const fs::path& p) { WriteForeignDatabase(p, "CREATE TABLE notes (body TEXT)"); }, false,
                 Outcome::Refused},
        OpenCase{"GivenOtherProgramsDatabase",
                 [](const fs::path& p) { WriteForeignDatabase(p, "CREATE TABLE notes (body TEXT)"); }, true,
                 Outcome::Refused},
        OpenCase{"NewerFormatVersion", ChangeFormatVersion, false, Outcome::ReadOnly},
        OpenCase{"AlteredSchema",
                 [](const fs::path& p) {
                     WriteRealSave(p);
                     // The extra column makes the table differ from the one the store creates, yet
                     // the old columns can still be read.
                     WriteForeignDatabase(p, "ALTER TABLE save_values ADD COLUMN extra");
                 },
                 false, Outcome::ReadOnly},
        OpenCase{"EmptyFileIsANewStore", [](const fs::path& p) { WriteAll(p, ""); }, true, Outcome::Fresh}),
    [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST(SqliteSaveStore, ARowBreakingTheTableChecksIsSkippedAndTheRestKept) {
    TempDir dir;
    const fs::path path = dir.path() / "save.db";
    {
        SqliteSaveStore s(path);
        s.SetInt("currentLevel", 7);
    }
    WriteForeignDatabase(path,
                         "PRAGMA ignore_check_constraints = 1; INSERT INTO save_values VALUES ('gold', 'int', 2.5)");
    LogCapture log;
    SqliteSaveStore s(path);
    EXPECT_TRUE(s.persistent());
    EXPECT_TRUE(AsideFiles(path).empty());
    EXPECT_EQ(s.GetInt("currentLevel", 0), 7);
    // The default of -1 cannot be mistaken for the damaged 2.5 or for a rounded form of it.
    EXPECT_EQ(s.GetInt("gold", -1), -1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"gold\" has a damaged value"), 1);
    EXPECT_TRUE(s.SetInt("gold", 3));  // the bad row is replaced by a good one
    EXPECT_EQ(s.GetInt("gold", -1), 3);
}

TEST(SqliteSaveStore, TheLogOfADamagedFileIsNotReplayedIntoTheFreshStore) {
    TempDir dir;
    const fs::path path = dir.path() / "save.db";
    const std::string junk = RandomBytes(4096);
    WriteAll(path, junk);
    // SQLite finds a log by the name of its database, so a log left here would be taken as
    // belonging to the fresh file created under the same name.
    WriteAll(path.string() + "-wal", junk);
    WriteAll(path.string() + "-shm", junk);
    LogCapture log;
    SqliteSaveStore s(path);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(AsideFiles(path).size(), 1u);
    // A -wal file may well exist again, now that of the fresh store. A missing one reads as an
    // empty string, which differs from the junk too.
    EXPECT_NE(ReadAll(path.string() + "-wal"), junk);
    EXPECT_TRUE(s.Keys().empty());
    EXPECT_TRUE(s.SetBool("notFirstOpen", true));
}

// A save kept in memory leaves the disk alone: a file already at its name is neither read nor changed,
// a store open on the same name reads what was written, and the values go with the last store.
TEST(SqliteSaveStore, ASaveInMemoryIsSharedByNameUntilItsLastStoreCloses) {
    TempDir dir;
    const fs::path path = dir.path() / "save.db";
    {
        // Leaves a 4 on disk under the name used below; the block closes the store, so the bytes
        // taken next are settled.
        SqliteSaveStore onDisk(path);
        onDisk.SetInt("currentLevel", 4);
    }
    const std::string before = ReadAll(path);
    SqliteSaveOptions options;
    options.inMemory = true;
    {
        SqliteSaveStore first(path, options);
        EXPECT_EQ(first.GetInt("currentLevel", 0), 0) << "the file was read";
        EXPECT_TRUE(first.SetInt("currentLevel", 9));
        EXPECT_TRUE(first.SetFloat("gold", 130.5f));
        // Opened while the first is still alive. Both use the same path as their name, so the
        // second sees the 9 and the 130.5 without any file between them.
        SqliteSaveStore second(path, options);
        EXPECT_EQ(second.GetInt("currentLevel", 0), 9);
        EXPECT_EQ(second.GetFloat("gold", 0), 130.5f);
    }
    EXPECT_EQ(ReadAll(path), before);
    for (const char* beside : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(fs::exists(path.string() + beside)) << beside;
    // Both earlier stores are closed, and their values went with them, so the same name now starts
    // out empty.
    SqliteSaveStore later(path, options);
    EXPECT_EQ(later.GetInt("currentLevel", 0), 0);
    SqliteSaveStore file(path);
    EXPECT_EQ(file.GetInt("currentLevel", 0), 4);
}

TEST(SqliteSaveStore, UnusablePlaceFallsBackToMemoryWithOneWarning) {
    TempDir dir;
    // A regular file stands where a folder is needed. Unlike missing permissions, this stops root
    // as well, so the test works for any user.
    WriteAll(dir.path() / "not-a-folder", "x");
    const fs::path path = dir.path() / "not-a-folder" / "save.db";
    LogCapture log;
    SqliteSaveStore s(path);
    EXPECT_FALSE(s.persistent());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, path.string()), 1);
    EXPECT_FALSE(s.SetInt("currentLevel", 4));  // not saved, but played on with
    EXPECT_EQ(s.GetInt("currentLevel", 0), 4);
    // With no file to remove, this still has to clear the values held in memory, and without a
    // second warning.
    s.DeleteFile();
    EXPECT_FALSE(s.HasKey("currentLevel"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(ReadAll(dir.path() / "not-a-folder"), "x");
}

TEST(SqliteSaveStore, DeleteFileRemovesTheFileAndStartsOver) {
    TempDir dir;
    const fs::path path = dir.path() / "save.db";
    SqliteSaveStore s(path);
    s.SetInt("currentLevel", 9);
    ASSERT_TRUE(s.DeleteFile());
    EXPECT_FALSE(s.HasKey("currentLevel"));
    // The same store object goes on after the deletion, so it must now be writing to a new file.
    // The second store opened below proves that by finding this value and not the old level.
    s.SetInt("playedLevelCount", 1);
    SqliteSaveStore other(path);
    EXPECT_FALSE(other.HasKey("currentLevel"));
    EXPECT_EQ(other.GetInt("playedLevelCount", 0), 1);
}

TEST(SqliteSaveStore, TheCommitListenerHearsEveryCommitThatReachedTheFile) {
    TempDir dir;
    SqliteSaveStore s(dir.path() / "save.db");
    int commits = 0;
    s.SetCommitListener([&] { ++commits; });
    s.SetInt("currentLevel", 1);
    // A write outside a batch is a commit of its own.
    EXPECT_EQ(commits, 1);
    {
        SaveBatch batch(s);
        s.SetInt("currentLevel", 2);
        s.SetFloat("softCurrencyGold", 60.0f);
        EXPECT_EQ(commits, 1);  // nothing is on disk before the batch closes
    }
    // Two writes in one batch make one commit, so the count goes from 1 to 2. DeleteKey, DeleteAll
    // and DeleteFile then add one each, giving 4 and finally 5.
    EXPECT_EQ(commits, 2);
    s.DeleteKey("currentLevel");
    s.DeleteAll();
    EXPECT_EQ(commits, 4);
    s.DeleteFile();
    EXPECT_EQ(commits, 5);

    // A store that cannot write commits nothing, so it tells of nothing.
    WriteAll(dir.path() / "not-a-folder", "x");
    LogCapture log;
    SqliteSaveStore memoryOnly(dir.path() / "not-a-folder" / "save.db");
    int none = 0;
    memoryOnly.SetCommitListener([&] { ++none; });
    memoryOnly.SetInt("currentLevel", 4);
    EXPECT_EQ(none, 0);
}

// ---- The current-store slot and the save location ----

TEST(SaveStoreSlot, StartsAsAMemoryStoreAndTakesAnInstalledOne) {
    // The slot belongs to the whole process, so an earlier test may have left a store in it. A
    // null pointer brings back a memory store.
    SaveStore::SetCurrent(nullptr);
    SaveStore::Current().SetInt("currentLevel", 1);
    EXPECT_NE(dynamic_cast<MemorySaveStore*>(&SaveStore::Current()), nullptr);

    auto installed = std::make_shared<MemorySaveStore>();
    SaveStore::SetCurrent(installed);
    EXPECT_EQ(&SaveStore::Current(), installed.get());
    // Installing a store replaces the object and carries no values over: the level written above
    // stays with the earlier store.
    EXPECT_FALSE(SaveStore::Current().HasKey("currentLevel"));
    // Leaves the slot without the installed store, so that later tests do not write into it.
    SaveStore::SetCurrent(nullptr);
    EXPECT_NE(&SaveStore::Current(), installed.get());
}

// Sets or, for a null value, unsets an environment variable and puts the former state back at the
// end of the scope. The environment is shared by the whole process, so a change left behind would
// reach other tests.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string, because the pointer from getenv may no longer be valid after
        // setenv or unsetenv.
        if (const char* old = getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Kept as a bare pointer, so the name has to outlive the object; the string literals used here
    // do.
    const char* name_;
    // Empty when the variable was not set, which is different from being set to an empty string:
    // the first is unset again, the second restored.
    std::optional<std::string> old_;
};

TEST(SavePath, OverrideThenEnvironmentThenDataHome) {
    struct Case {
        const char* save;
        const char* xdg;
        const char* home;
        std::optional<std::string> override;
        const char* want;
    };
    // The order is the override, COUNTERMARCH_SAVE, XDG_DATA_HOME and then HOME. An empty string
    // counts as absent at each of the first three steps, so an override of "" still gives
    // /tmp/mine.db. A relative XDG_DATA_HOME is passed over in favour of HOME.
    const Case cases[] = {
        {nullptr, nullptr, "/home/p", std::nullopt, "/home/p/.local/share/countermarch/save.db"},
        {nullptr, "/data", "/home/p", std::nullopt, "/data/countermarch/save.db"},
        {nullptr, "relative/dir", "/home/p", std::nullopt, "/home/p/.local/share/countermarch/save.db"},
        {"", "", "/home/p", std::nullopt, "/home/p/.local/share/countermarch/save.db"},
        {"/tmp/mine.db", "/data", "/home/p", std::nullopt, "/tmp/mine.db"},
        {"/tmp/mine.db", "/data", "/home/p", std::string("cli.db"), "cli.db"},
        {"/tmp/mine.db", nullptr, "/home/p", std::string(""), "/tmp/mine.db"},
    };
    for (const Case& c : cases) {
        // The three guards end with each pass of the loop, so no case inherits a variable from the
        // one before.
        ScopedEnv save("COUNTERMARCH_SAVE", c.save);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(ResolveSavePath(c.override), fs::path(c.want))
            << (c.save ? c.save : "-") << " " << (c.xdg ? c.xdg : "-");
    }
}

}  // namespace
}  // namespace engine
