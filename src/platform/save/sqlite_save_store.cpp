// The SQLite save store: opening with its integrity and schema checks, the move-aside of a damaged
// file, and the typed reads and writes through prepared statements.
#include "platform/save/sqlite_save_store.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// "CMSV": marks a file as ours, so a database of some other program is not taken for a save.
constexpr int kApplicationId = 0x434d5356;
constexpr int kSchemaVersion = 1;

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
    if (db) return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

bool IsBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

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

}  // namespace

SqliteSaveStore::SqliteSaveStore(fs::path path) : path_(std::move(path)) { Open(); }

SqliteSaveStore::~SqliteSaveStore() { Close(); }

void SqliteSaveStore::Open() {
    std::error_code ec;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);

    std::optional<OpenError> err = TryOpen(path_.string(), false);
    if (!err) {
        persistent_ = true;
        return;
    }
    const std::string memoryOnly = "; progress is kept in memory only this run";
    if (err->busy) {
        Log::Warning("Save file " + Quote(path_) + " is in use by another process (" + err->text + ")" +
                     memoryOnly);
        OpenInMemory();
        return;
    }
    // Only a plain file is ours to move; a missing file means the place itself cannot be written.
    if (!fs::is_regular_file(path_, ec)) {
        Log::Warning("Save file " + Quote(path_) + " cannot be opened or created (" + err->text + ")" +
                     memoryOnly);
        OpenInMemory();
        return;
    }
    std::string moveError;
    std::optional<fs::path> aside = MoveAside(moveError);
    if (!aside) {
        Log::Warning("Save file " + Quote(path_) + " is unreadable or damaged (" + err->text +
                     ") and could not be moved aside (" + moveError + ")" + memoryOnly);
        OpenInMemory();
        return;
    }
    std::optional<OpenError> fresh = TryOpen(path_.string(), false);
    if (!fresh) {
        persistent_ = true;
        Log::Warning("Save file " + Quote(path_) + " is unreadable or damaged (" + err->text +
                     "); moved it to " + Quote(*aside) + " and started a fresh save");
        return;
    }
    Log::Warning("Save file " + Quote(path_) + " is unreadable or damaged (" + err->text + "); moved it to " +
                 Quote(*aside) + ", but a fresh save cannot be created there (" + fresh->text + ")" +
                 memoryOnly);
    OpenInMemory();
}

std::optional<SqliteSaveStore::OpenError> SqliteSaveStore::TryOpen(const std::string& target, bool inMemory) {
    int rc = sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code, std::string text) -> std::optional<OpenError> {
        OpenError e{std::move(text), IsBusy(code)};
        Close();
        return e;
    };
    if (rc != SQLITE_OK) return fail(rc, ErrorText(db_, rc));
    sqlite3_extended_result_codes(db_, 1);
    // Another copy of the game may hold a lock for a moment; waiting briefly beats giving up the file.
    sqlite3_busy_timeout(db_, 2000);

    std::vector<std::string> rows;
    if (!inMemory) {
        if ((rc = QueryText(db_, "PRAGMA quick_check", rows)) != SQLITE_OK)
            return fail(rc, ErrorText(db_, rc));
        if (rows.size() != 1 || rows[0] != "ok") {
            return fail(SQLITE_CORRUPT,
                        "integrity check: " + (rows.empty() ? std::string("no answer") : rows[0]));
        }
        if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");
    }

    rows.clear();
    if ((rc = QueryText(db_, "PRAGMA application_id", rows)) != SQLITE_OK)
        return fail(rc, ErrorText(db_, rc));
    const int appId = rows.empty() ? 0 : std::atoi(rows[0].c_str());
    rows.clear();
    if ((rc = QueryText(db_, "PRAGMA user_version", rows)) != SQLITE_OK) return fail(rc, ErrorText(db_, rc));
    const int version = rows.empty() ? 0 : std::atoi(rows[0].c_str());
    rows.clear();
    // Everything in the schema but the table's own automatic index.
    if ((rc = QueryText(db_,
                        "SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_schema "
                        "WHERE NOT (type = 'index' AND name LIKE 'sqlite_autoindex_save_values_%')",
                        rows)) != SQLITE_OK) {
        return fail(rc, ErrorText(db_, rc));
    }
    const bool fresh = rows.empty() && appId == 0 && version == 0;
    if (!fresh) {
        if (appId != kApplicationId) return fail(SQLITE_NOTADB, "not a save file of this game");
        if (version != kSchemaVersion) {
            return fail(SQLITE_NOTADB, "unknown save format version " + std::to_string(version));
        }
        if (rows.size() != 1 || rows[0] != std::string("table save_values ") + kCreateTable) {
            return fail(SQLITE_NOTADB, "unexpected tables in the save file");
        }
    }

    if (!inMemory) {
        rows.clear();
        if ((rc = QueryText(db_, "PRAGMA journal_mode = WAL", rows)) != SQLITE_OK) {
            return fail(rc, ErrorText(db_, rc));
        }
        if (rows.size() != 1 || rows[0] != "wal") return fail(SQLITE_ERROR, "cannot switch to WAL journal");
    }
    rows.clear();
    if ((rc = QueryText(db_, "PRAGMA synchronous = FULL", rows)) != SQLITE_OK)
        return fail(rc, ErrorText(db_, rc));

    if (fresh) {
        const std::string init = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                                 "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                                 "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
        if ((rc = sqlite3_exec(db_, init.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) {
            return fail(rc, ErrorText(db_, rc));
        }
    }

    struct Prepared {
        sqlite3_stmt** slot;
        const char* sql;
    };
    const Prepared statements[] = {
        {&get_, "SELECT type, value FROM save_values WHERE key = ?1"},
        {&put_, "INSERT OR REPLACE INTO save_values (key, type, value) VALUES (?1, ?2, ?3)"},
        {&delete_, "DELETE FROM save_values WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM save_values"},
        {&list_, "SELECT key, type, value FROM save_values ORDER BY key"},
    };
    for (const Prepared& p : statements) {
        if ((rc = sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.slot, nullptr)) !=
            SQLITE_OK) {
            return fail(rc, ErrorText(db_, rc));
        }
    }
    return std::nullopt;
}

