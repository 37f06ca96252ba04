// The save store on disk: one SQLite file in WAL mode with synchronous FULL, so a write is durable when
// its call returns. Opening never fails: a damaged file is moved aside and a fresh store is used, and
// when no file can be used at all the values live in memory for this run (each case is one warning).
#pragma once

#include <filesystem>
#include <string>

#include "platform/save/save_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteSaveStore : public SaveStore {
  public:
    explicit SqliteSaveStore(std::filesystem::path path);
    ~SqliteSaveStore() override;
    SqliteSaveStore(const SqliteSaveStore&) = delete;
    SqliteSaveStore& operator=(const SqliteSaveStore&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // False when the store fell back to memory and nothing reaches the disk.
    bool persistent() const { return persistent_; }

    bool DeleteKey(const std::string& key) override;
    bool DeleteAll() override;
    bool DeleteFile() override;

  protected:
    std::optional<SaveValue> Read(const std::string& key) override;
    bool Write(const std::string& key, const SaveValue& value) override;
    std::vector<std::pair<std::string, SaveValue>> Entries() override;

  private:
    struct OpenError {
        std::string text;
        bool busy = false;  // another process holds the file: it is not damaged
    };

    void Open();
    // Opens `target` (a file, or ":memory:"), checks it and readies the statements; on failure the
    // connection is closed again and the reason returned.
    std::optional<OpenError> TryOpen(const std::string& target, bool inMemory);
    void OpenInMemory();
    void Close();
    // Renames the file to <path>.corrupt-<unix time> (its -wal beside it, its -shm removed).
    std::optional<std::filesystem::path> MoveAside(std::string& error);
    bool Exec(sqlite3_stmt* stmt, const char* what, const std::string& key);

    std::filesystem::path path_;
    bool persistent_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* list_ = nullptr;
};

}  // namespace engine
