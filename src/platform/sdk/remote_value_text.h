// How remote values given as text read as typed values; shared by the remote-value back ends so that a
// value means the same whichever back end serves it. Surrounding blanks are ignored; anything else
// that is not exactly the type gives none.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

std::optional<int> ParseRemoteInt(std::string_view text);      // decimal, optional sign, in int range
std::optional<bool> ParseRemoteBool(std::string_view text);    // true/false (any case), 1/0
std::optional<float> ParseRemoteFloat(std::string_view text);  // decimal or exponent form, finite only

}  // namespace engine
