#include "content/asset_reader.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

#include "platform/bounded_file.h"
#include "platform/log.h"

namespace Corvane::SO {

std::string FormatAssetMessage(const std::string& source, const std::string& path,
                               const std::string& reason) {
    return path.empty() ? source + ": " + reason : source + ": " + path + ": " + reason;
}

namespace {

// The normal spelling of `file` when it is worked out on the string alone: every part a name (no empty
// part, no "."), each ".." after a name taking that name away and the path not ending on one that did,
// something left at the end. None for the rest, which std::filesystem spells.
std::optional<std::string> PlainNormalPath(std::string_view file) {
    if (file.empty()) return std::nullopt;
    const bool rooted = file.front() == '/';
    if (rooted) file.remove_prefix(1);
    if (file.empty()) return std::nullopt;
    // The kept parts as the string they make; `ends` marks where each part ends in it.
    std::string out;
    out.reserve(file.size() + 1);
    if (rooted) out += '/';
    const std::size_t base = out.size();
    std::size_t ends[64];
    int kept = 0, steps = 0;  // `steps`: the leading ".." parts of a relative path
    bool lastUndid = false;
    while (true) {
        const std::size_t slash = file.find('/');
        const std::string_view part = file.substr(0, slash);
        if (part.empty() || part == ".") return std::nullopt;
        lastUndid = false;
        if (part == "..") {
            if (kept > steps) {
                --kept;
                out.resize(kept == 0 ? base : ends[kept - 1]);
                lastUndid = true;
            } else if (rooted) {
                return std::nullopt;  // ".." right under the root
            } else {
                if (kept == 64) return std::nullopt;
                if (kept > 0) out += '/';
                out += "..";
                ends[kept++] = out.size();
                ++steps;
            }
        } else {
            if (kept == 64) return std::nullopt;
            if (kept > 0) out += '/';
            out += part;
            ends[kept++] = out.size();
        }
        if (slash == std::string_view::npos) break;
        file.remove_prefix(slash + 1);
        if (file.empty()) return std::nullopt;  // a trailing '/'
    }
    if (lastUndid || kept == 0) return std::nullopt;
    return out;
}

}  // namespace

std::string NormalAssetPath(std::string_view file) {
    if (auto plain = PlainNormalPath(file)) return std::move(*plain);
    return std::filesystem::path(file).lexically_normal().generic_string();
}

std::string JoinAssetPath(std::string_view dir, std::string_view relative) {
    // A rooted name stands for itself, as it does after operator/.
    if (dir.empty() || (!relative.empty() && relative.front() == '/')) return NormalAssetPath(relative);
    if (relative.empty()) return NormalAssetPath(std::string(dir) + (dir.back() == '/' ? "" : "/"));
    std::string joined;
    joined.reserve(dir.size() + 1 + relative.size());
    joined += dir;
    if (dir.back() != '/') joined += '/';
    joined += relative;
    return NormalAssetPath(joined);
}

std::string AssetPathFolder(std::string_view file) {
    const std::size_t slash = file.rfind('/');
    // A plain "a/b": what comes before the last slash. Roots, doubled and trailing slashes: the library's.
    if (slash != std::string_view::npos && slash > 0 && slash + 1 < file.size() &&
        file.find("//") == std::string_view::npos)
        return std::string(file.substr(0, slash));
    if (slash == std::string_view::npos && !file.empty()) return {};
    return std::filesystem::path(file).parent_path().generic_string();
}

std::string AssetPathStem(std::string_view file) {
    const std::size_t slash = file.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
    if (name == "." || name == "..") return std::string(name);
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

bool ReadAssetText(const std::string& file, std::string& text, std::string& reason) {
    engine::BoundedRead read = engine::ReadBoundedFile(file, kMaxAssetFileBytes);
    switch (read.error) {
        case engine::BoundedRead::Error::None:
            text = std::move(read.text);
            return true;
        case engine::BoundedRead::Error::Missing:
            reason = "file not found";
            return false;
        case engine::BoundedRead::Error::NotRegular:
            reason = "not a regular file";
            return false;
        case engine::BoundedRead::Error::Unreadable:
            reason = "cannot read the file (" + read.detail + ")";
            return false;
        case engine::BoundedRead::Error::TooLarge:
            reason = "file is larger than 1 MiB (" + std::to_string(read.size) + " bytes)";
            return false;
    }
    return false;
}

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& reason) {
    return engine::ParseBoundedJson(text, out, reason);
}

namespace {

// The file as the system knows it: device, inode, size, modification time in nanoseconds.
using FileIdentity = std::tuple<unsigned long long, unsigned long long, long long, long long>;

struct KeptDocuments {
    int holders = 0;
    std::map<FileIdentity, std::shared_ptr<const nlohmann::json>> documents;
};

KeptDocuments& Kept() {
    static KeptDocuments kept;
    return kept;
}

std::optional<FileIdentity> IdentityOf(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileIdentity{static_cast<unsigned long long>(st.st_dev),
                        static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                        static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

}  // namespace

KeptAssetDocuments::KeptAssetDocuments() { ++Kept().holders; }

KeptAssetDocuments::~KeptAssetDocuments() {
    if (--Kept().holders == 0) Kept().documents.clear();
}

bool ReadAssetDocument(const std::string& file, std::shared_ptr<const nlohmann::json>& out,
                       std::string& reason) {
    KeptDocuments& kept = Kept();
    std::optional<FileIdentity> identity;
    if (kept.holders > 0) {
        identity = IdentityOf(file);
        if (identity)
            if (auto it = kept.documents.find(*identity); it != kept.documents.end()) {
                out = it->second;
                return true;
            }
    }
    std::string text;
    auto doc = std::make_shared<nlohmann::json>();
    if (!ReadAssetText(file, text, reason) || !ParseJsonText(text, *doc, reason)) return false;
    // Only a file that was the same before and after the read is kept.
    if (identity && IdentityOf(file) == identity) kept.documents[*identity] = doc;
    out = std::move(doc);
    return true;
}

void ReadSession::Warn(const std::string& path, const std::string& reason) const {
    engine::Log::Warning(FormatAssetMessage(source_, path, reason));
}

namespace {
std::string ChildPath(const std::string& parent, std::string_view name) {
    if (parent.empty()) return std::string(name);
    std::string path;
    path.reserve(parent.size() + 1 + name.size());
    path += parent;
    path += '.';
    path += name;
    return path;
}

std::string ElementPath(const std::string& parent, std::size_t index) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    std::string path;
    path.reserve(parent.size() + 2 + static_cast<std::size_t>(end - digits));
    path += parent;
    path += '[';
    path.append(digits, end);
    path += ']';
    return path;
}
}  // namespace

void JsonNode::Fail(std::string reason) const { throw AssetError{path_, std::move(reason)}; }

void JsonNode::CheckObject(std::initializer_list<std::string_view> members) const {
    if (!value_->is_object()) Fail("expected an object, found " + Describe());
    if (!session_->warnUnknownMembers()) return;
    for (const auto& [name, _] : value_->items()) {
        bool known = false;
        for (auto m : members) known = known || m == name;
        if (!known) session_->Warn(ChildPath(path_, name), "unknown member \"" + name + "\" ignored");
    }
}

std::optional<JsonNode> JsonNode::Member(std::string_view name) const {
    if (!value_->is_object()) Fail("expected an object, found " + Describe());
    auto it = value_->find(name);
    if (it == value_->end()) return std::nullopt;
    return JsonNode(*it, ChildPath(path_, name), *session_);
}

std::size_t JsonNode::ArraySize() const {
    if (!value_->is_array()) Fail("expected an array, found " + Describe());
    return value_->size();
}

JsonNode JsonNode::Element(std::size_t index) const {
    return JsonNode((*value_)[index], ElementPath(path_, index), *session_);
}

std::string JsonNode::Describe() const {
    switch (value_->type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return value_->get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::string: {
            std::string s = value_->get<std::string>();
            if (s.size() > 40) s = s.substr(0, 40) + "...";
            return "string \"" + s + "\"";
        }
        case nlohmann::json::value_t::array:
            return "an array of " + std::to_string(value_->size()) +
                   (value_->size() == 1 ? " value" : " values");
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return value_->dump();
    }
}

std::optional<long long> JsonNode::IntegralValue() const {
    if (value_->is_number_unsigned()) {
        auto u = value_->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) return std::nullopt;
        return static_cast<long long>(u);
    }
    if (value_->is_number_integer()) return value_->get<long long>();
    if (value_->is_number_float()) {
        double d = value_->get<double>();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return static_cast<long long>(d);
    }
    return std::nullopt;
}

bool JsonNode::AsBool() const {
    if (!value_->is_boolean()) Fail("expected true or false, found " + Describe());
    return value_->get<bool>();
}

int JsonNode::AsInt() const {
    auto v = IntegralValue();
    if (!v) Fail("expected an integer, found " + Describe());
    if (*v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        Fail("integer " + std::to_string(*v) + " is out of range");
    return static_cast<int>(*v);
}

float JsonNode::AsFloat() const {
    if (!value_->is_number()) Fail("expected a number, found " + Describe());
    double d = value_->get<double>();
    if (std::fabs(d) > std::numeric_limits<float>::max())
        Fail("number " + value_->dump() + " is out of range");
    return static_cast<float>(d);
}

std::string JsonNode::AsString() const { return StringRef(); }

const std::string& JsonNode::StringRef() const {
    if (!value_->is_string()) Fail("expected a string, found " + Describe());
    return value_->get_ref<const std::string&>();
}

engine::Vec3 JsonNode::AsVec3() const {
    if (!value_->is_array() || value_->size() != 3) Fail("expected [x, y, z], found " + Describe());
    return {Element(0).AsFloat(), Element(1).AsFloat(), Element(2).AsFloat()};
}

engine::Rgba JsonNode::AsRgba() const {
    if (!value_->is_array() || value_->size() != 4) Fail("expected [r, g, b, a], found " + Describe());
    return {Element(0).AsFloat(), Element(1).AsFloat(), Element(2).AsFloat(), Element(3).AsFloat()};
}

bool ReadJsonAssetFile(const std::string& file, const std::function<void(const JsonNode&)>& fill) {
    const std::string normal = NormalAssetPath(file);
    const std::string& source = normal;
    std::string reason;
    std::shared_ptr<const nlohmann::json> doc;
    if (!ReadAssetDocument(normal, doc, reason)) {
        engine::Log::Error(FormatAssetMessage(source, "", reason));
        return false;
    }
    try {
        ReadSession session(source, true);
        fill(JsonNode(*doc, "", session));
        return true;
    } catch (const AssetError& e) {
        engine::Log::Error(FormatAssetMessage(source, e.path, e.reason));
    } catch (const std::exception& e) {
        engine::Log::Error(FormatAssetMessage(source, "", std::string("cannot be read: ") + e.what()));
    }
    return false;
}

}  // namespace Corvane::SO
