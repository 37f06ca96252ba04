/*
 * Holds the values in a sorted map, so each write is complete on return and a listing needs no
 * sort to come out in byte-wise key order.
 */
#include "platform/save/memory_save_store.h"

namespace engine {

bool MemorySaveStore::DeleteKey(const std::string& key) {
    // An absent key erases nothing and still counts as success.
    values_.erase(key);
    return true;
}

bool MemorySaveStore::DeleteAll() {
    values_.clear();
    return true;
}

bool MemorySaveStore::DeleteFile() { return DeleteAll(); }

std::optional<SaveValue> MemorySaveStore::Read(const std::string& key) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool MemorySaveStore::Write(const std::string& key, const SaveValue& value) {
    values_.insert_or_assign(key, value);
    return true;
}

std::vector<std::pair<std::string, SaveValue>> MemorySaveStore::Entries() {
    return {values_.begin(), values_.end()};
}

}  // namespace engine
