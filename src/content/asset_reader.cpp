#include "content/asset_reader.h"

#include <sys/stat.h>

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

bool ReadAssetText(const std::filesystem::path& file, std::string& text, std::string& reason) {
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

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileIdentity{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino),
                        static_cast<long long>(st.st_size),
                        static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

}  // namespace

KeptAssetDocuments::KeptAssetDocuments() { ++Kept().holders; }

KeptAssetDocuments::~KeptAssetDocuments() {
    if (--Kept().holders == 0) Kept().documents.clear();
}

bool ReadAssetDocument(const std::filesystem::path& file, std::shared_ptr<const nlohmann::json>& out,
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
    return parent.empty() ? std::string(name) : parent + "." + std::string(name);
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
    return JsonNode((*value_)[index], path_ + "[" + std::to_string(index) + "]", *session_);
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

std::string JsonNode::AsString() const {
    if (!value_->is_string()) Fail("expected a string, found " + Describe());
    return value_->get<std::string>();
}

engine::Vec3 JsonNode::AsVec3() const {
    if (!value_->is_array() || value_->size() != 3) Fail("expected [x, y, z], found " + Describe());
    return {Element(0).AsFloat(), Element(1).AsFloat(), Element(2).AsFloat()};
}

engine::Rgba JsonNode::AsRgba() const {
    if (!value_->is_array() || value_->size() != 4) Fail("expected [r, g, b, a], found " + Describe());
    return {Element(0).AsFloat(), Element(1).AsFloat(), Element(2).AsFloat(), Element(3).AsFloat()};
}

bool ReadJsonAssetFile(const std::filesystem::path& file, const std::function<void(const JsonNode&)>& fill) {
    const std::filesystem::path normal = file.lexically_normal();
    const std::string source = normal.generic_string();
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
