// ViewManager: knows every view of the screen and shows or hides them by class. The views of
// initialView are shown when it starts. Reached as ViewManager::I().
#pragma once

#include <string_view>
#include <vector>

#include "core/singleton.h"
#include "platform/ref.h"
#include "views/view_base.h"
#include "screens/visibility_options.h"

namespace Corvane::UIViewManager {

class ViewManager : public Core::Singleton<ViewManager> {
  public:
    static constexpr std::string_view kTypeName = "Corvane.UIViewManager.ViewManager";

    std::vector<engine::Ref<ViewBase>> views;        // authored; a destroyed view is skipped
    std::vector<engine::Ref<ViewBase>> initialView;  // authored

    void Start() override;

    void Show(ViewBase& view) { view.Show(); }
    void Hide(ViewBase& view) {
        view.Hide();
        view.OnHidden();
    }

    // The first registered view that is a T (its class or a subclass), none if there is none.
    template <class T>
    T* GetView() const {
        for (const auto& ref : views)
            if (auto* view = dynamic_cast<T*>(ref.get())) return view;
        return nullptr;
    }
    template <class T>
    void Show() {
        for (const auto& ref : Snapshot())
            if (auto* view = dynamic_cast<T*>(ref.get())) Show(*view);
    }
    template <class T>
    void Hide() {
        for (const auto& ref : Snapshot())
            if (auto* view = dynamic_cast<T*>(ref.get())) Hide(*view);
    }

    // For every registered view in order: shown when its exact class is listed to show, then hidden
    // (with the hidden hook) when listed to hide, so a class in both lists ends hidden.
    void SetVisibilityByOptions(const VisibilityOptions& options);

  private:
    // The list as it stood before any view is shown or hidden: a view's hooks may change it, and a
    // view destroyed meanwhile reads as none.
    std::vector<engine::Ref<ViewBase>> Snapshot() const { return views; }
};

}  // namespace Corvane::UIViewManager
