// Extension: dictionaries as debug text, and clearing a transform's children beyond the first few.
#pragma once

#include <string>

#include "ext/to_text.h"
#include "platform/scene_object.h"

namespace Extension {

// "{a=1,b=2}" in the dictionary's own order, "{}" when empty; an absent key or value writes nothing.
template <class Dictionary>
std::string ToDebugString(const Dictionary& dictionary) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : dictionary) {
        if (!first) out += ',';
        first = false;
        out += CorvaneExtensionMethods::ToText(key);
        out += '=';
        out += CorvaneExtensionMethods::ToText(value);
    }
    return out + "}";
}

// Destroys the objects of the children at index `keep` and above (last first, gone at the end of the
// frame); the first `keep` children stay.
void DestroyChildren(engine::Transform& transform, int keep);

}  // namespace Extension
