// The text form of a value for the library's log lines and debug strings: strings as they are, numbers
// and engine vectors in their usual form, scene objects and components by name; an absent value (null
// pointer, dead handle, empty optional) writes nothing.
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/component.h"
#include "platform/di/type_key.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene_object.h"

namespace CorvaneExtensionMethods {

// A type's own name without its namespaces ("BoxCollider" for engine::BoxCollider).
template <class T>
std::string ShortTypeName() {
    const std::string& full = engine::TypeName<T>();
    // Only the part before any template argument list holds the qualifying namespaces.
    const std::size_t open = full.find('<');
    const std::size_t cut = full.rfind("::", open == std::string::npos ? std::string::npos : open);
    return cut == std::string::npos ? full : full.substr(cut + 2);
}

template <class T>
std::string ToText(const T& value);

namespace detail {
template <class T>
concept Streamable = requires(std::ostream& os, const T& v) {
    os << v;
};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<engine::Ref<T>> : std::true_type {};
}  // namespace detail

template <class T>
std::string ToText(const T& value) {
    if constexpr (std::is_same_v<T, std::nullptr_t>) {
        return {};
    } else if constexpr (std::is_pointer_v<T>) {
        if (!value) return {};
        if constexpr (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
            return std::string(value);
        } else {
            return ToText(*value);
        }
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string(1, value);
    } else if constexpr (detail::IsRef<T>::value) {
        return value ? ToText(*value.get()) : std::string();
    } else if constexpr (detail::IsOptional<T>::value) {
        return value ? ToText(*value) : std::string();
    } else if constexpr (std::is_base_of_v<engine::SceneObject, T> ||
                         std::is_base_of_v<engine::Component, T>) {
        return value.name();
    } else if constexpr (std::is_same_v<T, engine::Vec3> || std::is_same_v<T, engine::Vec2> ||
                         std::is_same_v<T, engine::Int2> || std::is_same_v<T, engine::Rgba>) {
        return engine::math::ToString(value);
    } else if constexpr (detail::Streamable<T>) {
        std::ostringstream os;
        os << value;
        return os.str();
    } else {
        return ShortTypeName<T>();
    }
}

}  // namespace CorvaneExtensionMethods
