#include "platform/bounded_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {

BoundedRead ReadBoundedFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    BoundedRead r;
    // Without O_NONBLOCK opening a FIFO waits for a writer that may never come.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        r.error = (err == ENOENT || err == ENOTDIR) ? BoundedRead::Error::Missing : BoundedRead::Error::Unreadable;
        r.detail = std::strerror(err);
        return r;
    }
    struct FdScope {
        int fd;
        ~FdScope() { ::close(fd); }
    } scope{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.error = BoundedRead::Error::Unreadable;
        r.detail = std::strerror(errno);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.error = BoundedRead::Error::NotRegular;
        return r;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        r.error = BoundedRead::Error::TooLarge;
        r.size = static_cast<std::uintmax_t>(st.st_size);
        return r;
    }
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.error = BoundedRead::Error::Unreadable;
            r.detail = std::strerror(errno);
            return r;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > maxBytes) {  // it grew after we looked
            r.error = BoundedRead::Error::TooLarge;
            r.size = text.size();
            return r;
        }
    }
    r.text = std::move(text);
    return r;
}

std::optional<NestingTooDeep> FindNestingBeyond(std::string_view text, int maxDepth) {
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
    return std::nullopt;
}

bool ParseBoundedJson(std::string_view text, nlohmann::json& out, std::string& reason) {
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
