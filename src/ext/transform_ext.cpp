/*
 * Resets, turns, moves and searches transforms in the scene tree. The rotation overloads that take
 * a transform pass its world position on to the versions that take a point, and LookAwayFrom
 * applies what GetLookAwayFromRotation works out. The search tries a name or path directly below a
 * transform first and then repeats itself on the children.
 */
#include "ext/transform_ext.h"

#include <string_view>

#include "platform/runtime.h"

namespace CorvaneExtensionMethods {

using engine::Quat;
using engine::Transform;
using engine::Vec3;

namespace {

Transform* DirectChild(const Transform& t, std::string_view name) {
    for (int i = 0; i < t.childCount(); ++i)
        if (t.GetChild(i)->gameObject().name() == name) return t.GetChild(i);
    return nullptr;
}

std::string_view TrimSlashes(std::string_view path) {
    while (path.starts_with('/')) path.remove_prefix(1);
    return path;
}

// Follows a non-empty path of names; where siblings share a name, every one of them is tried in order.
Transform* FollowPath(const Transform& t, std::string_view path) {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    // Repeated slashes collapse: "Arm//Hand" gives head "Arm" and rest "Hand". A trailing slash
    // leaves rest empty, so "Arm/" matches the same child as "Arm" followed by nothing.
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : TrimSlashes(path.substr(slash));
    for (int i = 0; i < t.childCount(); ++i) {
        Transform* child = t.GetChild(i);
        if (child->gameObject().name() != head) continue;
        if (rest.empty()) return child;
        if (Transform* found = FollowPath(*child, rest)) return found;
    }
    return nullptr;
}

}  // namespace

void TransformExt::ResetTransform(Transform& t) {
    // Position and rotation go through the world setters, which cancels the parent's placement.
    // Scale is set locally, so a scaled parent still affects the final size.
    t.setPosition(Vec3(0.0f));
    t.setRotation(engine::math::Identity());
    t.setLocalScale(Vec3(1.0f));
}

void TransformExt::ResetLocalTransform(Transform& t) {
    // Relative to the parent: the transform ends up at the parent's origin with the parent's
    // orientation.
    t.setLocalPosition(Vec3(0.0f));
    t.setLocalRotation(engine::math::Identity());
    t.setLocalScale(Vec3(1.0f));
}

std::vector<Transform*> TransformExt::GetAllChildren(const Transform& t) {
    std::vector<Transform*> children;
    children.reserve(static_cast<std::size_t>(t.childCount()));
    for (int i = 0; i < t.childCount(); ++i) children.push_back(t.GetChild(i));
    return children;
}

void TransformExt::DestroyChildren(Transform& transform) {
    // Counting down keeps the indices still to be visited valid even if a child leaves the list
    // during the loop.
    for (int i = transform.childCount() - 1; i >= 0; --i)
        engine::Destroy(&transform.GetChild(i)->gameObject());
}

void TransformExt::LookTo(Transform& t, const engine::SceneObject& target) {
    t.LookAt(target.transform().position());
}

Quat TransformExt::GetLookAtRotation(const Transform& self, Vec3 target) {
    return engine::math::LookRotation(target - self.position());
}

Quat TransformExt::GetLookAtRotation(const Transform& self, const Transform& target) {
    return GetLookAtRotation(self, target.position());
}

void TransformExt::LookAwayFrom(Transform& self, Vec3 target) {
    self.setRotation(GetLookAwayFromRotation(self, target));
}

void TransformExt::LookAwayFrom(Transform& self, const Transform& target) {
    self.setRotation(GetLookAwayFromRotation(self, target));
}

Quat TransformExt::GetLookAwayFromRotation(const Transform& self, Vec3 target) {
    // The operands are swapped compared with GetLookAtRotation: with self at (0, 0, 0) and the
    // target at (0, 0, 5) the direction is (0, 0, -5).
    return engine::math::LookRotation(self.position() - target);
}

Quat TransformExt::GetLookAwayFromRotation(const Transform& self, const Transform& target) {
    return GetLookAwayFromRotation(self, target.position());
}

void TransformExt::SetLocalPositionX(Transform& transform, float x) {
    // The setter takes a whole vector, so the current one is copied and one part replaced; the
    // other two keep their values. The Y and Z versions work the same way.
    Vec3 p = transform.localPosition();
    p.x = x;
    transform.setLocalPosition(p);
}

void TransformExt::SetLocalPositionY(Transform& transform, float y) {
    Vec3 p = transform.localPosition();
    p.y = y;
    transform.setLocalPosition(p);
}

void TransformExt::SetLocalPositionZ(Transform& transform, float z) {
    Vec3 p = transform.localPosition();
    p.z = z;
    transform.setLocalPosition(p);
}

Transform* TransformExt::FindDeepChild(const Transform& transform, const std::string& childName) {
    Transform* found = nullptr;
    // A plain name is compared with the direct children alone at this point. A string made up of
    // slashes trims to nothing, skips FollowPath, which needs a non-empty path, and ends in null.
    if (childName.find('/') == std::string::npos) {
        found = DirectChild(transform, childName);
    } else if (std::string_view path = TrimSlashes(childName); !path.empty()) {
        found = FollowPath(transform, path);
    }
    if (found) return found;
    // The first child's whole subtree is searched before the second child's. With children A and
    // B, a match at A/X/Hand is returned ahead of the shallower B/Hand. A path is tried afresh
    // from each transform reached, so it may begin at any depth.
    for (int i = 0; i < transform.childCount(); ++i)
        if (Transform* deep = FindDeepChild(*transform.GetChild(i), childName)) return deep;
    return nullptr;
}

}  // namespace CorvaneExtensionMethods
