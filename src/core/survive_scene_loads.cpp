/*
 * Awake hands the component's own scene object to DontDestroyOnLoad.
 */
#include "core/survive_scene_loads.h"

#include "platform/runtime.h"

namespace Corvane::Core {

void SurviveSceneLoads::Awake() { engine::DontDestroyOnLoad(gameObject()); }

}  // namespace Corvane::Core
