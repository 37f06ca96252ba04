/*
 * Searches an object's hierarchy by tag, name or layer, and raises event lists. Each public search
 * builds a small predicate and gives it to FindFirst or FindAll, which both run the same recursive
 * Collect and differ in whether it stops at the first match. Searches by layer name first go
 * through LayerNumber. The returned pointers do not own their objects.
 */
#include "ext/scene_object_ext.h"

#include <array>
#include <string_view>
#include <utility>

namespace CorvaneExtensionMethods {

using engine::SceneObject;

namespace {

// Depth first, parent before children, inactive objects included; stops at the first match when `all`
// is false.
template <class Match>
void Collect(SceneObject& object, const Match& match, bool all, std::vector<SceneObject*>& out) {
    // When `all` is false, `out` must come in empty: the check after each child takes any entry as
    // a match.
    if (match(object)) {
        out.push_back(&object);
        if (!all) return;
    }
    for (const auto& child : object.children()) {
        Collect(*child, match, all, out);
        // Carries a match from the child's subtree up through every level of the recursion, so no
        // later sibling is visited.
        if (!all && !out.empty()) return;
    }
}

template <class Match>
SceneObject* FindFirst(SceneObject& object, const Match& match) {
    std::vector<SceneObject*> out;
    Collect(object, match, false, out);
    return out.empty() ? nullptr : out.front();
}

template <class Match>
std::vector<SceneObject*> FindAll(SceneObject& object, const Match& match) {
    std::vector<SceneObject*> out;
    Collect(object, match, true, out);
    return out;
}

// The predicate keeps a reference to the caller's string and must not outlive it; the searches
// below use it up within the same call.
auto TagIs(const std::string& tag) {
    return [&tag](const SceneObject& o) { return o.tag() == tag; };
}
auto NameIs(const std::string& name) {
    return [&name](const SceneObject& o) { return o.name() == name; };
}
auto LayerIs(int layer) {
    return [layer](const SceneObject& o) { return o.layer() == layer; };
}

}  // namespace

// The object serves only to name the culprit in the warning; the event itself receives nothing
// from it.
void SceneObjectExt::Trigger(const SceneObject& object, const engine::UiEvent<>* eventList) {
    if (!eventList) {
        engine::Log::Warning("A missing event list was invoked on " + object.name());
        return;
    }
    eventList->Invoke();
}

int SceneObjectExt::LayerNumber(const std::string& layerName) {
    // Numbers are stored next to the names because they have a gap: 3 is not in the table, so a
    // position could not stand for the layer.
    static constexpr std::array<std::pair<std::string_view, int>, 5> kBuiltIn{{
        {"Default", 0},
        {"TransparentFX", 1},
        {"Ignore Raycast", 2},
        {"Water", 4},
        {"UI", 5},
    }};
    // The comparison is exact, so "ui" does not find "UI" and ends in -1.
    for (const auto& [name, number] : kBuiltIn)
        if (name == layerName) return number;
    return -1;
}

SceneObject* SceneObjectExt::FindChildWithTag(SceneObject& object, const std::string& tag) {
    return FindFirst(object, TagIs(tag));
}
SceneObject* SceneObjectExt::FindChildWithName(SceneObject& object, const std::string& name) {
    return FindFirst(object, NameIs(name));
}
SceneObject* SceneObjectExt::FindChildWithLayer(SceneObject& object, int layer) {
    return FindFirst(object, LayerIs(layer));
}
SceneObject* SceneObjectExt::FindChildWithLayer(SceneObject& object, const std::string& layerName) {
    const int layer = LayerNumber(layerName);
    // An unknown name ends the search before it starts, so -1 is never compared with the objects'
    // layers.
    return layer < 0 ? nullptr : FindFirst(object, LayerIs(layer));
}
std::vector<SceneObject*> SceneObjectExt::FindChildrenWithTag(SceneObject& object, const std::string& tag) {
    return FindAll(object, TagIs(tag));
}
std::vector<SceneObject*> SceneObjectExt::FindChildrenWithName(SceneObject& object, const std::string& name) {
    return FindAll(object, NameIs(name));
}
std::vector<SceneObject*> SceneObjectExt::FindChildrenWithLayer(SceneObject& object, int layer) {
    return FindAll(object, LayerIs(layer));
}
std::vector<SceneObject*> SceneObjectExt::FindChildrenWithLayer(SceneObject& object,
                                                                const std::string& layerName) {
    const int layer = LayerNumber(layerName);
    // An unknown name gives an empty list, the same result as a known layer that no object uses.
    return layer < 0 ? std::vector<SceneObject*>{} : FindAll(object, LayerIs(layer));
}

}  // namespace CorvaneExtensionMethods
