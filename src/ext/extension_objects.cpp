/*
 * Clears a transform's children by index from the back; a negative keep clears them all.
 */
#include "ext/extension_objects.h"

#include "platform/runtime.h"

namespace Extension {

void DestroyChildren(engine::Transform& transform, int keep) {
    for (int i = transform.childCount() - 1; i >= keep && i >= 0; --i)
        engine::Destroy(&transform.GetChild(i)->gameObject());
}

}  // namespace Extension
