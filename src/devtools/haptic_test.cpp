/*
 * Polls three number keys and, on a press, passes a haptic name to the shared haptic manager, then
 * logs it with this object's name.
 */
#include "devtools/haptic_test.h"

#include "feedback/haptic_manager.h"
#include "platform/input.h"
#include "platform/log.h"

namespace Corvane::DevTools {

void HapticTest::Update() {
    using engine::KeyCode;
    using engine::input::GetKeyDown;
    // Separate tests, so keys pressed in the same frame each fire their own haptic.
    if (GetKeyDown(KeyCode::Alpha1)) {
        Managers::HapticManager::I()->Haptic("Haptic1");
        engine::Log::Info(name() + " Haptic1");
    }
    if (GetKeyDown(KeyCode::Alpha2)) {
        Managers::HapticManager::I()->Haptic("Haptic2");
        engine::Log::Info(name() + " Haptic2");
    }
    if (GetKeyDown(KeyCode::Alpha3)) {
        Managers::HapticManager::I()->Haptic("ContinuousHaptic3");
        engine::Log::Info(name() + " ContinuousHaptic");
    }
}

}  // namespace Corvane::DevTools
