// The quick JSON reader against the library's parser, on any bytes: ParseBoundedJson must answer as the
// library's path alone does, with the same reason and the same document down to the kind of each number
// and the bits of each double (json's == takes 1, 1u and 1.0 as equal). A difference aborts.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/bounded_file.h"

namespace {

using Json = nlohmann::json;

// A string's bytes as they are (dump() refuses what is not UTF-8), with their count.
std::string Raw(const std::string& s) { return "s" + std::to_string(s.size()) + ":" + s; }

std::string Shape(const Json& j) {
    switch (j.type()) {
        case Json::value_t::object: {
            std::string s = "{";
            for (const auto& [key, value] : j.items()) s += Raw(key) + ":" + Shape(value) + ",";
            return s + "}";
        }
        case Json::value_t::array: {
            std::string s = "[";
            for (const Json& e : j) s += Shape(e) + ",";
            return s + "]";
        }
        case Json::value_t::number_unsigned:
            return "u" + std::to_string(j.get<std::uint64_t>());
        case Json::value_t::number_integer:
            return "i" + std::to_string(j.get<std::int64_t>());
        case Json::value_t::number_float:
            return "f" + std::to_string(std::bit_cast<std::uint64_t>(j.get<double>()));
        case Json::value_t::string:
            return Raw(j.get_ref<const std::string&>());
        default:
            return j.dump();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Json quick = "untouched", library = "untouched";
    std::string quickReason, libraryReason;
    const bool quickOk = engine::ParseBoundedJson(text, quick, quickReason);
    const bool libraryOk = engine::ParseBoundedJsonByLibrary(text, library, libraryReason);
    if (quickOk != libraryOk || quickReason != libraryReason) {
        std::fprintf(stderr, "answers differ: quick %d \"%s\", library %d \"%s\"\n", quickOk, quickReason.c_str(),
                     libraryOk, libraryReason.c_str());
        std::abort();
    }
    const std::string quickShape = Shape(quick), libraryShape = Shape(library);
    if (quickShape != libraryShape) {
        std::fprintf(stderr, "documents differ:\nquick   %s\nlibrary %s\n", quickShape.c_str(), libraryShape.c_str());
        std::abort();
    }
    return 0;
}
