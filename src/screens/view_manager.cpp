/*
 * Shows the starting views and applies the lists of classes to show and hide, walking over copies
 * of the view lists.
 */
#include "screens/view_manager.h"

#include <typeinfo>

namespace Corvane::UIViewManager {

void ViewManager::Start() {
    std::vector<engine::Ref<ViewBase>> initial = initialView;
    for (const auto& ref : initial)
        if (ViewBase* view = ref.get()) Show(*view);
}

void ViewManager::SetVisibilityByOptions(const VisibilityOptions& options) {
    for (const auto& ref : Snapshot()) {
        ViewBase* view = ref.get();
        if (!view) continue;
        const VisibilityOptions::ViewClass viewClass(typeid(*view));
        if (options.ViewsToShowContains(viewClass)) Show(*view);
        // Show can run hooks that destroy the view; the raw pointer may then no longer be used.
        if (!ref) continue;
        if (options.ViewsToHideContains(viewClass)) Hide(*view);
    }
}

}  // namespace Corvane::UIViewManager
