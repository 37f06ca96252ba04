// InterfaceRef<I>: a reference to a collaborator known by an interface. When the object behind it is an
// engine object (a component), the reference turns none as soon as that object is destroyed, like a Ref;
// any other object must outlive the reference.
#pragma once

#include "platform/ref.h"

namespace Corvane::Core {

template <class I>
class InterfaceRef {
  public:
    InterfaceRef() = default;
    InterfaceRef(I* object) : ptr_(object) {
        if (auto* o = dynamic_cast<engine::Object*>(object)) {
            guarded_ = true;
            guard_ = engine::Ref<engine::Object>(o);
        }
    }

    I* get() const { return guarded_ && !guard_ ? nullptr : ptr_; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

  private:
    I* ptr_ = nullptr;
    bool guarded_ = false;
    engine::Ref<engine::Object> guard_;
};

}  // namespace Corvane::Core
