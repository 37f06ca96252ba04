#include "ext/extension_timing.h"

#include <utility>

#include "platform/component.h"
#include "platform/errors.h"
#include "platform/routine.h"

namespace Extension {

namespace {

engine::Routine RunTask(float delay, Task task) {
    co_await engine::WaitForSeconds{delay};
    if (task) task();
}

}  // namespace

void Run(engine::Component* behaviour, float delay, Task task) {
    if (!engine::WarnUnless(behaviour, "Extension.Run needs a component to run the task on")) return;
    behaviour->StartRoutine(RunTask(delay, std::move(task)));
}

void ResetTween(engine::Component*, const engine::Tween& tween) {
    if (tween == engine::Tween()) return;
    tween.Kill(false);
    // The killed tween is gone from the library, so the restart finds nothing to play: the tween stays
    // stopped where the kill left it, which is what callers rely on.
    tween.Restart(true);
}

}  // namespace Extension
