#include "platform/quick_json.h"

// RapidJSON is used byte by byte: its SSE2 scan of strings lets control characters 0x1A..0x1F through
// unescaped, which the library refuses.
#undef RAPIDJSON_SSE2
#undef RAPIDJSON_SSE42
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/number_chars.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// What the reads on one thread reuse: the copy of the text, the containers open, and for each depth
// the elements of the array open there, which it takes in one allocation of the right size when it
// closes (most arrays in the assets are three numbers, which grown one by one take three).
struct Scratch {
    std::unique_ptr<char[]> text;
    std::size_t capacity = 0;
    struct Open {
        Json* value;
        bool array;
    };
    std::vector<Open> open;
    std::vector<std::vector<Json>> elements;
};

// Builds the document from the reader's events the way the library's own DOM parser does: a value goes
// to the top when nothing is open, at the back of an open array, or in the slot of the last key of an
// open object (so a key given twice keeps the later value). Returning false stops the reader, which
// then reports an error and the text is declined.
class DocumentBuilder {
  public:
    DocumentBuilder(int maxDepth, Scratch& scratch)
        : maxDepth_(maxDepth), open_(scratch.open), elements_(scratch.elements) {
        open_.clear();
        for (std::vector<Json>& level : elements_) level.clear();
    }

    Json root;

    bool Null() { return Put(nullptr); }
    bool Bool(bool b) { return Put(b); }
    // Numbers come as their text (kParseNumbersAsStringsFlag); these are never called.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(std::int64_t) { return false; }
    bool Uint64(std::uint64_t) { return false; }
    bool Double(double) { return false; }

