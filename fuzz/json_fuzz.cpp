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
#include "support/json_shape.h"

namespace {

using Json = nlohmann::json;

using testing_support::JsonShape;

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
    const std::string quickShape = JsonShape(quick), libraryShape = JsonShape(library);
    if (quickShape != libraryShape) {
        std::fprintf(stderr, "documents differ:\nquick   %s\nlibrary %s\n", quickShape.c_str(), libraryShape.c_str());
        std::abort();
    }
    return 0;
}
