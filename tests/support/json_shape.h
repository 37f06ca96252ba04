// A parsed JSON document written out with the kind of every value, for comparing two readers' documents:
// json's == takes 1, 1u and 1.0 as equal, and 0.0 as -0.0, and dump() refuses text that is not UTF-8.
// Shared by the quick reader's tests and its fuzz target.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace testing_support {

// A string's bytes as they are, with their count.
inline std::string JsonRaw(const std::string& s) { return "s" + std::to_string(s.size()) + ":" + s; }

inline std::string JsonShape(const nlohmann::json& j) {
    using Json = nlohmann::json;
    switch (j.type()) {
        case Json::value_t::object: {
            std::string s = "{";
            for (const auto& [key, value] : j.items()) s += JsonRaw(key) + ":" + JsonShape(value) + ",";
            return s + "}";
        }
        case Json::value_t::array: {
            std::string s = "[";
            for (const Json& e : j) s += JsonShape(e) + ",";
            return s + "]";
        }
        case Json::value_t::number_unsigned:
            return "u" + std::to_string(j.get<std::uint64_t>());
        case Json::value_t::number_integer:
            return "i" + std::to_string(j.get<std::int64_t>());
        case Json::value_t::number_float: {
            char bits[32];
            std::snprintf(bits, sizeof bits, "f%016llx",
                          static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(j.get<double>())));
            return bits;
        }
        case Json::value_t::string:
            return JsonRaw(j.get_ref<const std::string&>());
        default:
            return j.dump();
    }
}

}  // namespace testing_support
