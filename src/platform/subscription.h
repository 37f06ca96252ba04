// Subscription: a listener's place on an event, given up when the subscription goes, is reset or is
// assigned another. Works with every event that hands out listener ids (AddListener returning an int,
// 0 for nothing added, and RemoveListener taking it). The event must outlive the subscription or the
// subscription must be reset first.
#pragma once

#include <functional>
#include <utility>

namespace engine {

class Subscription {
  public:
    Subscription() = default;

    // Adds `listener` to `event` and keeps it there while this subscription lives.
    template <class Event, class Listener>
    Subscription(Event& event, Listener&& listener) {
        const int id = event.AddListener(std::forward<Listener>(listener));
        if (id != 0) cancel_ = [&event, id] { event.RemoveListener(id); };
    }

    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    // Removes the listener now; a reset or empty subscription stays as it is.
    void Reset() {
        if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }

    bool active() const { return static_cast<bool>(cancel_); }

  private:
    std::function<void()> cancel_;
};

}  // namespace engine
