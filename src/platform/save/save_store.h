// The save store: flat typed values (bool, 32-bit int, 32-bit float) under string keys, each kept with
// the type it was written with. One store is current at a time; game code reaches it through Current().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class SaveType { Bool, Int, Float };

const char* SaveTypeName(SaveType type);  // "bool", "int", "float"
std::optional<SaveType> ParseSaveType(std::string_view name);

// A stored value; the alternative is its type.
using SaveValue = std::variant<bool, int32_t, float>;

SaveType SaveTypeOf(const SaveValue& value);
// "true"/"false", decimal, or the shortest text that reads back as the same float.
std::string SaveValueText(const SaveValue& value);

// One line of a store listing.
struct SaveEntry {
    std::string key;
    SaveType type;
    std::string value;  // as SaveValueText
};

// Called after every write the store took (reads see it from then on), with the value as stored. A write made
// inside a batch is reported when the batch commits, so a listener never hears of a write that a kill in the
// middle of the batch would take back.
using SaveWriteListener = std::function<void(const std::string& key, SaveType type, const SaveValue& value)>;

class SaveStore;

// Writes made while a batch is open are committed together when the outermost batch closes: all of them
// reach the disk or none do. Batches nest; only the outermost one commits.
class SaveBatch {
  public:
    explicit SaveBatch(SaveStore& store);
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

  private:
    SaveStore* store_;
};

// The store interface. Writes are complete when the call returns (the real store makes them durable);
// reads never fail: an absent key, or a key stored with another type, gives the caller's default.
// A store that cannot write for now keeps the values it was given in memory, so this run reads them
// back, and writes them when it can again.
class SaveStore {
  public:
    virtual ~SaveStore() = default;

    // False (with a warning) when the value was refused, or is only kept in memory because the store
    // cannot be written for now. Inside a batch a taken value reports true; the batch commits it.
    bool SetBool(const std::string& key, bool value);
    bool SetInt(const std::string& key, int32_t value);
    bool SetFloat(const std::string& key, float value);

    bool GetBool(const std::string& key, bool def);
    int32_t GetInt(const std::string& key, int32_t def);
    float GetFloat(const std::string& key, float def);

    bool HasKey(const std::string& key) { return Read(key).has_value(); }
    std::optional<SaveType> TypeOf(const std::string& key);
    // Every key with its type and value, in key order (byte-wise).
    std::vector<SaveEntry> Keys();

    virtual bool DeleteKey(const std::string& key) = 0;
    // Erases every key; the store stays usable.
    virtual bool DeleteAll() = 0;
    // Removes the backing file (if any) and starts over with an empty store at the same place.
    virtual bool DeleteFile() = 0;

    // Tries again to write what is kept in memory; true when nothing is left unsaved.
    virtual bool Flush() { return true; }
    // Values (and deletions) taken but not yet on disk.
    virtual size_t UnsavedCount() const { return 0; }

    // Write listeners, called in the order they were added; the id removes one again.
    int AddWriteListener(SaveWriteListener listener);
    void RemoveWriteListener(int id);

    // The installed store; a MemorySaveStore until something else is installed.
    static SaveStore& Current();
    // Installs `store` (null puts a fresh MemorySaveStore in place).
    static void SetCurrent(std::shared_ptr<SaveStore> store);

  protected:
    friend class SaveBatch;

    virtual std::optional<SaveValue> Read(const std::string& key) = 0;
    // True when the value was taken: reads give it from now on (it may still wait to reach the disk).
    virtual bool Write(const std::string& key, const SaveValue& value) = 0;
    // Called when the outermost batch closes.
    virtual void CommitBatch() {}
    bool InBatch() const { return batchDepth_ > 0; }
    virtual std::vector<std::pair<std::string, SaveValue>> Entries() = 0;

  private:
    bool Set(const std::string& key, const SaveValue& value);
    template <typename T>
    T Get(const std::string& key, T def);

    struct ListenerEntry {
        int id;
        SaveWriteListener listener;
    };
    void Notify(const std::string& key, const SaveValue& value);
    std::vector<ListenerEntry> listeners_;
    std::vector<std::pair<std::string, SaveValue>> batchedWrites_;  // told to the listeners at the commit
    int nextListenerId_ = 1;
    int batchDepth_ = 0;
};

}  // namespace engine
