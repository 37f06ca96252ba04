/*
 * Implements the typed front of the save store on top of the virtual Read, Write and Entries that
 * a concrete store supplies. Setters meet in Set, which refuses NaN, hands the value to Write,
 * then tells the listeners, or queues the news while a SaveBatch is open. Getters meet in Get,
 * which falls back to the caller's default. The outermost SaveBatch commits first and only then
 * reports the queued writes.
 */
#include "platform/save/save_store.h"

#include <cmath>
#include <utility>

#include "platform/number_chars.h"
#include "platform/log.h"
#include "platform/save/memory_save_store.h"

namespace engine {
namespace {

// A function-local static is built on first use, so static initialisers elsewhere can call
// Current() in any order.
std::shared_ptr<SaveStore>& CurrentSlot() {
    static std::shared_ptr<SaveStore> slot;
    return slot;
}

const char* Article(SaveType type) { return type == SaveType::Int ? "an" : "a"; }

template <typename T>
constexpr SaveType TypeFor() {
    if constexpr (std::is_same_v<T, bool>) return SaveType::Bool;
    if constexpr (std::is_same_v<T, int32_t>) return SaveType::Int;
    return SaveType::Float;
}

}  // namespace

const char* SaveTypeName(SaveType type) {
    switch (type) {
        case SaveType::Bool:
            return "bool";
        case SaveType::Int:
            return "int";
        case SaveType::Float:
            return "float";
    }
    return "int";
}

std::optional<SaveType> ParseSaveType(std::string_view name) {
    if (name == "bool") return SaveType::Bool;
    if (name == "int") return SaveType::Int;
    if (name == "float") return SaveType::Float;
    return std::nullopt;
}

SaveType SaveTypeOf(const SaveValue& value) {
    // The index follows the order of the alternatives in SaveValue; reordering them there would
    // change the types reported here.
    switch (value.index()) {
        case 0:
            return SaveType::Bool;
        case 1:
            return SaveType::Int;
        default:
            return SaveType::Float;
    }
}

std::string SaveValueText(const SaveValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (const int32_t* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
    char buf[64];
    auto res = engine::ToChars(buf, buf + sizeof buf, std::get<float>(value));
    return std::string(buf, res.ptr);
}

bool SaveStore::SetBool(const std::string& key, bool value) { return Set(key, SaveValue(value)); }
bool SaveStore::SetInt(const std::string& key, int32_t value) { return Set(key, SaveValue(value)); }
bool SaveStore::SetFloat(const std::string& key, float value) { return Set(key, SaveValue(value)); }

bool SaveStore::GetBool(const std::string& key, bool def) { return Get<bool>(key, def); }
int32_t SaveStore::GetInt(const std::string& key, int32_t def) { return Get<int32_t>(key, def); }
float SaveStore::GetFloat(const std::string& key, float def) { return Get<float>(key, def); }

bool SaveStore::Set(const std::string& key, const SaveValue& value) {
    // A NaN would read back as something else (or nothing) and is always a caller's bug.
    if (const float* f = std::get_if<float>(&value); f && std::isnan(*f)) {
        Log::Warning("Save key \"" + key + "\" was given a float that is not a number; kept the old value");
        return false;
    }
    // A true result from Write means only that the value was taken, possibly just in memory; the
    // UnsavedCount check below decides what the caller is told.
    if (!Write(key, value)) return false;
    if (InBatch()) {
        batchedWrites_.emplace_back(key, value);
        return true;
    }
    Notify(key, value);
    return UnsavedCount() == 0;
}

void SaveStore::Notify(const std::string& key, const SaveValue& value) {
    auto listeners = listeners_;  // a listener may add or remove listeners
    for (auto& e : listeners) e.listener(key, SaveTypeOf(value), value);
}

SaveBatch::SaveBatch(SaveStore& store) : store_(&store) { ++store_->batchDepth_; }

SaveBatch::~SaveBatch() {
    // With two nested batches the depth goes 2, 1, 0, and only the step to 0 goes on to commit.
    if (--store_->batchDepth_ != 0) return;
    store_->CommitBatch();
    // The queue is emptied before any listener runs, so a listener that opens a batch of its own
    // starts with a clean list. A key written twice in the batch is reported twice, in write
    // order.
    auto written = std::move(store_->batchedWrites_);
    store_->batchedWrites_.clear();
    for (const auto& [key, value] : written) store_->Notify(key, value);
}

template <typename T>
T SaveStore::Get(const std::string& key, T def) {
    std::optional<SaveValue> stored = Read(key);
    if (!stored) return def;
    // No conversion between types: with int 3 stored, GetFloat(key, 1.5f) warns and returns 1.5.
    if (const T* v = std::get_if<T>(&*stored)) return *v;
    SaveType has = SaveTypeOf(*stored);
    SaveType want = TypeFor<T>();
    Log::Warning("Save key \"" + key + "\" holds " + Article(has) + " " + SaveTypeName(has) + ", read as " +
                 Article(want) + " " + SaveTypeName(want) + "; using the default");
    return def;
}

std::optional<SaveType> SaveStore::TypeOf(const std::string& key) {
    std::optional<SaveValue> stored = Read(key);
    if (!stored) return std::nullopt;
    return SaveTypeOf(*stored);
}

std::vector<SaveEntry> SaveStore::Keys() {
    std::vector<SaveEntry> out;
    for (auto& [key, value] : Entries()) out.push_back({key, SaveTypeOf(value), SaveValueText(value)});
    return out;
}

int SaveStore::AddWriteListener(SaveWriteListener listener) {
    int id = nextListenerId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void SaveStore::RemoveWriteListener(int id) {
    // Called from inside a listener, this takes effect at the next Notify, since the running one
    // walks a copy. An unknown id removes nothing.
    std::erase_if(listeners_, [id](const ListenerEntry& e) { return e.id == id; });
}

SaveStore& SaveStore::Current() {
    auto& slot = CurrentSlot();
    if (!slot) slot = std::make_shared<MemorySaveStore>();
    // The slot shares ownership, so the reference can dangle once SetCurrent replaces the store,
    // unless someone else still holds it.
    return *slot;
}

void SaveStore::SetCurrent(std::shared_ptr<SaveStore> store) { CurrentSlot() = std::move(store); }

}  // namespace engine
