#include "tools/save/save_tool.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "platform/log.h"
#include "platform/save/save_path.h"
#include "platform/save/sqlite_save_store.h"

namespace app {

namespace {
bool ParseBool(const std::string& s, bool& out) {
    if (s == "true" || s == "1") return out = true, true;
    if (s == "false" || s == "0") return out = false, true;
    return false;
}
bool ParseInt(const std::string& s, int32_t& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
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
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}
// A key as one field of a listing line: control characters (a newline would split the line) and the
// backslash are written as escapes; every other byte as it is.
std::string KeyText(const std::string& key) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : key) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

const char* kUsage =
    "usage: countermarch save [--save FILE] list | get KEY | set KEY bool|int|float VALUE | erase-all";
}  // namespace

int RunSaveTool(const std::optional<std::string>& savePath, std::vector<std::string> args, std::ostream& out,
                std::ostream& err) {
    // One "--" before or after the command word ends the options, as everywhere: a key after it may
    // start with "-".
    for (size_t i = 0; i < args.size() && i < 2; ++i)
        if (args[i] == "--") {
            args.erase(args.begin() + static_cast<long>(i));
            break;
        }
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
        if (args[1].empty()) {
            err << "save set: the key is empty; nothing written\n";
            return 2;
        }
        const std::string& type = args[2];
        const std::string& text = args[3];
        bool ok = false;
        if (type == "bool") {
            bool b = false;
            ok = ParseBool(text, b);
            value = b;
        } else if (type == "int") {
            int32_t i = 0;
            ok = ParseInt(text, i);
            value = i;
        } else if (type == "float") {
            float f = 0.0f;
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

    const std::filesystem::path path = engine::ResolveSavePath(savePath);
    // Reading a save that does not exist yet finds no keys; it is not created for that.
    std::error_code ec;
    if (cmd != "set" && !std::filesystem::exists(path, ec)) {
        if (cmd == "get") {
            err << "save get: no key \"" << args[1] << "\" (there is no save file at " << path.string()
                << ")\n";
            return 1;
        }
        return 0;
    }

    // The store's own account of the file is for a game that plays on; the tool says it in its terms.
    engine::SqliteSaveOptions options;
    options.givenPath = engine::SavePathIsGiven(savePath);
    std::vector<std::string> notices;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, const std::string& text) {
        if (level != engine::LogLevel::Info) notices.push_back(text);
    });
    engine::Log::SetStderrEnabled(false);
    engine::SqliteSaveStore store(path, options);
    engine::Log::SetStderrEnabled(true);
    engine::Log::RemoveSink(sink);
    if (!store.readsFile() && std::filesystem::exists(path, ec)) {
        err << "save " << cmd << ": " << path.string() << " cannot be used: it " << store.problem()
            << "; it is left as it is\n";
        return 1;
    }
    if ((cmd == "set" || cmd == "erase-all") && !store.persistent()) {
        err << "save " << cmd << ": " << path.string() << " cannot be written (" << store.problem()
            << "); nothing written\n";
        return 1;
    }
    // A store that reads and writes its file has only news to tell, such as a damaged one moved aside;
    // one that cannot write is enough for reading.
    if (store.persistent())
        for (const std::string& line : notices) err << line << "\n";

    if (cmd == "list") {
        for (auto& e : store.Keys()) out << KeyText(e.key) << " " << engine::SaveTypeName(e.type) << " " << e.value << "\n";
        return 0;
    }
    if (cmd == "erase-all") {
        if (store.DeleteAll()) return 0;
        err << "save erase-all: the keys of " << path.string() << " could not be erased (" << store.problem()
            << ")\n";
        return 1;
    }
    const std::string& key = args[1];
    if (cmd == "get") {
        for (auto& e : store.Keys())
            if (e.key == key) {
                out << KeyText(e.key) << " " << engine::SaveTypeName(e.type) << " " << e.value << "\n";
                return 0;
            }
        err << "save get: no key \"" << key << "\"\n";
        return 1;
    }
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
    if (written) return 0;
    err << "save set: \"" << key << "\" could not be written to " << path.string() << " (" << store.problem()
        << ")\n";
    return 1;
}

}  // namespace app
