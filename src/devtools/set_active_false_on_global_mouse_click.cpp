/*
 * Polls for the press in Update; nothing here switches the object back on.
 */
#include "devtools/set_active_false_on_global_mouse_click.h"

#include "platform/input.h"
#include "platform/scene_object.h"

namespace Corvane::DevTools {

void SetActiveFalseOnGlobalMouseClick::Update() {
    if (engine::input::GetMouseButtonDown(0)) gameObject().SetActive(false);
}

}  // namespace Corvane::DevTools
