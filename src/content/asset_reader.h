// Reading of JSON data: file limits, syntax and nesting checks, and typed access to members with their JSON
// paths. A reader that meets a bad member throws AssetError; the loader turns it into the one error line of
// the asset. Internal to the content loaders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/enum_info.h"
#include "platform/bounded_file.h"
#include "platform/math.h"

namespace Corvane::SO {

// The engine's limits for outside files (platform/bounded_file.h), as the assets name them.
inline constexpr std::uintmax_t kMaxAssetFileBytes = engine::kMaxDataFileBytes;
inline constexpr int kMaxJsonDepth = engine::kMaxJsonNesting;

// What is wrong where: `path` is the JSON path of the member, empty for the document as a whole.
struct AssetError {
    std::string path;
    std::string reason;
};

// "<source>: <path>: <reason>", or "<source>: <reason>" without a path.
std::string FormatAssetMessage(const std::string& source, const std::string& path, const std::string& reason);

// `file` spelled as std::filesystem::path's lexically_normal spells it, with '/' between the parts. The
// paths assets are named by (plain names, ".." only to step out of a folder named before it) are
// worked out on the string itself; anything else goes through std::filesystem, so the result is the same.
std::string NormalAssetPath(std::string_view file);
// `relative` taken from the folder `dir`: (dir / relative).lexically_normal() in the same spelling.
std::string JoinAssetPath(std::string_view dir, std::string_view relative);
// A folder that the relative paths of one asset are taken from, one after another (the entries of a table):
// its spelling is looked at once, and a name that only steps out with "../" before plain parts is put to it
// without normalizing the folder again. Join(relative) is JoinAssetPath(path(), relative).
class AssetFolder {
  public:
    explicit AssetFolder(std::string folder);
    const std::string& path() const { return folder_; }
    std::string Join(std::string_view relative) const;

  private:
    std::string folder_;
    bool normal_;  // spelled as NormalAssetPath spells it, with a name at the end
};

// The folder part and the name without its last extension, as parent_path() and stem() give them.
std::string AssetPathFolder(std::string_view file);
std::string AssetPathStem(std::string_view file);

// The file's text, or false with the reason (missing, unreadable, over the size limit).
bool ReadAssetText(const std::string& file, std::string& text, std::string& reason);
// The parsed document, or false with the reason (nesting over the limit, syntax with line and column).
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& reason);

// A file read and parsed as above. While a KeptAssetDocuments lives, a file read before is not read and
// parsed again as long as it is the same file unchanged (device, inode, size and modification time): a
// tool that starts hundreds of games on the same assets (the level checker) parses each file once.
bool ReadAssetDocument(const std::string& file, std::shared_ptr<const nlohmann::json>& out,
                       std::string& reason);
class KeptAssetDocuments {
  public:
    KeptAssetDocuments();
    ~KeptAssetDocuments();  // the last one to go forgets the documents
    KeptAssetDocuments(const KeptAssetDocuments&) = delete;
    KeptAssetDocuments& operator=(const KeptAssetDocuments&) = delete;
};

// One read of one document: where its warnings go, and the way from the root to every node read so far.
// A node's JSON path is spelled out from that way only when a warning or an error names it.
class ReadSession {
  public:
    ReadSession(std::string source, bool warnUnknownMembers)
        : source_(std::move(source)), warnUnknownMembers_(warnUnknownMembers) {}
    const std::string& source() const { return source_; }
    bool warnUnknownMembers() const { return warnUnknownMembers_; }
    void Warn(const std::string& path, const std::string& reason) const;

    // The steps from the root: a member's name (it stays in the document) or an element's index.
    static constexpr std::uint32_t kRoot = 0xffffffffu;
    std::uint32_t MemberStep(std::uint32_t parent, const std::string& name) const;
    std::uint32_t ElementStep(std::uint32_t parent, std::size_t index) const;
    // "a.b[2].c", "" for the root.
    std::string PathOf(std::uint32_t step) const;

  private:
    struct Step {
        std::uint32_t parent;
        const std::string* name;  // none for an element
        std::size_t index;
    };
    std::string source_;
    bool warnUnknownMembers_;
    mutable std::vector<Step> steps_;
};

// A value in the document together with its JSON path. Every As* fails (throws AssetError) on a wrong type.
class JsonNode {
  public:
    // The document's root: its path is empty.
    JsonNode(const nlohmann::json& value, const ReadSession& session)
        : value_(&value), step_(ReadSession::kRoot), session_(&session) {}
    // Another value read in the place of `at`: its messages name at's path.
    JsonNode(const nlohmann::json& value, const JsonNode& at)
        : value_(&value), step_(at.step_), session_(at.session_) {}

