#include "platform/sdk/remote_value_text.h"

#include <cmath>
#include <string>

#include "platform/number_chars.h"

namespace engine {
namespace {

std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// from_chars takes no leading '+'; people writing configuration do.
std::string_view DropPlus(std::string_view s) {
    if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}

template <typename T>
std::optional<T> ParseWhole(std::string_view text) {
    text = DropPlus(Trim(text));
    if (text.empty()) return std::nullopt;
    T value{};
    auto [end, ec] = engine::FromChars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int> ParseRemoteInt(std::string_view text) { return ParseWhole<int>(text); }

std::optional<bool> ParseRemoteBool(std::string_view text) {
    text = Trim(text);
    auto equalsNoCase = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != word[i]) return false;
        }
        return true;
    };
    if (equalsNoCase("true") || text == "1") return true;
    if (equalsNoCase("false") || text == "0") return false;
    return std::nullopt;
}

std::optional<float> ParseRemoteFloat(std::string_view text) {
    std::optional<float> v = ParseWhole<float>(text);
    if (v && !std::isfinite(*v)) return std::nullopt;
    return v;
}

}  // namespace engine
