// A quicker reader of JSON text into nlohmann::json: the text is lexed by RapidJSON's SAX reader and the
// document built straight from its events, with no token buffers in between. It vouches only for text it
// reads exactly as nlohmann::json::parse does (the same values, the same number kinds, the later of two
// equal keys) and declines everything else, so a caller falls back on the library's parser for that text
// and the library's own messages.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// True with the document in `out` when `text` is one well-formed JSON value that nests at most
// `maxDepth` brackets deep and holds nothing read differently here: false, with `out` untouched, on any
// error, on deeper nesting, a byte-order mark, a NUL byte, a \u escape of a lone low surrogate (the
// library refuses it), and a number that does not convert exactly (a float out of range).
bool ReadJsonQuickly(std::string_view text, int maxDepth, nlohmann::json& out);

}  // namespace engine