    const nlohmann::json& value() const { return *value_; }
    std::string path() const { return session_->PathOf(step_); }
    const ReadSession& session() const { return *session_; }
    bool IsNull() const { return value_->is_null(); }

    [[noreturn]] void Fail(std::string reason) const;
    void Warn(const std::string& reason) const { session_->Warn(path(), reason); }

    // Fails unless an object; warns once for every member not in `members`.
    void CheckObject(std::initializer_list<std::string_view> members) const;
    std::optional<JsonNode> Member(std::string_view name) const;  // none when absent
    std::size_t ArraySize() const;                                // fails unless an array
    JsonNode Element(std::size_t index) const;

    bool AsBool() const;
    int AsInt() const;  // integral numbers only (2.0 is accepted as 2)
    float AsFloat() const;
    std::string AsString() const;
    const std::string& StringRef() const;  // AsString without the copy, for as long as the document lives
    engine::Vec3 AsVec3() const;           // [x, y, z]
    engine::Rgba AsRgba() const;           // [r, g, b, a]
    template <class E>
    E AsEnum() const;  // a value name or its number

  private:
    JsonNode(const nlohmann::json& value, std::uint32_t step, const ReadSession& session)
        : value_(&value), step_(step), session_(&session) {}
    std::string Describe() const;
    std::optional<long long> IntegralValue() const;
    float ElementFloat(std::size_t index) const;

    const nlohmann::json* value_;
    std::uint32_t step_;
    const ReadSession* session_;
};

template <class E>
E JsonNode::AsEnum() const {
    const std::string_view type = EnumInfo<E>::kTypeName;
    if (value_->is_string()) {
        const auto& name = value_->get_ref<const std::string&>();
        if (auto v = EnumFromName<E>(name)) return *v;
        Fail("unknown " + std::string(type) + " \"" + name + "\" (expected " + EnumNameList<E>() + ")");
    }
    if (auto number = IntegralValue()) {
        if (auto v = EnumFromInt<E>(*number)) return *v;
        Fail("unknown " + std::string(type) + " value " + std::to_string(*number) + " (expected " +
             EnumNameList<E>() + ")");
    }
    Fail("expected a " + std::string(type) + " name or number, found " + Describe());
}

// Reads the member into `out` when it is present; an absent member leaves the default in place.
inline void ReadMember(const JsonNode& object, std::string_view name, bool& out) {
    if (auto m = object.Member(name)) out = m->AsBool();
}
inline void ReadMember(const JsonNode& object, std::string_view name, int& out) {
    if (auto m = object.Member(name)) out = m->AsInt();
}
inline void ReadMember(const JsonNode& object, std::string_view name, float& out) {
    if (auto m = object.Member(name)) out = m->AsFloat();
}
inline void ReadMember(const JsonNode& object, std::string_view name, std::string& out) {
    if (auto m = object.Member(name)) out = m->AsString();
}
inline void ReadMember(const JsonNode& object, std::string_view name, engine::Vec3& out) {
    if (auto m = object.Member(name)) out = m->AsVec3();
}
inline void ReadMember(const JsonNode& object, std::string_view name, engine::Rgba& out) {
    if (auto m = object.Member(name)) out = m->AsRgba();
}
template <class E>
requires std::is_enum_v<E>
void ReadMember(const JsonNode& object, std::string_view name, E& out) {
    if (auto m = object.Member(name)) out = m->template AsEnum<E>();
}

// A callable borrowed for the length of one call: what the readers take instead of a std::function, so a
// lambda with its captures is neither copied nor wrapped.
class AssetFill {
  public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, AssetFill>)
    AssetFill(F&& f)  // NOLINT(google-explicit-constructor): takes any lambda as a std::function would
        : callable_(const_cast<void*>(static_cast<const void*>(&f))),
          call_([](void* c, const JsonNode& root) { (*static_cast<std::remove_reference_t<F>*>(c))(root); }) {}
    void operator()(const JsonNode& root) const { call_(callable_, root); }

  private:
    void* callable_;
    void (*call_)(void*, const JsonNode&);
};

// One authored JSON file read with the rules of every data asset: `fill` gets the document's root and
// throws AssetError on a bad member. A missing file, a syntax error or a bad member gives one error line
// naming the file, the member's JSON path and the fault, and false (the caller keeps its defaults).
bool ReadJsonAssetFile(const std::string& file, AssetFill fill);

}  // namespace Corvane::SO
