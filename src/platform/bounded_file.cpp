#include "platform/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/quick_json.h"

namespace engine {

BoundedFile::BoundedFile(BoundedFile&& other) noexcept
    : fd(other.fd),
      status(other.status),
      error(other.error),
      size(other.size),
      detail(std::move(other.detail)) {
    other.fd = -1;
}

BoundedFile::~BoundedFile() {
    if (fd >= 0) ::close(fd);
}

BoundedFile OpenBoundedFile(const char* file, std::uintmax_t maxBytes) {
    BoundedFile f;
    // Without O_NONBLOCK opening a FIFO waits for a writer that may never come.
    const int fd = ::open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        f.error =
            (err == ENOENT || err == ENOTDIR) ? BoundedRead::Error::Missing : BoundedRead::Error::Unreadable;
        f.detail = std::strerror(err);
        return f;
    }
    if (::fstat(fd, &f.status) != 0) {
        f.error = BoundedRead::Error::Unreadable;
        f.detail = std::strerror(errno);
    } else if (!S_ISREG(f.status.st_mode)) {
        f.error = BoundedRead::Error::NotRegular;
    } else if (static_cast<std::uintmax_t>(f.status.st_size) > maxBytes) {
        f.error = BoundedRead::Error::TooLarge;
        f.size = static_cast<std::uintmax_t>(f.status.st_size);
    } else {
        f.fd = fd;
        return f;
    }
    ::close(fd);
    return f;
}

BoundedRead ReadBoundedFile(const char* file, std::uintmax_t maxBytes) {
    BoundedRead r;
    BoundedFile opened = OpenBoundedFile(file, maxBytes);
    if (!opened) {
        r.error = opened.error;
        r.size = opened.size;
        r.detail = std::move(opened.detail);
        return r;
    }
    const int fd = opened.fd;
    const struct stat& st = opened.status;
    // Straight into the text, one byte more than the size found: a file that grew shows at once.
    std::string text(static_cast<size_t>(st.st_size) + 1, '\0');
    size_t length = 0;
    for (;;) {
        if (length == text.size()) text.resize(std::min<std::uintmax_t>(maxBytes, length * 2) + 1);
        const ssize_t n = ::read(fd, text.data() + length, text.size() - length);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.error = BoundedRead::Error::Unreadable;
            r.detail = std::strerror(errno);
            return r;
        }
        if (n == 0) break;
        length += static_cast<size_t>(n);
        if (length > maxBytes) {  // it grew after we looked
            r.error = BoundedRead::Error::TooLarge;
            r.size = length;
            return r;
        }
    }
    text.resize(length);
    r.text = std::move(text);
    return r;
}

namespace {

// Where the first bracket opens beyond `maxDepth` (strings skipped), or npos: the depth alone, with no
// key or index kept, for the documents that stay within the limit (all of them, as a rule).
std::size_t FirstOpeningBeyond(std::string_view text, int maxDepth) {
    int depth = 0;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin; p != end; ++p) {
        switch (*p) {
            case '"': {
                // To the closing quote: one after an odd run of backslashes belongs to the string. The run
                // stops at the opening quote at the latest.
                const char* open = p;
                for (;;) {
                    p = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<size_t>(end - p - 1)));
                    if (!p) return std::string_view::npos;
                    const char* run = p;
                    while (run - 1 > open && run[-1] == '\\') --run;
                    if ((p - run) % 2 == 0) break;
                }
                break;
            }
            case '[':
            case '{':
                if (++depth > maxDepth) return static_cast<std::size_t>(p - begin);
                break;
            case ']':
            case '}':
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return std::string_view::npos;
}

// The line, column and JSON path of the first bracket in `text` that nests beyond `maxDepth`.
NestingTooDeep DescribeNestingBeyond(std::string_view text, int maxDepth) {
    struct Frame {
        bool array = false;
        int index = 0;
        std::string key;
    };
    std::vector<Frame> frames;
    std::string lastString;  // the last string read is the key when a colon follows it
    int line = 1, column = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (c == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            if (inString && lastString.size() < 64) lastString += c;
            continue;
        }
        if (c == '"') {
            inString = true;
            lastString.clear();
        } else if (c == ':') {
            if (!frames.empty() && !frames.back().array) frames.back().key = lastString;
        } else if (c == ',') {
            if (!frames.empty() && frames.back().array) ++frames.back().index;
        } else if (c == '[' || c == '{') {
            if (static_cast<int>(frames.size()) + 1 > maxDepth) {
                NestingTooDeep at{line, column, {}};
                for (const Frame& f : frames) {
                    if (f.array)
                        at.path += "[" + std::to_string(f.index) + "]";
                    else
                        at.path += (at.path.empty() ? "" : ".") + f.key;
                }
                return at;
            }
            frames.push_back({c == '[', 0, {}});
        } else if (c == ']' || c == '}') {
            if (!frames.empty()) frames.pop_back();
        }
    }
    return {};
}

}  // namespace

std::optional<NestingTooDeep> FindNestingBeyond(std::string_view text, int maxDepth) {
    const std::size_t at = FirstOpeningBeyond(text, maxDepth);
    if (at == std::string_view::npos) return std::nullopt;
    // Only a document over the limit pays for its keys and indices, read up to the bracket.
    return DescribeNestingBeyond(text.substr(0, at + 1), maxDepth);
}

bool ParseBoundedJson(std::string_view text, nlohmann::json& out, std::string& reason) {
    // A good document is read once, by the quicker reader, which counts the nesting as it goes; whatever
    // it declines (any error among it) takes the library's path, which words the reason.
    if (ReadJsonQuickly(text, kMaxJsonNesting, out)) return true;
    return ParseBoundedJsonByLibrary(text, out, reason);
}

bool ParseBoundedJsonByLibrary(std::string_view text, nlohmann::json& out, std::string& reason) {
    if (auto deep = FindNestingBeyond(text)) {
        reason = "JSON nesting deeper than " + std::to_string(kMaxJsonNesting) + " levels at line " +
                 std::to_string(deep->line) + ", column " + std::to_string(deep->column) + ", in " +
                 (deep->path.empty() ? "the top value" : deep->path);
        return false;
    }
    try {
        out = nlohmann::json::parse(text.begin(), text.end());
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        // The library's text reads "[json.exception.parse_error.101] parse error at line 3, column 7: ...".
        std::string what = e.what();
        const std::string marker = "parse error ";
        auto at = what.find(marker);
        if (at != std::string::npos) what = what.substr(at + marker.size());
        if (what.rfind(": ", 0) == 0) what = what.substr(2);
        reason = "invalid JSON " + what;
        return false;
    } catch (const nlohmann::json::exception& e) {
        reason = std::string("invalid JSON: ") + e.what();
        return false;
    }
}

}  // namespace engine
