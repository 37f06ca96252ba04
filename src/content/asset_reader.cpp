/*
 * Reads JSON asset files and reports mistakes with the file and the place inside it.
 * ReadJsonAssetFile normalises the path, gets the parsed document from ReadAssetDocument and
 * passes a root JsonNode to the caller's fill function. Nodes check types as they are read and
 * throw AssetError, which is caught there and logged. While a KeptAssetDocuments object lives,
 * parsed documents are shared by file identity. The path helpers work on the string alone where
 * they can and leave unusual spellings to std::filesystem.
 */
#include "content/asset_reader.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

#include "platform/bounded_file.h"
#include "platform/log.h"

namespace Corvane::SO {

// With a path the result reads like "a.json: items[2].value: reason"; an empty path, meaning the
// whole file, drops the middle part.
std::string FormatAssetMessage(const std::string& source, const std::string& path,
                               const std::string& reason) {
    return path.empty() ? source + ": " + reason : source + ": " + path + ": " + reason;
}

namespace {

// The normal spelling of `file` when it is worked out on the string alone, into `out`: every part a name
// (no empty part, no "."), each ".." after a name taking that name away and the path not ending on one
// that did, something left at the end. False for the rest, which std::filesystem spells.
bool PlainNormalPath(std::string_view file, std::string& out) {
    // Works through the parts from left to right: "a/b/../c" writes "a/b", steps back to "a" and
    // ends as "a/c". A false return means the caller must take another way, not that the path is
    // bad.
    const char* p = file.data();
    const char* const end = p + file.size();
    if (p == end) return false;
    const bool rooted = *p == '/';
    if (rooted && ++p == end) return false;
    // The result is never longer than the path: it is written in place, then cut to its length.
    out.resize(file.size());
    char* const first = out.data();
    char* o = first;
    if (rooted) *o++ = '/';
    // Lies after the root slash, so taking away the last name of a rooted path leaves the '/' in
    // place.
    char* const base = o;
    // Sixty-four kept parts are the limit; a deeper path returns false and goes to the library.
    char* ends[64];  // where each kept part ends
    int kept = 0, steps = 0;  // `steps`: the leading ".." parts of a relative path
    bool lastUndid = false;
    while (true) {
        const char* slash = static_cast<const char*>(std::memchr(p, '/', static_cast<std::size_t>(end - p)));
        const char* const partEnd = slash ? slash : end;
        const std::size_t size = static_cast<std::size_t>(partEnd - p);
        if (size == 0 || (size == 1 && p[0] == '.')) return false;
        lastUndid = false;
        if (size == 2 && p[0] == '.' && p[1] == '.') {
            // More kept parts than steps means the last one is a name that ".." can cancel. In
            // "../a/../b" the second ".." removes "a", while the leading one stays, giving "../b".
            if (kept > steps) {
                --kept;
                // Moves the write position back to the end of the previous part, so the next part
                // overwrites the removed one.
                o = kept == 0 ? base : ends[kept - 1];
                lastUndid = true;
            } else if (rooted) {
                return false;  // ".." right under the root
            } else {
                if (kept == 64) return false;
                if (kept > 0) *o++ = '/';
                *o++ = '.';
                *o++ = '.';
                ends[kept++] = o;
                ++steps;
            }
        } else {
            if (kept == 64) return false;
            if (kept > 0) *o++ = '/';
            std::memcpy(o, p, size);
            o += size;
            ends[kept++] = o;
        }
        if (!slash) break;
        p = slash + 1;
        if (p == end) return false;  // a trailing '/'
    }
    // The library gives a path ending on a cancelled name a trailing slash ("a/b/.." becomes
    // "a/"), so that form is left to it.
    if (lastUndid || kept == 0) return false;
    out.resize(static_cast<std::size_t>(o - first));
    return true;
}

}  // namespace

// Purely textual: the disk is not consulted, the file need not exist and symbolic links are not
// resolved.
std::string NormalAssetPath(std::string_view file) {
    std::string out;
    if (PlainNormalPath(file, out)) return out;
    return std::filesystem::path(file).lexically_normal().generic_string();
}

std::string JoinAssetPath(std::string_view dir, std::string_view relative) {
    // A rooted name stands for itself, as it does after operator/.
    if (dir.empty() || (!relative.empty() && relative.front() == '/')) return NormalAssetPath(relative);
    // Joining an empty name keeps the trailing slash, as operator/ does: "a/b" becomes "a/b/".
    if (relative.empty()) return NormalAssetPath(std::string(dir) + (dir.back() == '/' ? "" : "/"));
    // The joined path is put together on the stack when it is short, as asset paths are.
    char buffer[512];
    const bool slash = dir.back() != '/';
    const std::size_t size = dir.size() + (slash ? 1 : 0) + relative.size();
    // Declared outside the branch because the view passed on below may point into it.
    std::string joinedText;
    char* joined = buffer;
    // A path of exactly 512 bytes still fits, since the view carries its length and needs no
    // terminator.
    if (size > sizeof buffer) {
        joinedText.resize(size);
        joined = joinedText.data();
    }
    std::memcpy(joined, dir.data(), dir.size());
    if (slash) joined[dir.size()] = '/';
    std::memcpy(joined + size - relative.size(), relative.data(), relative.size());
    return NormalAssetPath(std::string_view(joined, size));
}

// normal_ is set when the folder is already spelled normally, which is what allows Join to cut and
// append without normalising again. "a//b" or an empty folder leaves it false.
AssetFolder::AssetFolder(std::string folder) : folder_(std::move(folder)) {
    std::string normal;
    normal_ = PlainNormalPath(folder_, normal) && normal == folder_;
}

// From folder "data/levels", "../items/x.json" cuts the folder back to "data" and gives
// "data/items/x.json". Whatever the shortcut does not cover goes to JoinAssetPath with the
// untouched arguments.
std::string AssetFolder::Join(std::string_view relative) const {
    if (!normal_) return JoinAssetPath(folder_, relative);
    // Each leading "../" takes the folder's last part away while that part is a name and something is left.
    std::size_t kept = folder_.size();
    std::string_view rest = relative;
    while (rest.size() >= 3 && rest[0] == '.' && rest[1] == '.' && rest[2] == '/') {
        const std::size_t slash = folder_.rfind('/', kept - 1);
        // Taking this part away would leave nothing, or just the root, so the general join decides
        // the spelling.
        if (slash == std::string::npos || slash == 0) return JoinAssetPath(folder_, relative);
        // The folder's last part is itself "..", which another ".." adds to instead of cancelling.
        if (kept - slash == 3 && folder_[slash + 1] == '.' && folder_[slash + 2] == '.')
            return JoinAssetPath(folder_, relative);
        kept = slash;
        rest.remove_prefix(3);
    }
    // The rest must be plain names: no empty part, no "." or "..", no trailing '/'.
    for (const char *p = rest.data(), *end = p + rest.size();;) {
        const char* slash = static_cast<const char*>(std::memchr(p, '/', static_cast<std::size_t>(end - p)));
        const char* const partEnd = slash ? slash : end;
        const std::size_t size = static_cast<std::size_t>(partEnd - p);
        if (size == 0 || (p[0] == '.' && (size == 1 || (size == 2 && p[1] == '.'))))
            return JoinAssetPath(folder_, relative);
        if (!slash) break;
        p = slash + 1;
    }
    std::string joined;
    joined.reserve(kept + 1 + rest.size());
    joined.append(folder_, 0, kept);
    joined += '/';
    joined += rest;
    return joined;
}

// "a/b.json" gives "a", and a bare name gives an empty string.
std::string AssetPathFolder(std::string_view file) {
    const std::size_t slash = file.rfind('/');
    // A plain "a/b": what comes before the last slash. Roots, doubled and trailing slashes: the library's.
    if (slash != std::string_view::npos && slash > 0 && slash + 1 < file.size() &&
        file.find("//") == std::string_view::npos)
        return std::string(file.substr(0, slash));
    if (slash == std::string_view::npos && !file.empty()) return {};
    return std::filesystem::path(file).parent_path().generic_string();
}

// Just the last extension goes: "level.01.json" gives "level.01". A name whose sole dot comes
// first, such as ".hidden", stays whole.
std::string AssetPathStem(std::string_view file) {
    const std::size_t slash = file.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
    if (name == "." || name == "..") return std::string(name);
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

// On success text is replaced and reason left alone; on failure reason is set and text left alone.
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
            // The limit is spelled out in the message, so this wording has to change together with
            // kMaxAssetFileBytes.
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

// The map is filled while holders is above zero and emptied when it returns to zero.
struct KeptDocuments {
    int holders = 0;
    std::map<FileIdentity, std::shared_ptr<const nlohmann::json>> documents;
};

// One set for the whole process, built on first use. It is used without a lock, so holders and
// readers belong on one thread.
KeptDocuments& Kept() {
    static KeptDocuments kept;
    return kept;
}

// stat follows symbolic links, so different spellings of one file share a key. Anything that is
// not a regular file yields no identity, and the read that follows reports the actual reason.
std::optional<FileIdentity> IdentityOf(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // Seconds and nanoseconds are merged into one number: 5 s and 20 ns become 5000000020. An
    // edited file normally gets a new time or size and therefore a new key.
    return FileIdentity{static_cast<unsigned long long>(st.st_dev),
                        static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                        static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// Empties every container after its children, from the leaves up, so that the library's own teardown
// (which first moves every value of a container onto a stack of its own) only meets empty ones. The parse
// bounds the nesting, and with it the depth of this.
void EmptyFromTheLeaves(nlohmann::json& value) {
    if (value.is_object()) {
        auto& object = value.get_ref<nlohmann::json::object_t&>();
        for (auto& [_, child] : object)
            if (child.is_structured()) EmptyFromTheLeaves(child);
        object.clear();
    } else if (value.is_array()) {
        auto& array = value.get_ref<nlohmann::json::array_t&>();
        for (auto& child : array)
            if (child.is_structured()) EmptyFromTheLeaves(child);
        array.clear();
    }
}

// Serves as the deleter of the shared_ptr made in ReadAssetDocument, so the document must come
// from new.
void FreeDocument(nlohmann::json* doc) {
    EmptyFromTheLeaves(*doc);
    delete doc;
}

}  // namespace

// Holders may overlap or nest; the documents go when the last one ends. A document someone still
// points to survives that, because the map owns just a share of it.
KeptAssetDocuments::KeptAssetDocuments() { ++Kept().holders; }

KeptAssetDocuments::~KeptAssetDocuments() {
    if (--Kept().holders == 0) Kept().documents.clear();
}

bool ReadAssetDocument(const std::string& file, std::shared_ptr<const nlohmann::json>& out,
                       std::string& reason) {
    KeptDocuments& kept = Kept();
    std::optional<FileIdentity> identity;
    // With no holder alive the file is not looked up at all, and it is parsed afresh on each call.
    if (kept.holders > 0) {
        identity = IdentityOf(file);
        if (identity)
            if (auto it = kept.documents.find(*identity); it != kept.documents.end()) {
                out = it->second;
                return true;
            }
    }
    std::string text;
    // The deleter is attached before parsing, so a document left half built by a failed parse is
    // freed the same way.
    std::shared_ptr<nlohmann::json> doc(new nlohmann::json, FreeDocument);
    if (!ReadAssetText(file, text, reason) || !ParseJsonText(text, *doc, reason)) return false;
    // Only a file that was the same before and after the read is kept.
    if (identity && IdentityOf(file) == identity) kept.documents[*identity] = doc;
    out = std::move(doc);
    return true;
}

void ReadSession::Warn(const std::string& path, const std::string& reason) const {
    engine::Log::Warning(FormatAssetMessage(source_, path, reason));
}

// Stores a pointer to the name, not a copy, so the string must outlive the session.
// JsonNode::Member passes the key held inside the document for that reason.
std::uint32_t ReadSession::MemberStep(std::uint32_t parent, const std::string& name) const {
    steps_.push_back({parent, &name, 0});
    return static_cast<std::uint32_t>(steps_.size() - 1);
}

// Steps are referred to by index because steps_ may reallocate as it grows, which would break
// pointers to them.
std::uint32_t ReadSession::ElementStep(std::uint32_t parent, std::size_t index) const {
    steps_.push_back({parent, nullptr, index});
    return static_cast<std::uint32_t>(steps_.size() - 1);
}

// Follows the parents up to kRoot and then writes them in reverse: member "items", element 2 and
// member "value" become "items[2].value". Doing this on demand keeps string building out of reads
// that succeed.
std::string ReadSession::PathOf(std::uint32_t step) const {
    std::vector<const Step*> way;
    for (; step != kRoot; step = steps_[step].parent) way.push_back(&steps_[step]);
    // From the root down, as the path grew: a name after a dot unless the path is still empty.
    std::string path;
    for (auto it = way.rbegin(); it != way.rend(); ++it) {
        if (const std::string* name = (*it)->name) {
            if (!path.empty()) path += '.';
            path += *name;
        } else {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, (*it)->index).ptr;
            path += '[';
            path.append(digits, end);
            path += ']';
        }
    }
    return path;
}

// Does not return. Code after a failed check relies on that, such as the get_ref calls, which need
// the type to be right.
void JsonNode::Fail(std::string reason) const { throw AssetError{path(), std::move(reason)}; }

void JsonNode::CheckObject(std::initializer_list<std::string_view> members) const {
    if (!value_->is_object()) Fail("expected an object, found " + Describe());
    // Unknown members are worth a warning, not an error, so the scan is skipped for a session that
    // does not want them.
    if (!session_->warnUnknownMembers()) return;
    for (const auto& [name, _] : value_->get_ref<const nlohmann::json::object_t&>()) {
        bool known = false;
        for (auto m : members)
            if (m.size() == name.size() && std::memcmp(m.data(), name.data(), m.size()) == 0) {
                known = true;
                break;
            }
        if (!known) {
            const std::string parent = path();
            session_->Warn(parent.empty() ? name : parent + "." + name, "unknown member \"" + name + "\" ignored");
        }
    }
}

// A missing member gives nullopt, while a member whose value is null gives a node; asking anything
// but an object throws.
std::optional<JsonNode> JsonNode::Member(std::string_view name) const {
    if (!value_->is_object()) Fail("expected an object, found " + Describe());
    const auto& object = value_->get_ref<const nlohmann::json::object_t&>();
    // The records of an asset hold a few members each: going through them comparing lengths first is
    // quicker than the tree's search, which compares the characters at every step down.
    auto it = object.end();
    // Both branches find the same entry, because the keys of an object are unique; the limit of 16
    // affects speed alone.
    if (object.size() <= 16) {
        for (auto m = object.begin(); m != object.end(); ++m)
            if (m->first.size() == name.size() && std::memcmp(m->first.data(), name.data(), name.size()) == 0) {
                it = m;
                break;
            }
    } else {
        it = object.find(name);
    }
    if (it == object.end()) return std::nullopt;
    // Takes the key from the document, not the name argument, whose characters may be gone before
    // the path is spelled out.
    return JsonNode(it->second, session_->MemberStep(step_, it->first), *session_);
}

std::size_t JsonNode::ArraySize() const {
    if (!value_->is_array()) Fail("expected an array, found " + Describe());
    return value_->size();
}

// The index is not checked: it must be below ArraySize(), and the value must be an array.
JsonNode JsonNode::Element(std::size_t index) const {
    return JsonNode((*value_)[index], session_->ElementStep(step_, index), *session_);
}

// Element(index).AsFloat() of an array known to hold it, the element's path made only for its error.
float JsonNode::ElementFloat(std::size_t index) const {
    const nlohmann::json& v = (*value_)[index];
    if (v.is_number()) {
        const double d = v.get<double>();
        // A value such as 1e39 exceeds the float range and falls through to AsFloat, which throws
        // with the element's path.
        if (std::fabs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
    }
    return Element(index).AsFloat();
}

std::string JsonNode::Describe() const {
    switch (value_->type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return value_->get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::string: {
            std::string s = value_->get<std::string>();
            // Long strings are cut so that one bad value cannot flood the log: 41 bytes are shown
            // as the first 40 and "...".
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
    // Must be tested before is_number_integer, which is also true for unsigned values; reading one
    // above the signed maximum as long long would change it.
    if (value_->is_number_unsigned()) {
        auto u = value_->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) return std::nullopt;
        return static_cast<long long>(u);
    }
    if (value_->is_number_integer()) return value_->get<long long>();
    if (value_->is_number_float()) {
        double d = value_->get<double>();
        // Accepts whole numbers written as floats: 3.0 gives 3, and 3.5 gives nullopt. The bound
        // lies just under 2^53, below which a double holds integers exactly.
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
    // The value is still a long long here, so 3000000000 is reported as out of range before the
    // cast could change it.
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

// The reference points into the document and lasts as long as the document does; AsString returns
// a copy for callers that need to keep it.
const std::string& JsonNode::StringRef() const {
    if (!value_->is_string()) Fail("expected a string, found " + Describe());
    return value_->get_ref<const std::string&>();
}

// Exactly three numbers are required. A bad one is reported under its own path, such as
// "offset[1]", not the array's.
engine::Vec3 JsonNode::AsVec3() const {
    if (!value_->is_array() || value_->size() != 3) Fail("expected [x, y, z], found " + Describe());
    return {ElementFloat(0), ElementFloat(1), ElementFloat(2)};
}

// The four components are checked as floats but not limited to 0 to 1.
engine::Rgba JsonNode::AsRgba() const {
    if (!value_->is_array() || value_->size() != 4) Fail("expected [r, g, b, a], found " + Describe());
    return {ElementFloat(0), ElementFloat(1), ElementFloat(2), ElementFloat(3)};
}

// Returns true when fill ran to its end. An AssetError or another standard exception from it is
// logged and turned into false, and whatever fill had written before that stays written.
bool ReadJsonAssetFile(const std::string& file, AssetFill fill) {
    const std::string normal = NormalAssetPath(file);
    const std::string& source = normal;
    std::string reason;
    std::shared_ptr<const nlohmann::json> doc;
    if (!ReadAssetDocument(normal, doc, reason)) {
        engine::Log::Error(FormatAssetMessage(source, "", reason));
        return false;
    }
    try {
        // The session and the document live until this function returns, so fill must not keep
        // nodes or string references beyond its own call.
        ReadSession session(source, true);
        fill(JsonNode(*doc, session));
        return true;
    } catch (const AssetError& e) {
        engine::Log::Error(FormatAssetMessage(source, e.path, e.reason));
    } catch (const std::exception& e) {
        // Covers exceptions that carry no place in the document, so the message names just the
        // file.
        engine::Log::Error(FormatAssetMessage(source, "", std::string("cannot be read: ") + e.what()));
    }
    return false;
}

}  // namespace Corvane::SO
