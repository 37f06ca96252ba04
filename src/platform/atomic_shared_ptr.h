// A shared_ptr that one thread can replace while others read it: std::atomic<std::shared_ptr<T>>
// where the standard library has it, a lock around a plain shared_ptr where it does not (the web
// toolchain's libc++, whose programs are single-threaded anyway). Only the operations the engine
// needs: load, exchange and compare_exchange_weak.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace engine {

#if defined(__cpp_lib_atomic_shared_ptr)
template <class T>
class AtomicSharedPtr {
public:
    std::shared_ptr<T> load() const { return p_.load(); }
    std::shared_ptr<T> exchange(std::shared_ptr<T> next) { return p_.exchange(std::move(next)); }
    bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        return p_.compare_exchange_weak(expected, std::move(desired));
    }

private:
    std::atomic<std::shared_ptr<T>> p_;
};
#else
template <class T>
class AtomicSharedPtr {
public:
    std::shared_ptr<T> load() const {
        std::lock_guard lock(m_);
        return p_;
    }
    std::shared_ptr<T> exchange(std::shared_ptr<T> next) {
        std::lock_guard lock(m_);
        return std::exchange(p_, std::move(next));
    }
    // Same ownership, as the standard's compare_exchange asks, not just the same address.
    bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired) {
        std::lock_guard lock(m_);
        if (p_ == expected && !p_.owner_before(expected) && !expected.owner_before(p_)) {
            p_ = std::move(desired);
            return true;
        }
        expected = p_;
        return false;
    }

private:
    mutable std::mutex m_;
    std::shared_ptr<T> p_;
};
#endif

}  // namespace engine
