#include "platform/ref.h"

#include <algorithm>
#include <cassert>
#include <vector>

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
    Table& t = table_;
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        if (t.size + 2 > t.capacity) {
            const uint32_t capacity = t.capacity == 0 ? 1024 : t.capacity * 2;
            Slot* grown = new Slot[capacity];
            std::copy(t.slots, t.slots + t.size, grown);
            delete[] t.slots;
            t.slots = grown;
            t.capacity = capacity;
        }
        if (t.size == 0) t.slots[t.size++] = Slot{};  // slot 0, never handed out
        index = t.size;
        t.slots[t.size++] = Slot{};
    }
    t.slots[index].object = object;
    ++Live();
    return {index, t.slots[index].generation};
}

void ObjectRegistry::Unregister(Id id) {
    Table& t = table_;
    ENGINE_CHECK(id.index != 0 && id.index < t.size && t.slots[id.index].generation == id.generation,
                 "a handle released twice or never issued");
    Slot& slot = t.slots[id.index];
    slot.object = nullptr;
    // Generation bump: every handle to the old object stays dead forever (wrap skips 0).
    if (++slot.generation == 0) slot.generation = 1;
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
