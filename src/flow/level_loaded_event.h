// The level manager's OnLevelLoaded: a multicast callback without arguments. Subscribers are called in
// the order they subscribed. A listener may subscribe or unsubscribe others while the event is raised:
// one added then waits for the next raise, one removed is not called any more.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace Marlune::Managers {

class LevelLoadedEvent {
  public:
    using Listener = std::function<void()>;

    // Returns the id that Remove takes.
    int Add(Listener listener) {
        int id = nextId_++;
        listeners_.emplace_back(id, std::move(listener));
        return id;
    }
    void Remove(int id) {
        std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
    }
    bool HasSubscribers() const { return !listeners_.empty(); }
    int subscriberCount() const { return static_cast<int>(listeners_.size()); }
    void Invoke() const {
        auto copy = listeners_;
        for (auto& entry : copy)
            if (entry.second && Contains(entry.first)) entry.second();
    }

  private:
    bool Contains(int id) const {
        for (auto& entry : listeners_)
            if (entry.first == id) return true;
        return false;
    }

    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace Marlune::Managers
