// The save store on disk: one SQLite file in WAL mode with synchronous FULL, so a write is durable when
// its call returns (unless the options call the file a throwaway, or keep it in memory). Opening never
// fails and never throws away a save that is intact:
// - a file SQLite calls damaged is moved aside and a fresh store used, but only when it is plainly the
//   game's own (the default save, or a file that carries the game's mark); any other file, a device, a
//   FIFO or a folder is refused and left as it is;
// - a save that can be read but not written (read-only file or folder, full disk, a lock held elsewhere,
//   a newer format) is read, and what the game writes is kept in memory and written when the store can
//   be written again: at the next write, or at Flush().
// Each case is one warning.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/save/save_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

struct SqliteSaveOptions {
    // The player or a script named this file (command line, environment): a damaged file there is only
    // moved aside when it carries the game's mark, since it may be someone else's.
    bool givenPath = false;
    // The file is deleted when the run ends (a tool's temporary save): commits do not wait for the disk.
    // A write still reaches the file before its call returns; a crash loses only the throwaway.
    bool throwaway = false;
    // The save lives in SQLite's own memory file layer under its name and never reaches the disk: what is
    // written is read back by any store of this process open on the same name, and is gone once the last
    // of them closes (a throwaway that nothing reads after the run). Where SQLite has no memory layer the
    // file is used. Not with `vfs`.
    bool inMemory = false;
    // The SQLite file layer to use by name; empty for the default one. Tests inject faults through it.
    std::string vfs;
};

class SqliteSaveStore : public SaveStore {
  public:
    explicit SqliteSaveStore(std::filesystem::path path, SqliteSaveOptions options = {});
    ~SqliteSaveStore() override;
    SqliteSaveStore(const SqliteSaveStore&) = delete;
    SqliteSaveStore& operator=(const SqliteSaveStore&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // True while writes reach the file.
    bool persistent() const { return mode_ == Mode::Writable; }
    // True when the values were read from the file (writable or not).
    bool readsFile() const { return mode_ != Mode::Memory; }
    // Why progress cannot be saved right now, as it completes "the file ..." (for a store that does not
    // read the file) or as a reason (for one that reads it); empty while it can.
    const std::string& problem() const { return problem_; }

    bool DeleteKey(const std::string& key) override;
    bool DeleteAll() override;
    bool DeleteFile() override;
    bool Flush() override;
    size_t UnsavedCount() const override { return pending_.size() + (clearAll_ ? 1 : 0); }

    // Runs after every commit that reached the file (values, deletions, a deleted file): where the
    // file is only a copy (the browser's IndexedDB-backed folder), the copy is written back then.
    void SetCommitListener(std::function<void()> listener) { commitListener_ = std::move(listener); }

  protected:
    std::optional<SaveValue> Read(const std::string& key) override;
    bool Write(const std::string& key, const SaveValue& value) override;
    std::vector<std::pair<std::string, SaveValue>> Entries() override;
    void CommitBatch() override { Flush(); }

  private:
    enum class Mode {
        Writable,  // reads and writes go to the file
        ReadOnly,  // reads come from the file, writes wait in memory
        Memory,    // nothing of the file is used
    };
    // Opens the file, trying again while another process holds it for a moment; says what it found once.
    void Open();
    void OpenOnce();
    // The SQLite file layer the store opens with (none: the default one).
    const char* Vfs() const;
    bool InMemory() const;
    void Close();
    // The opening steps; each leaves the store in one of the three modes.
    void OpenExisting();
    void CreateFresh();
    bool OpenWritable(std::string& why);
    bool OpenReadOnly();
    // Opens the file with `flags` for writing, in WAL mode with full syncs (none for a throwaway).
    // SQLITE_OK, or the failing code with `why` set where the code's own text would not say it.
    int OpenForWriting(int flags, std::string& why);
    void UseWritable();
    // `why` completes "Save file X ..."; `leftAlone`: the file is refused, not merely unusable now.
    void UseMemory(std::string why, bool retry, bool leftAlone = false);
    void Damaged(const std::string& why);
    bool PrepareStatements(bool writable, std::string& why);
    // Renames the file to <path>.corrupt-<unix time> (its -wal beside it, its -shm removed).
    std::optional<std::filesystem::path> MoveAside(std::string& error);
    bool FileCarriesOurMark() const;
    // One warning per stretch of time in which progress cannot be saved.
    void WarnUnsaved(const std::string& why);
    bool WritePending(std::string& why);

    std::filesystem::path path_;
    SqliteSaveOptions options_;
    Mode mode_ = Mode::Memory;
    bool retry_ = false;  // the reason may pass (permissions, space, a lock): try the file again later
    std::string problem_;
    bool warned_ = false;  // the player has been told that progress is not being saved
    // What this opening has to say (one warning), and whether it is said even after `warned_`.
    std::string notice_;
    bool noticeAlways_ = false;
    bool busy_ = false;  // the last failure was a lock held elsewhere

    // Taken but not yet on disk: a value, or none for a deleted key; clearAll_ erases the file's keys first.
    std::map<std::string, std::optional<SaveValue>> pending_;
    bool clearAll_ = false;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* list_ = nullptr;
    std::function<void()> commitListener_;
};

}  // namespace engine
