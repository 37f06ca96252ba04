/*
 * Holds one binding per type and, in a separate list, the services whose hooks are to be called.
 * Resolving climbs from this container through its parents; a lazy factory runs in the container
 * that holds the binding, and its result then takes the factory's place. Hooks may bind, unbind or
 * resolve while a pass runs, so removed services are only marked until the outermost pass ends.
 * The owner calls Dispose while the services still live, before destruction.
 */
#include "platform/di/container.h"

#include <algorithm>

#include "platform/log.h"

namespace engine {

Container::~Container() {
    // The service list shares ownership through keepAlive, so it goes first; otherwise resetting a
    // binding below would not release its instance.
    services_.clear();
    std::vector<Binding*> order;
    order.reserve(bindings_.size());
    for (auto& [key, binding] : bindings_) order.push_back(&binding);
    // A higher serial was bound later. A lazy instance is placed by when it was bound, not by when
    // it was made.
    std::sort(order.begin(), order.end(), [](Binding* a, Binding* b) { return a->serial > b->serial; });
    for (Binding* b : order) {
        b->instance.reset();
        b->factory = nullptr;
    }
}

void Container::Store(TypeKey key, const std::string& name, std::shared_ptr<void> instance, Factory factory) {
    // Nothing has been touched yet, so an earlier binding of this type stays in force with its
    // hooks.
    if (!instance && !factory) {
        Log::Warning("Container: binding " + name + " to nothing; the binding is ignored");
        return;
    }
    auto it = bindings_.find(key);
    if (it != bindings_.end()) {
        Log::Warning("Container: " + name + " is already bound; the new binding replaces it");
        DropHooks(key);
    }
    Binding& b = bindings_[key];
    // Release the replaced instance only after the new binding is in place, in case its destructor
    // resolves something.
    std::shared_ptr<void> old = std::move(b.instance);
    Factory oldFactory = std::move(b.factory);
    b.instance = std::move(instance);
    b.factory = std::move(factory);
    // Only the address is kept, so the string must outlive the binding.
    b.name = &name;
    // A rebinding counts as the newest, and the changed serial tells a factory still running that
    // its binding was replaced.
    b.serial = nextSerial_++;
    b.creating = false;
}

bool Container::Remove(TypeKey key) {
    auto it = bindings_.find(key);
    if (it == bindings_.end()) return false;
    DropHooks(key);
    // Held until the entry is erased, so a destructor that runs on return no longer finds the
    // binding.
    std::shared_ptr<void> old = std::move(it->second.instance);
    bindings_.erase(it);
    return true;
}

bool Container::HasKey(TypeKey key) const {
    for (const Container* c = this; c; c = c->parent_) {
        if (c->bindings_.count(key)) return true;
    }
    return false;
}

void* Container::ResolveKey(TypeKey key, const std::string& name, bool warnIfUnbound) {
    for (Container* c = this; c; c = c->parent_) {
        bool found = false;
        void* instance = c->FindOrCreate(key, found);
        // The climb ends at the first binding, even one whose instance is null, so a factory that
        // produced nothing here still hides the parent's binding.
        if (found) return instance;
    }
    if (warnIfUnbound) Log::Warning("Container: nothing is bound for " + name);
    return nullptr;
}

void* Container::FindOrCreate(TypeKey key, bool& found) {
    auto it = bindings_.find(key);
    found = it != bindings_.end();
    if (!found) return nullptr;
    Binding& b = it->second;
    if (!b.factory) return b.instance.get();
    // Reached when a factory resolves its own type, directly or through another: A asks for B, B
    // asks for A, and the inner request for A gets null.
    if (b.creating) {
        Log::Error("Container: " + *b.name + " needs itself while it is being created");
        return nullptr;
    }

    // The factory may bind, unbind or resolve anything, so the binding is looked up again afterwards
    // instead of holding on to it.
    b.creating = true;
    std::uint64_t serial = b.serial;
    const std::string& name = *b.name;
    // A copy, since a rebinding during the call would otherwise destroy the function that is
    // running.
    Factory factory = b.factory;
    std::shared_ptr<void> made = factory(*this);

    it = bindings_.find(key);
    // If serial 3 was replaced by serial 7 during the call, what the factory made is dropped and
    // the lookup starts over on 7.
    if (it == bindings_.end() || it->second.serial != serial) {
        // Rebound or unbound while creating: what is bound now wins.
        return it == bindings_.end() ? nullptr : FindOrCreate(key, found);
    }
    Binding& done = it->second;
    done.creating = false;
    done.factory = nullptr;  // exactly once, even when it produced nothing
    if (!made) Log::Warning("Container: the factory for " + name + " produced nothing");
    done.instance = std::move(made);
    return done.instance.get();
}

void Container::AddHooks(TypeKey key, std::shared_ptr<void> keepAlive, IInitializable* initializable,
                         ITickable* tickable, IDisposable* disposable) {
    if (!initializable && !tickable && !disposable) return;
    services_.push_back({key, std::move(keepAlive), initializable, tickable, disposable});
}

void Container::DropHooks(TypeKey key) {
    for (Service& s : services_) {
        if (s.key == key) s.removed = true;
    }
    CompactServices();
}

void Container::CompactServices() {
    // Erasing during a pass would shift the indices: with entry 2 running, losing entry 0 moves
    // entry 3 into slot 2, and the loop would skip it. Marked entries also keep their shared
    // instance alive until the pass is over.
    if (hookDepth_ > 0) return;
    std::erase_if(services_, [](const Service& s) { return s.removed; });
}

void Container::Initialize() {
    if (disposed_) return;
    ++hookDepth_;
    // Indexing, not iterators: a hook may bind further services, which then initialise in this pass.
    for (size_t i = 0; i < services_.size(); ++i) {
        if (services_[i].removed || services_[i].initialized) continue;
        // Set before the call, so an Initialize made from inside the hook does not run it twice.
        services_[i].initialized = true;
        if (services_[i].initializable) services_[i].initializable->Initialize();
    }
    --hookDepth_;
    CompactServices();
}

void Container::Tick() {
    if (disposed_) return;
    ++hookDepth_;
    // Entries are not erased while hooks run, so this count stays within the list even when a hook
    // unbinds services.
    const size_t count = services_.size();
    for (size_t i = 0; i < count; ++i) {
        if (disposed_) break;  // a hook shut the container down
        if (!services_[i].removed && services_[i].tickable) services_[i].tickable->Tick();
    }
    --hookDepth_;
    CompactServices();
}

void Container::Dispose() {
    if (disposed_) return;
    // Set before the hooks run: a nested Dispose returns at once, and a Tick pass that led here
    // stops at its next step.
    disposed_ = true;
    ++hookDepth_;
    for (size_t i = services_.size(); i-- > 0;) {
        if (!services_[i].removed && services_[i].disposable) services_[i].disposable->Dispose();
    }
    --hookDepth_;
    CompactServices();
}

}  // namespace engine
