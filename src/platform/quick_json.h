// A quicker reader of JSON text into nlohmann::json: one pass over the text that builds the document as
// it goes, with no token buffers in between and the plain runs of strings taken eight bytes at a time. It
// vouches only for text it reads exactly as nlohmann::json::parse does (the same values, the same number
// kinds, the later of two equal keys) and declines everything else, so a caller falls back on the
// library's parser for that text and the library's own messages.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// True with the document in `out` when `text` is one well-formed JSON value that nests at most
// `maxDepth` brackets deep: false, with `out` untouched, on any error, on deeper nesting, on a leading
// byte-order mark (which the library skips) and on a number that does not convert exactly (a float out
// of range, which the library refuses, or one that underflows, which it takes).
bool ReadJsonQuickly(std::string_view text, int maxDepth, nlohmann::json& out);

}  // namespace engine
