// The injection container: one instance per type, bound directly or created lazily on first resolve.
// Components declare their collaborators in Inject(Container&) and resolve them there; plain services bound
// with BindService also get initialise, per-frame and dispose hooks. A child container falls back to its
// parent for types it does not bind itself. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/di/hooks.h"
#include "platform/di/type_key.h"

namespace engine {

class Container {
  public:
    Container() = default;
    // `parent` must outlive this container.
    explicit Container(Container* parent) : parent_(parent) {}
    // Owned instances are released in reverse binding order. Dispose is not called from here: services
    // bound by pointer may already be gone by then, so the owner calls Dispose() while they still live.
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // Binding a type again replaces the earlier binding (and its hooks) with a warning.
    template <class T>
    void Bind(T* instance) {  // not owned: must outlive the binding
        Store(TypeKeyOf<T>(), TypeName<T>(), Unowned(instance), nullptr);
    }
    template <class T>
    void Bind(std::shared_ptr<T> instance) {
        Store(TypeKeyOf<T>(), TypeName<T>(), std::shared_ptr<void>(std::move(instance)), nullptr);
    }

    // `factory(Container&)` runs on the first resolve of T, exactly once. Returning std::shared_ptr<T> hands
    // the instance to the container; returning T* leaves it with whoever made it (e.g. a scene object).
    template <class T, class F>
    void BindLazy(F factory) {
        using R = std::invoke_result_t<F&, Container&>;
        static_assert(std::is_convertible_v<R, std::shared_ptr<T>> || std::is_convertible_v<R, T*>,
                      "a lazy factory returns std::shared_ptr<T> or T*");
        Factory make;
        if constexpr (std::is_convertible_v<R, std::shared_ptr<T>>) {
            make = [f = std::move(factory)](Container& c) mutable {
                return std::shared_ptr<void>(std::shared_ptr<T>(f(c)));
            };
        } else {
            make = [f = std::move(factory)](Container& c) mutable { return Unowned<T>(f(c)); };
        }
        Store(TypeKeyOf<T>(), TypeName<T>(), nullptr, std::move(make));
    }

    // Binds like Bind and registers whichever of IInitializable, ITickable and IDisposable the instance
    // implements; hooks run in binding order (Dispose in reverse).
    template <class T>
    void BindService(std::shared_ptr<T> instance) {
        T* raw = instance.get();
        std::shared_ptr<void> held(std::move(instance));
        Store(TypeKeyOf<T>(), TypeName<T>(), held, nullptr);
        if (raw)
            AddHooks(TypeKeyOf<T>(), held, HookOf<IInitializable>(raw), HookOf<ITickable>(raw),
                     HookOf<IDisposable>(raw));
    }
    template <class T>
    void BindService(T* instance) {  // not owned: must outlive the binding
        Store(TypeKeyOf<T>(), TypeName<T>(), Unowned(instance), nullptr);
        if (instance)
            AddHooks(TypeKeyOf<T>(), nullptr, HookOf<IInitializable>(instance), HookOf<ITickable>(instance),
                     HookOf<IDisposable>(instance));
    }

    // Removes this container's binding of T and its hooks; true when there was one.
    template <class T>
    bool Unbind() {
        return Remove(TypeKeyOf<T>());
    }

    // The bound instance, from this container or else its parents; nullptr with a warning when unbound.
    template <class T>
    T* Resolve() {
        return static_cast<T*>(ResolveKey(TypeKeyOf<T>(), TypeName<T>(), true));
    }
    // As Resolve, but an unbound type is not worth a warning.
    template <class T>
    T* TryResolve() {
        return static_cast<T*>(ResolveKey(TypeKeyOf<T>(), TypeName<T>(), false));
    }
    // Bound here or in a parent; a lazy binding counts without being created.
    template <class T>
    bool Has() const {
        return HasKey(TypeKeyOf<T>());
    }

    void Install(IInstaller& installer) { installer.InstallBindings(*this); }

    // Runs the Initialize hooks not run yet, in binding order. Calling again only reaches services bound
    // since the last call.
    void Initialize();
    // Runs every Tick hook in binding order; services bound during a Tick join on the next one.
    void Tick();
    // Runs the Dispose hooks in reverse binding order, once; afterwards Initialize and Tick do nothing.
    void Dispose();

    Container* parent() const { return parent_; }

  private:
    using Factory = std::function<std::shared_ptr<void>(Container&)>;

    struct Binding {
        std::shared_ptr<void> instance;  // may hold no ownership (bound by pointer)
        Factory factory;                 // pending lazy creation while set
        const std::string* name = nullptr;
        std::uint64_t serial = 0;  // binding order; also tells a rebinding apart from the original
        bool creating = false;
    };

    struct Service {
        TypeKey key;
        std::shared_ptr<void> keepAlive;
        IInitializable* initializable;
        ITickable* tickable;
        IDisposable* disposable;
        bool initialized = false;
        bool removed = false;
    };

    template <class T>
    static std::shared_ptr<void> Unowned(T* instance) {
        // Aliasing an empty owner: a pointer the shared_ptr never deletes.
        return std::shared_ptr<void>(std::shared_ptr<void>(), static_cast<void*>(instance));
    }

    template <class Hook, class T>
    static Hook* HookOf(T* instance) {
        if constexpr (std::is_base_of_v<Hook, T>) {
            return instance;
        } else if constexpr (std::is_polymorphic_v<T>) {
            return dynamic_cast<Hook*>(instance);  // a derived instance bound under a base type
        } else {
            return nullptr;
        }
    }

    void Store(TypeKey key, const std::string& name, std::shared_ptr<void> instance, Factory factory);
    bool Remove(TypeKey key);
    void* ResolveKey(TypeKey key, const std::string& name, bool warnIfUnbound);
    void* FindOrCreate(TypeKey key, bool& found);
    bool HasKey(TypeKey key) const;
    void AddHooks(TypeKey key, std::shared_ptr<void> keepAlive, IInitializable* initializable,
                  ITickable* tickable, IDisposable* disposable);
    void DropHooks(TypeKey key);
    void CompactServices();

    Container* parent_ = nullptr;
    std::unordered_map<TypeKey, Binding> bindings_;
    std::vector<Service> services_;
    std::uint64_t nextSerial_ = 1;
    int hookDepth_ = 0;  // > 0 while hooks run; removed services are only erased outside that
    bool disposed_ = false;
};

}  // namespace engine
