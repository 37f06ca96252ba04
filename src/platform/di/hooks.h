// Lifecycle hooks for plain services bound with Container::BindService. The container's owner calls
// Initialize once after installing, Tick once per frame, and Dispose once at shutdown.
#pragma once

namespace engine {

class Container;

class IInitializable {
  public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

class ITickable {
  public:
    virtual ~ITickable() = default;
    virtual void Tick() = 0;
};

class IDisposable {
  public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

// A reusable set of bindings, applied with Container::Install.
class IInstaller {
  public:
    virtual ~IInstaller() = default;
    virtual void InstallBindings(Container& container) = 0;
};

}  // namespace engine
