// The SQLite save store: opening (what the file is, whether it can be read, whether it can be written),
// the move-aside of a damaged save of ours, the values kept in memory while the file cannot be written,
// and the typed reads and writes through prepared statements.
#include "platform/save/sqlite_save_store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <ctime>
#include <fstream>
#include <random>
#include <system_error>
#include <thread>

#include "platform/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// "CMSV": marks a file as ours, so a database of some other program is not taken for a save.
constexpr int kApplicationId = 0x434d5356;
constexpr int kSchemaVersion = 1;
// Another copy of the game may hold a lock for a moment; waiting briefly beats giving up the file.
constexpr int kBusyTimeoutMs = 2000;

// Compared verbatim with the stored schema text on open. The checks keep each value in the shape its
// type promises, whoever writes the file.
constexpr const char* kCreateTable =
    "CREATE TABLE save_values (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL, "
    "CHECK ((type = 'bool' AND typeof(value) = 'integer' AND value IN (0, 1)) OR "
    "(type = 'int' AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647) OR "
    "(type = 'float' AND typeof(value) = 'real'))) WITHOUT ROWID";

std::string Quote(const fs::path& p) {
    std::string out = "\"";
    out += p.string();
    out += '"';
    return out;
}

// Resets a statement when the call that used it ends, whatever the path out.
class StatementScope {
  public:
    explicit StatementScope(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementScope() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

  private:
    sqlite3_stmt* stmt_;
};

std::string ErrorText(sqlite3* db, int rc) {
    if (db && sqlite3_errcode(db) == rc) return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

int Primary(int rc) { return rc & 0xff; }
bool IsBusy(int rc) { return Primary(rc) == SQLITE_BUSY || Primary(rc) == SQLITE_LOCKED; }
bool IsDamage(int rc) { return Primary(rc) == SQLITE_CORRUPT || Primary(rc) == SQLITE_NOTADB; }

// Runs a statement and collects its first column, as text, of every row.
int QueryText(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

std::optional<SaveValue> Decode(sqlite3_stmt* stmt, int typeColumn, int valueColumn) {
    const unsigned char* typeText = sqlite3_column_text(stmt, typeColumn);
    if (!typeText) return std::nullopt;
    std::optional<SaveType> type = ParseSaveType(reinterpret_cast<const char*>(typeText));
    if (!type) return std::nullopt;
    int storage = sqlite3_column_type(stmt, valueColumn);
    switch (*type) {
        case SaveType::Bool:
            if (storage != SQLITE_INTEGER) return std::nullopt;
            return SaveValue(sqlite3_column_int64(stmt, valueColumn) != 0);
        case SaveType::Int: {
            if (storage != SQLITE_INTEGER) return std::nullopt;
            sqlite3_int64 v = sqlite3_column_int64(stmt, valueColumn);
            if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
            return SaveValue(static_cast<int32_t>(v));
        }
        case SaveType::Float:
            if (storage != SQLITE_FLOAT) return std::nullopt;
            return SaveValue(static_cast<float>(sqlite3_column_double(stmt, valueColumn)));
    }
    return std::nullopt;
}

// What a readable database holds.
struct Shape {
    enum Kind { Fresh, Ours, Foreign, Unknown } kind = Fresh;
    std::string why;  // for Unknown: what this version does not understand
};

struct Probe {
    int rc = SQLITE_OK;
    std::string error;
    Shape shape;
};

// Reads the mark, the format version and the schema, in one read so that a save being created by
// another process is seen before or after, never half made. `inTransaction`: the caller holds one.
Probe Inspect(sqlite3* db, bool inTransaction) {
    Probe p;
    auto fail = [&](int rc) {
        p.rc = rc;
        p.error = ErrorText(db, rc);
        if (!inTransaction && !sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
        return p;
    };
    int rc;
    if (!inTransaction && (rc = Exec(db, "BEGIN")) != SQLITE_OK) return fail(rc);
    std::vector<std::string> id, version, rows;
    if ((rc = QueryText(db, "PRAGMA application_id", id)) != SQLITE_OK) return fail(rc);
    if ((rc = QueryText(db, "PRAGMA user_version", version)) != SQLITE_OK) return fail(rc);
    // Everything in the schema but the table's own automatic index.
    if ((rc = QueryText(db,
                        "SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_schema "
                        "WHERE NOT (type = 'index' AND name LIKE 'sqlite_autoindex_save_values_%')",
                        rows)) != SQLITE_OK) {
        return fail(rc);
    }
    if (!inTransaction) Exec(db, "COMMIT");
    const int appId = id.empty() ? 0 : std::atoi(id[0].c_str());
    const int format = version.empty() ? 0 : std::atoi(version[0].c_str());
    if (rows.empty() && appId == 0 && format == 0) {
        p.shape.kind = Shape::Fresh;
    } else if (appId != kApplicationId) {
        p.shape.kind = Shape::Foreign;
    } else if (format != kSchemaVersion) {
        p.shape = {Shape::Unknown, format > kSchemaVersion
                                       ? "it was saved by a newer version of the game (format " +
                                             std::to_string(format) + ")"
                                       : "it has the unknown format " + std::to_string(format)};
    } else if (rows.size() != 1 || rows[0] != std::string("table save_values ") + kCreateTable) {
        p.shape = {Shape::Unknown, "it holds tables this version of the game does not know"};
    } else {
        p.shape.kind = Shape::Ours;
    }
    return p;
}

// A file name as an SQLite URI path: everything but the unreserved characters percent-encoded.
std::string UriPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

SqliteSaveStore::SqliteSaveStore(fs::path path, SqliteSaveOptions options)
    : path_(std::move(path)), options_(std::move(options)) {
    Open();
}

SqliteSaveStore::~SqliteSaveStore() { Close(); }

void SqliteSaveStore::Close() {
    for (sqlite3_stmt** s : {&get_, &put_, &delete_, &deleteAll_, &list_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqliteSaveStore::Open() {
    // A lock another copy of the game holds while it creates or recovers the file is waited out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    std::minstd_rand jitter(static_cast<unsigned>(::getpid()));
    for (;;) {
        busy_ = false;
        notice_.clear();
        noticeAlways_ = false;
        OpenOnce();
        if (!busy_ || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2 + jitter() % 20));
    }
    if (!notice_.empty() && (noticeAlways_ || !warned_)) Log::Warning(notice_);
    if (mode_ != Mode::Writable && !notice_.empty()) warned_ = true;
}

const char* SqliteSaveStore::Vfs() const {
    if (!options_.vfs.empty()) return options_.vfs.c_str();
    return InMemory() ? "memdb" : nullptr;
}

bool SqliteSaveStore::InMemory() const {
    return options_.inMemory && options_.vfs.empty() && sqlite3_vfs_find("memdb") != nullptr;
}

void SqliteSaveStore::OpenOnce() {
    Close();
    mode_ = Mode::Memory;
    retry_ = false;
    problem_.clear();

    // Nothing on the disk is looked at: the name is only the memory file's.
    if (InMemory()) {
        CreateFresh();
        return;
    }

    struct stat st{};
    if (::stat(path_.c_str(), &st) != 0) {
        const int err = errno;
        if (err != ENOENT) {
            UseMemory(std::string("cannot be reached (") + std::strerror(err) + ")", false);
            return;
        }
        CreateFresh();
        return;
    }
    // Only a plain file can be a save; nothing is opened or made beside a device, a FIFO or a folder.
    if (!S_ISREG(st.st_mode)) {
        UseMemory("is not a regular file", false, true);
        return;
    }
    if (st.st_size == 0) {
        CreateFresh();
        return;
    }
    OpenExisting();
}

void SqliteSaveStore::OpenExisting() {
    // Looked at read-only first: a file that turns out not to be ours is left exactly as it was.
    std::string why;
    if (!OpenReadOnly()) return;  // the step chose the mode and said why
    Probe probe = Inspect(db_, false);
    if (probe.rc != SQLITE_OK) {
        Close();
        if (IsDamage(probe.rc)) {
            Damaged(probe.error);
            return;
        }
        if (IsBusy(probe.rc)) busy_ = true;
        UseMemory("cannot be read (" + probe.error + ")", false);
        return;
    }
    switch (probe.shape.kind) {
        case Shape::Fresh:
            Close();
            CreateFresh();
            return;
        case Shape::Foreign:
            Close();
            UseMemory("is not a save file of this game", false, true);
            return;
        case Shape::Unknown:
            // Read what can be read; writing would mean changing a format this version does not know.
            if (!PrepareStatements(false, why)) {
                Close();
                UseMemory("cannot be read (" + probe.shape.why + "; " + why + ")", false);
                return;
            }
            mode_ = Mode::ReadOnly;
            problem_ = probe.shape.why;
            notice_ = "Save file " + Quote(path_) + " is read but not written: " + probe.shape.why +
                      "; what is played now is kept in memory only this run";
            return;
        case Shape::Ours:
            break;
    }
    Close();
    if (OpenWritable(why)) return;
    // (A lock held elsewhere also marks the attempt busy: Open tries again, but until then the save is read.)
    // An intact save that cannot be written now: play on from it, and save once the file takes writes.
    const std::string writeProblem = why;
    if (!OpenReadOnly()) return;
    if (!PrepareStatements(false, why)) {
        Close();
        UseMemory("cannot be read (" + why + ")", false);
        return;
    }
    mode_ = Mode::ReadOnly;
    retry_ = true;
    problem_ = writeProblem;
    notice_ = "Save file " + Quote(path_) + " cannot be written (" + writeProblem +
              "); its progress is read, and what is played now is kept in memory and saved when the file "
              "can be written again";
}

bool SqliteSaveStore::OpenReadOnly() {
    std::string why;
    const char* vfs = Vfs();
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY, vfs);
    auto check = [&]() -> int {
        if (rc != SQLITE_OK) return rc;
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        std::vector<std::string> rows;
        if ((rc = QueryText(db_, "PRAGMA quick_check", rows)) != SQLITE_OK) return rc;
        // A row that breaks a constraint is skipped when it is read; it does not make the file damaged.
        std::erase_if(rows, [](const std::string& r) {
            return r.rfind("CHECK constraint failed", 0) == 0 || r.rfind("NULL value in", 0) == 0;
        });
        if (rows.size() != 1 || rows[0] != "ok") {
            why = "integrity check: " + (rows.empty() ? std::string("no answer") : rows[0]);
            return SQLITE_CORRUPT;
        }
        return SQLITE_OK;
    };
    rc = check();
    if (rc != SQLITE_OK && !IsDamage(rc) && !IsBusy(rc)) {
        // A save in a folder that cannot be written, or on a full disk, has no shared-memory index and
        // cannot make one. Without a log that holds anything the file holds every value, and can be read
        // as it stands.
        std::error_code ec;
        const fs::path wal = path_.string() + "-wal";
        if (!fs::exists(wal, ec) || fs::file_size(wal, ec) == 0) {
            const std::string first = ErrorText(db_, rc);
            why.clear();
            Close();
            const std::string uri = "file:" + UriPath(path_.string()) + "?mode=ro&immutable=1";
            rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs);
            rc = check();
            // What failed first was no damage; a second look that goes worse does not make it so.
            if (rc != SQLITE_OK) {
                Close();
                UseMemory("cannot be read (" + first + ")", false);
                return false;
            }
        }
    }
    if (rc == SQLITE_OK) return true;
    std::string error = why.empty() ? ErrorText(db_, rc) : why;
    Close();
    if (IsDamage(rc)) {
        Damaged(error);
    } else if (IsBusy(rc)) {
        busy_ = true;
        UseMemory("is in use by another process (" + error + ")", false);
    } else {
        UseMemory("cannot be read (" + error + ")", false);
    }
    return false;
}

int SqliteSaveStore::OpenForWriting(int flags, std::string& why) {
    const char* vfs = Vfs();
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, vfs);
    if (rc != SQLITE_OK) return rc;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        why = "the file is read-only";
        return SQLITE_READONLY;
    }
    // Before the journal switch, which a fresh file otherwise syncs on.
    if ((rc = Exec(db_, options_.throwaway ? "PRAGMA synchronous = OFF" : "PRAGMA synchronous = FULL")) != SQLITE_OK)
        return rc;
    // A file in memory keeps the journal its layer chooses (in memory too); no log file beside it.
    if (InMemory()) return SQLITE_OK;
    std::vector<std::string> rows;
    if ((rc = QueryText(db_, "PRAGMA journal_mode = WAL", rows)) != SQLITE_OK) return rc;
    if (rows.size() != 1 || rows[0] != "wal") {
        why = "cannot switch to a WAL journal";
        return SQLITE_ERROR;
    }
    return SQLITE_OK;
}

void SqliteSaveStore::UseWritable() {
    mode_ = Mode::Writable;
    retry_ = false;
    problem_.clear();
}

bool SqliteSaveStore::OpenWritable(std::string& why) {
    auto fail = [&](int rc, std::string text = {}) {
        why = text.empty() ? ErrorText(db_, rc) : std::move(text);
        if (IsBusy(rc)) busy_ = true;
        Close();
        return false;
    };
    std::string text;
    int rc = OpenForWriting(SQLITE_OPEN_READWRITE, text);
    if (rc != SQLITE_OK) return fail(rc, text);
    // Taking the write lock makes the log beside the file: a folder that cannot be written shows here.
    if ((rc = Exec(db_, "BEGIN IMMEDIATE")) != SQLITE_OK) return fail(rc);
    Exec(db_, "ROLLBACK");
    if (!PrepareStatements(true, why)) {
        Close();
        return false;
    }
    UseWritable();
    return true;
}

void SqliteSaveStore::CreateFresh() {
    std::error_code ec;
    if (path_.has_parent_path() && !InMemory()) fs::create_directories(path_.parent_path(), ec);
    std::string why;
    auto fail = [&](int rc, std::string text = {}) {
        why = text.empty() ? ErrorText(db_, rc) : std::move(text);
        if (IsBusy(rc)) busy_ = true;
        if (db_ && !sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        Close();
        // Nothing was read, so nothing is lost: what is played is written once the file can be made.
        UseMemory("cannot be opened or created (" + why + ")", true);
    };
    std::string text;
    int rc = OpenForWriting(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, text);
    if (rc != SQLITE_OK) return fail(rc, text);

    // Two copies of the game may create the same save at once: the one that takes the write lock first
    // makes the table, the other finds it made, under the same lock.
    if ((rc = Exec(db_, "BEGIN IMMEDIATE")) != SQLITE_OK) return fail(rc);
    Probe probe = Inspect(db_, true);
    if (probe.rc != SQLITE_OK) return fail(probe.rc, probe.error);
    if (probe.shape.kind == Shape::Fresh) {
        const std::string init = std::string(kCreateTable) + "; PRAGMA application_id = " +
                                 std::to_string(kApplicationId) +
                                 "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
        if ((rc = Exec(db_, init)) != SQLITE_OK) return fail(rc);
    }
    if ((rc = Exec(db_, "COMMIT")) != SQLITE_OK) return fail(rc);
    if (probe.shape.kind != Shape::Fresh && probe.shape.kind != Shape::Ours) {
        // Someone else made a file here in the meantime: look at it as any existing file.
        Close();
        OpenExisting();
        return;
    }
    if (!PrepareStatements(true, why)) return fail(SQLITE_ERROR, why);
    UseWritable();
}

bool SqliteSaveStore::PrepareStatements(bool writable, std::string& why) {
    struct Prepared {
        sqlite3_stmt** slot;
        const char* sql;
        bool write;
    };
    const Prepared statements[] = {
        {&get_, "SELECT type, value FROM save_values WHERE key = ?1", false},
        {&list_, "SELECT key, type, value FROM save_values ORDER BY key", false},
        {&put_, "INSERT OR REPLACE INTO save_values (key, type, value) VALUES (?1, ?2, ?3)", true},
        {&delete_, "DELETE FROM save_values WHERE key = ?1", true},
        {&deleteAll_, "DELETE FROM save_values", true},
    };
    for (const Prepared& p : statements) {
        if (p.write && !writable) continue;
        int rc = sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.slot, nullptr);
        if (rc != SQLITE_OK) {
            why = ErrorText(db_, rc);
            return false;
        }
    }
    return true;
}

void SqliteSaveStore::UseMemory(std::string why, bool retry, bool leftAlone) {
    Close();
    mode_ = Mode::Memory;
    retry_ = retry;
    problem_ = std::move(why);
    notice_ = "Save file " + Quote(path_) + " " + problem_ + (leftAlone ? "; it is left as it is and" : ";") +
              " progress is kept in memory" +
              (retry ? " and saved when the file can be made" : " only this run");
}

bool SqliteSaveStore::FileCarriesOurMark() const {
    // The header is the first 100 bytes; the application id sits big-endian at offset 68.
    std::ifstream in(path_, std::ios::binary);
    unsigned char header[100] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    if (std::memcmp(header, "SQLite format 3", 16) != 0) return false;
    const uint32_t id = (uint32_t{header[68]} << 24) | (uint32_t{header[69]} << 16) |
                        (uint32_t{header[70]} << 8) | uint32_t{header[71]};
    return id == static_cast<uint32_t>(kApplicationId);
}

void SqliteSaveStore::Damaged(const std::string& why) {
    // A file the player named may be anything of theirs: it is only ours to move when it says so.
    if (options_.givenPath && !FileCarriesOurMark()) {
        UseMemory("is not a save file of this game (" + why + ")", false, true);
        return;
    }
    std::string moveError;
    std::optional<fs::path> aside = MoveAside(moveError);
    if (!aside) {
        UseMemory("is unreadable or damaged (" + why + ") and could not be moved aside (" + moveError + ")",
                  false);
        return;
    }
    const std::string what =
        "Save file " + Quote(path_) + " is unreadable or damaged (" + why + "); moved it to " + Quote(*aside);
    CreateFresh();
    // Said even when saving had already been reported as stopped: a file was moved.
    noticeAlways_ = true;
    if (mode_ == Mode::Writable) {
        notice_ = what + " and started a fresh save";
    } else {
        notice_ = what + ", but a fresh save cannot be created there (" + problem_ +
                  "); progress is kept in memory and saved when the file can be made";
    }
}

std::optional<fs::path> SqliteSaveStore::MoveAside(std::string& error) {
    const std::string base =
        path_.string() + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    fs::path aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside.string() + "-wal", ec); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    fs::rename(path_, aside, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    // The write-ahead log belongs to the damaged file and must not be replayed into the fresh one.
    const fs::path wal = path_.string() + "-wal";
    if (fs::exists(wal, ec) && fs::file_size(wal, ec) == 0) {
        fs::remove(wal, ec);  // an empty log holds nothing worth keeping
    } else if (fs::exists(wal, ec)) {
        fs::rename(wal, aside.string() + "-wal", ec);
        if (ec) fs::remove(wal, ec);
    }
    fs::remove(path_.string() + "-shm", ec);
    return aside;
}

void SqliteSaveStore::WarnUnsaved(const std::string& why) {
    problem_ = why;
    if (warned_) return;
    warned_ = true;
    Log::Warning("Progress cannot be saved to " + Quote(path_) + " (" + why +
                 "); it is kept in memory and saved when the file can be written again");
}

bool SqliteSaveStore::WritePending(std::string& why) {
    auto fail = [&](int rc) {
        why = ErrorText(db_, rc);
        if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
        return false;
    };
    int rc = Exec(db_, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return fail(rc);
    auto step = [&](sqlite3_stmt* stmt) {
        StatementScope scope(stmt);
        return sqlite3_step(stmt);
    };
    if (clearAll_ && (rc = step(deleteAll_)) != SQLITE_DONE) return fail(rc);
    for (const auto& [key, value] : pending_) {
        sqlite3_stmt* stmt = value ? put_ : delete_;
        StatementScope scope(stmt);
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            sqlite3_bind_text(stmt, 2, SaveTypeName(SaveTypeOf(*value)), -1, SQLITE_STATIC);
            if (const bool* b = std::get_if<bool>(&*value)) {
                sqlite3_bind_int(stmt, 3, *b ? 1 : 0);
            } else if (const int32_t* i = std::get_if<int32_t>(&*value)) {
                sqlite3_bind_int(stmt, 3, *i);
            } else {
                sqlite3_bind_double(stmt, 3, std::get<float>(*value));
            }
        }
        if ((rc = sqlite3_step(stmt)) != SQLITE_DONE) return fail(rc);
    }
    if ((rc = Exec(db_, "COMMIT")) != SQLITE_OK) return fail(rc);
    return true;
}

bool SqliteSaveStore::Flush() {
    if (pending_.empty() && !clearAll_) return true;
    if (mode_ != Mode::Writable) {
        if (!retry_) return false;
        Open();
        if (mode_ != Mode::Writable) return false;
    }
    std::string why;
    if (!WritePending(why)) {
        WarnUnsaved(why);
        return false;
    }
    pending_.clear();
    clearAll_ = false;
    if (commitListener_) commitListener_();
    if (warned_)
        Log::Info("Save file " + Quote(path_) +
                  " can be written again; the progress kept in memory is saved");
    warned_ = false;
    problem_.clear();
    return true;
}

std::optional<SaveValue> SqliteSaveStore::Read(const std::string& key) {
    if (auto it = pending_.find(key); it != pending_.end()) return it->second;
    if (clearAll_ || !get_) return std::nullopt;
    StatementScope scope(get_);
    sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(get_);
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
        Log::Warning("Save store could not read \"" + key + "\" from " + Quote(path_) + " (" +
                     sqlite3_errmsg(db_) + "); using the default");
        return std::nullopt;
    }
    std::optional<SaveValue> value = Decode(get_, 0, 1);
    if (!value) Log::Warning("Save key \"" + key + "\" has a damaged value; using the default");
    return value;
}

bool SqliteSaveStore::Write(const std::string& key, const SaveValue& value) {
    pending_.insert_or_assign(key, value);
    if (!InBatch()) Flush();
    return true;
}

std::vector<std::pair<std::string, SaveValue>> SqliteSaveStore::Entries() {
    std::map<std::string, SaveValue> merged;
    if (!clearAll_ && list_) {
        StatementScope scope(list_);
        int rc;
        while ((rc = sqlite3_step(list_)) == SQLITE_ROW) {
            const char* key = reinterpret_cast<const char*>(sqlite3_column_text(list_, 0));
            std::string keyText(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(list_, 0)));
            if (std::optional<SaveValue> value = Decode(list_, 1, 2)) {
                merged.insert_or_assign(std::move(keyText), *value);
            } else {
                Log::Warning("Save key \"" + keyText + "\" has a damaged value; left out of the listing");
            }
        }
        if (rc != SQLITE_DONE) {
            Log::Warning("Save store could not list " + Quote(path_) + " (" + sqlite3_errmsg(db_) + ")");
        }
    }
    for (const auto& [key, value] : pending_) {
        if (value)
            merged.insert_or_assign(key, *value);
        else
            merged.erase(key);
    }
    return {merged.begin(), merged.end()};
}

bool SqliteSaveStore::DeleteKey(const std::string& key) {
    pending_.insert_or_assign(key, std::nullopt);
    return InBatch() || Flush();
}

bool SqliteSaveStore::DeleteAll() {
    pending_.clear();
    clearAll_ = true;
    return InBatch() || Flush();
}

bool SqliteSaveStore::DeleteFile() {
    if (mode_ != Mode::Writable) return DeleteAll();
    Close();
    std::error_code ec;
    bool removed = true;
    for (const fs::path& p : {path_, fs::path(path_.string() + "-wal"), fs::path(path_.string() + "-shm")}) {
        fs::remove(p, ec);
        if (ec && p == path_) {
            Log::Warning("Save file " + Quote(path_) + " could not be deleted (" + ec.message() + ")");
            removed = false;
        }
    }
    pending_.clear();
    clearAll_ = false;
    Open();
    // The old file is still there: at least its values must go.
    if (!removed) DeleteAll();
    if (removed && commitListener_) commitListener_();
    return removed;
}

}  // namespace engine