void SqliteSaveStore::OpenInMemory() {
    persistent_ = false;
    if (auto err = TryOpen(":memory:", true)) {
        // Without even an in-memory database every read gives its default and writes report failure.
        Log::Error("Save store cannot start in memory either (" + err->text + ")");
    }
}

void SqliteSaveStore::Close() {
    for (sqlite3_stmt** s : {&get_, &put_, &delete_, &deleteAll_, &list_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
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
    if (fs::exists(wal, ec)) {
        fs::rename(wal, aside.string() + "-wal", ec);
        if (ec) fs::remove(wal, ec);
    }
    fs::remove(path_.string() + "-shm", ec);
    return aside;
}

bool SqliteSaveStore::Exec(sqlite3_stmt* stmt, const char* what, const std::string& key) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) return true;
    Log::Warning(std::string("Save store could not ") + what + (key.empty() ? "" : " \"" + key + "\"") +
                 " in " + Quote(path_) + " (" + sqlite3_errmsg(db_) + ")");
    return false;
}

std::optional<SaveValue> SqliteSaveStore::Read(const std::string& key) {
    if (!get_) return std::nullopt;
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
    if (!put_) {
        Log::Warning("Save store has no storage; \"" + key + "\" was not saved");
        return false;
    }
    StatementScope scope(put_);
    sqlite3_bind_text(put_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(put_, 2, SaveTypeName(SaveTypeOf(value)), -1, SQLITE_STATIC);
    if (const bool* b = std::get_if<bool>(&value)) {
        sqlite3_bind_int(put_, 3, *b ? 1 : 0);
    } else if (const int32_t* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(put_, 3, *i);
    } else {
        sqlite3_bind_double(put_, 3, std::get<float>(value));
    }
    return Exec(put_, "save", key);
}

std::vector<std::pair<std::string, SaveValue>> SqliteSaveStore::Entries() {
    std::vector<std::pair<std::string, SaveValue>> out;
    if (!list_) return out;
    StatementScope scope(list_);
    int rc;
    while ((rc = sqlite3_step(list_)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(list_, 0));
        std::string keyText(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(list_, 0)));
        if (std::optional<SaveValue> value = Decode(list_, 1, 2)) {
            out.emplace_back(std::move(keyText), *value);
        } else {
            Log::Warning("Save key \"" + keyText + "\" has a damaged value; left out of the listing");
        }
    }
    if (rc != SQLITE_DONE) {
        Log::Warning("Save store could not list " + Quote(path_) + " (" + sqlite3_errmsg(db_) + ")");
    }
    return out;
}

bool SqliteSaveStore::DeleteKey(const std::string& key) {
    if (!delete_) return false;
    StatementScope scope(delete_);
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return Exec(delete_, "delete", key);
}

bool SqliteSaveStore::DeleteAll() {
    if (!deleteAll_) return false;
    StatementScope scope(deleteAll_);
    return Exec(deleteAll_, "erase", "");
}

bool SqliteSaveStore::DeleteFile() {
    if (!persistent_) return DeleteAll();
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
    Open();
    // The old file is still there: at least its values must go.
    if (!removed) DeleteAll();
    return removed;
}

}  // namespace engine
