// The coroutine types the engine's routines use, under one name for every standard library the game
// is built with: <coroutine> where it exists, the Coroutines TS header (the web toolchain's libc++)
// where it does not. The compiler's support is the same; only the header's namespace differs.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
