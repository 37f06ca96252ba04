/*
 * Runs one save-store command given as words and returns 0 when done, 1 when the key is missing or
 * the store reports a failed write or erase, and 2 when the command is refused. The words are
 * checked and a value is parsed into a typed variant first; only then is the store opened and the
 * command carried out.
 */
#include "app/save_tool.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/save/save_path.h"
#include "platform/save/sqlite_save_store.h"

namespace app {

namespace {
bool ParseBool(const std::string& s, bool& out) {
    // The comma operator stores the value and then returns its second operand, so "0" on the next
    // line sets out to false yet reports success.
    if (s == "true" || s == "1") return out = true, true;
    if (s == "false" || s == "0") return out = false, true;
    return false;
}
bool ParseInt(const std::string& s, int32_t& out) {
    // For an empty text strtoll leaves end at the terminator, which the check below would take for
    // a complete number 0.
    if (s.empty()) return false;
    // strtoll sets errno on overflow but does not clear it, so an old error would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // 2147483648 fits a long long but is one past the int32_t maximum, so it is refused rather
    // than wrapped; "12x" is refused because end stops at the x.
    if (errno != 0 || *end != '\0' || v < std::numeric_limits<int32_t>::min() ||
        v > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(v);
    return true;
}
bool ParseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // strtof also reads "inf" and "nan" without an error, so those need the finite check.
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}
const char* kUsage =
    "usage: countermarch save [--save FILE] list | get KEY | set KEY bool|int|float VALUE | erase-all";
}  // namespace

int RunSaveTool(const std::optional<std::string>& savePath, const std::vector<std::string>& args,
                std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << kUsage << "\n";
        return 2;
    }
    const std::string& cmd = args[0];
    // Validate everything before the store is opened, so a refused command writes nothing at all.
    engine::SaveValue value;
    if (cmd == "list" || cmd == "erase-all") {
        if (args.size() != 1) {
            err << "save " << cmd << " takes no arguments\n";
            return 2;
        }
    } else if (cmd == "get") {
        if (args.size() != 2) {
            err << "save get takes one KEY\n";
            return 2;
        }
    } else if (cmd == "set") {
        if (args.size() != 4) {
            err << "save set takes KEY TYPE VALUE\n";
            return 2;
        }
        const std::string& type = args[2];
        const std::string& text = args[3];
        bool ok = false;
        if (type == "bool") {
            bool b;
            ok = ParseBool(text, b);
            value = b;
        } else if (type == "int") {
            int32_t i;
            ok = ParseInt(text, i);
            value = i;
        } else if (type == "float") {
            float f;
            ok = ParseFloat(text, f);
            value = f;
        } else {
            err << "save set: unknown type \"" << type << "\" (use bool, int or float); nothing written\n";
            return 2;
        }
        if (!ok) {
            err << "save set: \"" << text << "\" is not a valid " << type << " value; nothing written\n";
            return 2;
        }
    } else {
        err << "save: unknown command \"" << cmd << "\"\n" << kUsage << "\n";
        return 2;
    }

    engine::SqliteSaveStore store(engine::ResolveSavePath(savePath));
    if (cmd == "list") {
        for (auto& e : store.Keys())
            out << e.key << " " << engine::SaveTypeName(e.type) << " " << e.value << "\n";
        return 0;
    }
    if (cmd == "erase-all") return store.DeleteAll() ? 0 : 1;
    // Only get and set come this far, and both were checked to have a KEY.
    const std::string& key = args[1];
    if (cmd == "get") {
        auto type = store.TypeOf(key);
        if (!type) {
            err << "save get: no key \"" << key << "\"\n";
            return 1;
        }
        for (auto& e : store.Keys())
            if (e.key == key) out << e.key << " " << engine::SaveTypeName(e.type) << " " << e.value << "\n";
        return 0;
    }
    // The variant still holds the type parsed above, and that type picks the setter: `int 250`
    // ends in SetInt.
    bool written = std::visit(
        [&](auto v) {
            using V = decltype(v);
            if constexpr (std::is_same_v<V, bool>)
                return store.SetBool(key, v);
            else if constexpr (std::is_same_v<V, int32_t>)
                return store.SetInt(key, v);
            else
                return store.SetFloat(key, v);
        },
        value);
    return written ? 0 : 1;
}

}  // namespace app
