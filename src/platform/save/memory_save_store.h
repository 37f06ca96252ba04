// A save store that lives in memory only: the store tests use, and the stand-in when no file can be used.
#pragma once

#include <map>

#include "platform/save/save_store.h"

namespace engine {

class MemorySaveStore : public SaveStore {
  public:
    bool DeleteKey(const std::string& key) override;
    bool DeleteAll() override;
    bool DeleteFile() override;  // there is no file: same as DeleteAll

  protected:
    std::optional<SaveValue> Read(const std::string& key) override;
    bool Write(const std::string& key, const SaveValue& value) override;
    std::vector<std::pair<std::string, SaveValue>> Entries() override;

  private:
    std::map<std::string, SaveValue> values_;
};

}  // namespace engine