    // The library's lexer: a number without fraction or exponent is unsigned, or signed after a minus,
    // when it fits; anything else, and an integer that does not fit, is the double nearest the text.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        const char* const end = text + length;
        bool integer = true;
        for (const char* p = text; p != end; ++p) {
            if (*p == '.' || *p == 'e' || *p == 'E') {
                integer = false;
                break;
            }
        }
        if (integer) {
            if (*text == '-') {
                std::int64_t value = 0;
                const auto [ptr, ec] = std::from_chars(text, end, value);
                if (ec == std::errc() && ptr == end) return Put(static_cast<Json::number_integer_t>(value));
            } else {
                std::uint64_t value = 0;
                const auto [ptr, ec] = std::from_chars(text, end, value);
                if (ec == std::errc() && ptr == end) return Put(static_cast<Json::number_unsigned_t>(value));
            }
        }
        // The library takes strtod's value even when it underflows, and refuses infinity; a result that
        // charconv calls out of range is left to the library either way.
        double value = 0;
        const auto [ptr, ec] = FromChars(text, end, value);
        if (ec != std::errc() || ptr != end || !std::isfinite(value)) return false;
        return Put(static_cast<Json::number_float_t>(value));
    }

    bool String(const char* text, rapidjson::SizeType length, bool) {
        if (!WellFormed(text, length)) return false;
        return Put(std::string(text, length));
    }

    bool StartObject() { return Open(Json::value_t::object); }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        if (!WellFormed(text, length)) return false;
        slot_ = &(*open_.back().value->get_ptr<Json::object_t*>())[std::string(text, length)];
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        open_.pop_back();
        return true;
    }
    bool StartArray() { return Open(Json::value_t::array); }
    bool EndArray(rapidjson::SizeType) {
        std::vector<Json>& elements = elements_[open_.size() - 1];
        *open_.back().value->get_ptr<Json::array_t*>() =
            Json::array_t(std::make_move_iterator(elements.begin()), std::make_move_iterator(elements.end()));
        elements.clear();
        open_.pop_back();
        return true;
    }

  private:
    // Whether a string, as decoded, is well-formed UTF-8 as the library's lexer checks it: no stray
    // continuation byte, no overlong form, no surrogate, nothing past U+10FFFF. The text is not checked
    // as it is read, so this covers what it held between the escapes; and as every escape decodes to a
    // whole character, it also catches the one escape the library refuses and RapidJSON writes out, a
    // lone low surrogate (\uDC00..\uDFFF, which comes out as ED B0..BF ..).
    static bool WellFormed(const char* text, std::size_t length) {
        const auto* p = reinterpret_cast<const unsigned char*>(text);
        const auto* const end = p + length;
        while (p != end) {
            if (end - p >= 8) {
                std::uint64_t eight;
                std::memcpy(&eight, p, 8);
                if ((eight & 0x8080808080808080u) == 0) {
                    p += 8;
                    continue;
                }
            }
            const unsigned lead = *p;
            if (lead < 0x80) {
                ++p;
                continue;
            }
            int tail;
            unsigned low = 0x80, high = 0xBF;  // the range of the byte after the lead
            if (lead < 0xC2) {
                return false;
            } else if (lead < 0xE0) {
                tail = 1;
            } else if (lead < 0xF0) {
                tail = 2;
                if (lead == 0xE0) low = 0xA0;
                if (lead == 0xED) high = 0x9F;
            } else if (lead < 0xF5) {
                tail = 3;
                if (lead == 0xF0) low = 0x90;
                if (lead == 0xF4) high = 0x8F;
            } else {
                return false;
            }
            if (end - p <= tail || p[1] < low || p[1] > high) return false;
            for (int i = 2; i <= tail; ++i) {
                if ((p[i] & 0xC0) != 0x80) return false;
            }
            p += tail + 1;
        }
        return true;
    }

    template <class Value>
    bool Put(Value&& value) {
        Place(std::forward<Value>(value));
        return true;
    }

    // Where the value went.
    template <class Value>
    Json* Place(Value&& value) {
        if (open_.empty()) {
            root = Json(std::forward<Value>(value));
            return &root;
        }
        if (open_.back().array) {
            // An element that is itself an array or an object is built where it is: its own elements
            // go one level deeper, so nothing is added here until it closes.
            std::vector<Json>& elements = elements_[open_.size() - 1];
            elements.emplace_back(std::forward<Value>(value));
            return &elements.back();
        }
        *slot_ = Json(std::forward<Value>(value));
        return slot_;
    }

    bool Open(Json::value_t type) {
        if (static_cast<int>(open_.size()) >= maxDepth_) return false;
        const bool array = type == Json::value_t::array;
        Json* const value = Place(type);
        // A new level moves the others' vectors, not their elements.
        if (array && elements_.size() <= open_.size()) elements_.resize(open_.size() + 1);
        open_.push_back({value, array});
        return true;
    }

    int maxDepth_;
    std::vector<Scratch::Open>& open_;           // the arrays and objects open, innermost last
    std::vector<std::vector<Json>>& elements_;  // the elements of the array open at each depth
    Json* slot_ = nullptr;                       // the value of the last key read in the innermost object
};

}  // namespace

bool ReadJsonQuickly(std::string_view text, int maxDepth, nlohmann::json& out) {
    thread_local Scratch scratch;
    // RapidJSON reads a copy in place, decoding each string over its own text, up to the NUL after it;
    // its sixteen-byte scans stop in the aligned block that holds the NUL, so the copy is padded past
    // that block. The library skips a byte-order mark, RapidJSON stops at it, so such text is declined.
    constexpr std::size_t kPadding = 32;
    const std::size_t size = text.size() + kPadding;
    if (scratch.capacity < size) {
        scratch.text.reset(new char[size]);
        scratch.capacity = size;
    }
    char* const copy = scratch.text.get();
    if (!text.empty()) std::memcpy(copy, text.data(), text.size());
    std::memset(copy + text.size(), 0, kPadding);

    rapidjson::InsituStringStream in(copy);
    DocumentBuilder builder(maxDepth, scratch);
    rapidjson::Reader reader;
    constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
    const bool read = !reader.Parse<kFlags>(in, builder).IsError();
    // A NUL byte reads as the end: the reader may have stopped at one before the text's end.
    const bool whole = in.Tell() == text.size();
    // The copy of a large document is not kept.
    constexpr std::size_t kKept = 64 * 1024;
    if (scratch.capacity > kKept) {
        scratch.text.reset();
        scratch.capacity = 0;
    }
    if (!read || !whole) return false;
    out = std::move(builder.root);
    return true;
}

}  // namespace engine
