/*
 * Loads a JSON object once, in the constructor, and answers typed lookups from a map of key to
 * kind and text. Loading checks size, then nesting, then syntax, then the top-level type; a
 * failure at any step logs a warning and leaves the map empty, so lookups give the caller's
 * default or no value. The getters work from the stored text, and the kind decides which
 * conversions are allowed.
 */
#include "platform/sdk/json_file_remote_values.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/bounded_file.h"
#include "platform/log.h"
#include "platform/sdk/remote_value_text.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// nlohmann's messages start with an internal tag ("[json.exception.parse_error.101] ").
std::string ParseMessage(const std::exception& e) {
    std::string what = e.what();
    // Cuts through the first "] ", so "[tag] parse error" becomes "parse error"; a message without
    // that pair is kept whole.
    if (!what.empty() && what[0] == '[') {
        if (size_t close = what.find("] "); close != std::string::npos) what.erase(0, close + 2);
    }
    return what;
}

}  // namespace

JsonFileRemoteValues::JsonFileRemoteValues(std::filesystem::path path) : path_(std::move(path)) { Load(); }

void JsonFileRemoteValues::Load() {
    const std::string name = "Remote values file \"" + path_.string() + "\"";
    const std::string none = "; no remote values are used";
    BoundedRead read = ReadBoundedFile(path_, kMaxFileBytes);
    switch (read.error) {
        case BoundedRead::Error::None:
            break;
        case BoundedRead::Error::Missing:
            Log::Warning(name + " does not exist" + none);
            return;
        case BoundedRead::Error::NotRegular:
            Log::Warning(name + " is not a file" + none);
            return;
        case BoundedRead::Error::Unreadable:
            Log::Warning(name + " cannot be read (" + read.detail + ")" + none);
            return;
        case BoundedRead::Error::TooLarge:
            Log::Warning(name + " is larger than 1 MiB (" + std::to_string(read.size) + " bytes) and is refused" +
                         none);
            return;
    }
    const std::string& text = read.text;
    // Runs on the raw text before a document is built. dump() below recurses once per level, so
    // this limit also bounds its stack use.
    if (FindNestingBeyond(text, kMaxDepth)) {
        Log::Warning(name + " nests values deeper than " + std::to_string(kMaxDepth) + " levels" + none);
        return;
    }
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        Log::Warning(name + " is not valid JSON (" + ParseMessage(e) + ")" + none);
        return;
    }
    if (!doc.is_object()) {
        Log::Warning(name + " does not hold a JSON object at the top" + none);
        return;
    }
    for (auto& [key, value] : doc.items()) {
        // A null gets no entry, so Find treats the key as absent and the getters fall back.
        if (value.is_null()) continue;
        if (value.is_string()) {
            values_[key] = {Kind::String, value.get<std::string>()};
        } else if (value.is_boolean()) {
            values_[key] = {Kind::Bool, value.get<bool>() ? "true" : "false"};
        } else if (value.is_number()) {
            values_[key] = {Kind::Number, value.dump()};
        } else {
            // Indent -1 gives compact text on one line: {"b": [1, 2]} is kept as {"b":[1,2]}. This
            // Json type sorts object members by key, so file order is not preserved.
            values_[key] = {Kind::Structured, value.dump(-1, ' ', false, Json::error_handler_t::replace)};
        }
    }
}

const JsonFileRemoteValues::Value* JsonFileRemoteValues::Find(const std::string& key) const {
    auto it = values_.find(key);
    // The pointer goes into the map and stays good because only Load, run from the constructor,
    // adds entries.
    return it == values_.end() ? nullptr : &it->second;
}

std::optional<std::string> JsonFileRemoteValues::GetString(const std::string& key) {
    const Value* v = Find(key);
    if (!v) return std::nullopt;
    return v->text;
}

int JsonFileRemoteValues::GetInt(const std::string& key, int def) {
    const Value* v = Find(key);
    if (!v) return def;
    if (v->kind == Kind::String) return ParseRemoteInt(v->text).value_or(def);
    if (v->kind != Kind::Number) return def;
    if (std::optional<int> i = ParseRemoteInt(v->text)) return *i;
    // A whole number written as 3.0 or 1e3 is still that number; a fraction is not an int.
    const double d = std::strtod(v->text.c_str(), nullptr);
    // The range test must come before the cast, since converting a double outside int's range is
    // undefined. 3.0 equals its truncation and gives 3; 2.5 truncates to 2, differs, and ends at
    // def.
    if (std::trunc(d) == d && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) {
        return static_cast<int>(d);
    }
    return def;
}

bool JsonFileRemoteValues::GetBool(const std::string& key, bool def) {
    const Value* v = Find(key);
    if (!v) return def;
    if (v->kind == Kind::Bool) return v->text == "true";
    if (v->kind == Kind::String) return ParseRemoteBool(v->text).value_or(def);
    // Numbers and structured values are not read as bools, so a JSON 1 gives def.
    return def;
}

float JsonFileRemoteValues::GetFloat(const std::string& key, float def) {
    const Value* v = Find(key);
    if (!v) return def;
    if (v->kind != Kind::String && v->kind != Kind::Number) return def;
    return ParseRemoteFloat(v->text).value_or(def);
}

}  // namespace engine
