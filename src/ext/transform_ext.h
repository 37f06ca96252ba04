// Transform helpers: resets, children, look rotations, local position parts and searches below a
// transform.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

namespace CorvaneExtensionMethods {

struct TransformExt {
    // World position (0, 0, 0), world rotation identity, local scale (1, 1, 1).
    static void ResetTransform(engine::Transform& t);
    static void ResetLocalTransform(engine::Transform& t);
    static std::vector<engine::Transform*> GetAllChildren(const engine::Transform& t);
    // Destroys every child's object at the end of the frame, last child first.
    static void DestroyChildren(engine::Transform& transform);

    static void LookTo(engine::Transform& t, const engine::SceneObject& target);
    static engine::Quat GetLookAtRotation(const engine::Transform& self, engine::Vec3 target);
    static engine::Quat GetLookAtRotation(const engine::Transform& self, const engine::Transform& target);
    static void LookAwayFrom(engine::Transform& self, engine::Vec3 target);
    static void LookAwayFrom(engine::Transform& self, const engine::Transform& target);
    static engine::Quat GetLookAwayFromRotation(const engine::Transform& self, engine::Vec3 target);
    static engine::Quat GetLookAwayFromRotation(const engine::Transform& self,
                                                const engine::Transform& target);

    static void SetLocalPositionX(engine::Transform& transform, float x);
    static void SetLocalPositionY(engine::Transform& transform, float y);
    static void SetLocalPositionZ(engine::Transform& transform, float z);

    static bool IsChildOfOrSameAs(const engine::Transform& transform, const engine::Transform& parent) {
        return transform.IsChildOf(parent);
    }

    template <class T>
    static bool HasComponent(const engine::Transform& t) {
        return t.gameObject().GetComponent<T>() != nullptr;
    }

    // The first descendant named `childName`, trying all children of a level before going deeper into the
    // first child; a name with "/" is a path of names below the transform. None when nothing matches.
    static engine::Transform* FindDeepChild(const engine::Transform& transform, const std::string& childName);

    // The transform of the nearest element (strictly nearer replaces, so ties keep the first); none for
    // an empty list. Elements are transforms, components or scene objects, as pointers or handles; empty
    // ones are skipped.
    template <class T, class P>
    static engine::Transform* GetClosestTransform(const engine::Transform& sourceTransform,
                                                  const std::vector<P>& transformList,
                                                  bool checkByLocalPosition) {
        const engine::Vec3 source =
            checkByLocalPosition ? sourceTransform.localPosition() : sourceTransform.position();
        engine::Transform* best = nullptr;
        float bestDistance = std::numeric_limits<float>::infinity();
        for (const P& entry : transformList) {
            T* element = Resolve<T>(entry);
            if (!element) continue;
            engine::Transform& t = TransformOf(*element);
            const engine::Vec3 p = checkByLocalPosition ? t.localPosition() : t.position();
            const float distance = glm::length(p - source);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = &t;
            }
        }
        return best;
    }

  private:
    template <class T>
    static T* Resolve(T* p) {
        return p;
    }
    template <class T>
    static T* Resolve(const engine::Ref<T>& r) {
        return r.get();
    }
    static engine::Transform& TransformOf(engine::Transform& t) { return t; }
    static engine::Transform& TransformOf(engine::SceneObject& o) { return o.transform(); }
    template <class T>
    static engine::Transform& TransformOf(T& component) {
        return component.transform();
    }
};

}  // namespace CorvaneExtensionMethods
