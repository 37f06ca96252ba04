// VisibilityOptions: which view classes to show and which to hide, handed from the UI manager to the
// view manager. Classes compare exactly: a subclass of a listed view class is not listed.
#pragma once

#include <algorithm>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Corvane::UIViewManager {

class VisibilityOptions {
  public:
    using ViewClass = std::type_index;

    std::vector<ViewClass> viewsToShow;
    std::vector<ViewClass> viewsToHide;

    static VisibilityOptions New() { return {}; }
    // The class identities of the given view types, in order.
    template <class... Views>
    static std::vector<ViewClass> Classes() {
        return {ViewClass(typeid(Views))...};
    }

    VisibilityOptions& Show(std::vector<ViewClass> classes) {
        viewsToShow = std::move(classes);
        return *this;
    }
    VisibilityOptions& Hide(std::vector<ViewClass> classes) {
        viewsToHide = std::move(classes);
        return *this;
    }
    bool ViewsToShowContains(ViewClass viewClass) const { return Contains(viewsToShow, viewClass); }
    bool ViewsToHideContains(ViewClass viewClass) const { return Contains(viewsToHide, viewClass); }

  private:
    static bool Contains(const std::vector<ViewClass>& list, ViewClass viewClass) {
        return std::find(list.begin(), list.end(), viewClass) != list.end();
    }
};

}  // namespace Corvane::UIViewManager
