// The one reader for files that come from outside (assets, level lists, remote values, tool inputs):
// regular files only, opened without waiting (a FIFO or a device is refused, never read from), at most a
// given size; and JSON text parsed only once its nesting is known to stay within a limit.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

inline constexpr std::uintmax_t kMaxDataFileBytes = 1024 * 1024;
inline constexpr int kMaxJsonNesting = 64;

struct BoundedRead {
    enum class Error { None, Missing, NotRegular, Unreadable, TooLarge };
    Error error = Error::None;
    std::string text;         // the file's bytes when it was read
    std::uintmax_t size = 0;  // the size found when the file is too large
    std::string detail;       // the system's reason when the file cannot be read
    explicit operator bool() const { return error == Error::None; }
};

// A file opened for reading under the same rules, for a reader that takes only parts of it: the open
// descriptor (closed with this) and what the opened file itself is, or what kept it from being opened
// (`fd` is -1 then; `error`, `size` and `detail` as in BoundedRead).
struct BoundedFile {
    int fd = -1;
    struct stat status {};
    BoundedRead::Error error = BoundedRead::Error::None;
    std::uintmax_t size = 0;
    std::string detail;

    BoundedFile() = default;
    BoundedFile(BoundedFile&& other) noexcept;
    BoundedFile& operator=(BoundedFile&&) = delete;
    ~BoundedFile();
    explicit operator bool() const { return fd >= 0; }
};
BoundedFile OpenBoundedFile(const char* file, std::uintmax_t maxBytes);

// The whole file, or what kept it from being read. The check is made on the opened file itself, so a
// path that changes between a look and the read cannot slip a FIFO in.
BoundedRead ReadBoundedFile(const char* file, std::uintmax_t maxBytes = kMaxDataFileBytes);
inline BoundedRead ReadBoundedFile(const std::string& file, std::uintmax_t maxBytes = kMaxDataFileBytes) {
    return ReadBoundedFile(file.c_str(), maxBytes);
}
inline BoundedRead ReadBoundedFile(const std::filesystem::path& file,
                                   std::uintmax_t maxBytes = kMaxDataFileBytes) {
    return ReadBoundedFile(file.c_str(), maxBytes);
}

// Where text first nests brackets deeper than `maxDepth` (strings skipped), before any parser builds that
// deep: line and column (1-based) and the JSON path that leads there ("" for the top value).
struct NestingTooDeep {
    int line = 0;
    int column = 0;
    std::string path;
};
std::optional<NestingTooDeep> FindNestingBeyond(std::string_view text, int maxDepth = kMaxJsonNesting);

// The parsed document, or false with the reason: "JSON nesting deeper than 64 levels at line L, column C,
// in PATH" or "invalid JSON at line L, column C: ...".
bool ParseBoundedJson(std::string_view text, nlohmann::json& out, std::string& reason);

// The same through the nesting prescan and the library's own parser alone: ParseBoundedJson takes this
// path for any text its quicker reader declines (platform/quick_json.h), and must give what it gives.
bool ParseBoundedJsonByLibrary(std::string_view text, nlohmann::json& out, std::string& reason);

}  // namespace engine
