#include "platform/ref.h"

#include <cassert>

#include "platform/errors.h"

namespace engine {
namespace {
std::vector<uint32_t>& FreeList() {
    static std::vector<uint32_t> free;
    return free;
}
std::size_t& Live() {
    static std::size_t live = 0;
    return live;
}
}  // namespace

ObjectRegistry::Id ObjectRegistry::Register(Object* object) {
    auto& s = slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(s.size());
        s.push_back({});
    }
    s[index].object = object;
    ++Live();
    return {index, s[index].generation};
}

void ObjectRegistry::Unregister(Id id) {
    auto& s = slots();
    ENGINE_CHECK(id.index != 0 && id.index < s.size() && s[id.index].generation == id.generation,
                 "a handle released twice or never issued");
    s[id.index].object = nullptr;
    // Generation bump: every handle to the old object stays dead forever (wrap skips 0).
    if (++s[id.index].generation == 0) s[id.index].generation = 1;
    FreeList().push_back(id.index);
    --Live();
}

std::size_t ObjectRegistry::LiveCount() { return Live(); }

Object::Object() : id_(ObjectRegistry::Register(this)) {
    static uint64_t next = 1;
    instanceId_ = next++;
}
Object::~Object() { ReleaseHandle(); }
void Object::ReleaseHandle() {
    if (id_.index != 0) {
        ObjectRegistry::Unregister(id_);
        id_ = {};
    }
}

}  // namespace engine
