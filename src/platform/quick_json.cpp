#include "platform/quick_json.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/number_chars.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Eight bytes at a time: the bytes below n (n at most 128) or equal to c flagged in one word. Above a
// match a byte may be flagged falsely (a borrow moves upwards), but the lowest byte flagged always
// matches, so on a little-endian processor the first match is the count of trailing zero bits over
// eight.
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

std::uint64_t Load8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}
constexpr std::uint64_t BytesBelow(std::uint64_t word, unsigned n) { return (word - kOnes * n) & ~word & kHighBits; }
constexpr std::uint64_t BytesEqual(std::uint64_t word, unsigned char c) { return BytesBelow(word ^ (kOnes * c), 1); }

bool Digit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendUtf8(std::string& out, unsigned codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// A strict reader of the whole grammar that builds the document as the library's own DOM parser does:
// each member's value in the slot of its key (so a key given twice keeps the later value, whole), each
// array's elements in order. Any step that is not plainly right answers false at once, and the text
// goes to the library, which reads it again and words the reason; so this reader has no messages.
class Reader {
  public:
    Reader(std::string_view text, int maxDepth, std::vector<std::vector<Json>>& elements)
        : p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth), elements_(elements) {}

    bool Document(Json& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        return p_ == end_;
    }

  private:
    static bool Space(char c) {
        constexpr std::uint64_t kMask = (1ull << ' ') | (1ull << '\n') | (1ull << '\r') | (1ull << '\t');
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' && ((kMask >> byte) & 1) != 0;
    }

    // Between tokens there are a few bytes at most (the shipped assets are indented by two).
    void SkipSpace() {
        while (p_ != end_ && Space(*p_)) ++p_;
    }

    // `out` is a fresh slot, or the slot of a key given before, which the new value replaces.
    bool Value(Json& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return Object(out, depth);
            case '[':
                return Array(out, depth);
            case '"': {
                std::string text;
                if (!String(text)) return false;
                out = Json(std::move(text));
                return true;
            }
            case 't':
                return Literal("true", Json(true), out);
            case 'f':
                return Literal("false", Json(false), out);
            case 'n':
                return Literal("null", Json(nullptr), out);
            default:
                return Number(out);
        }
    }

    bool Literal(std::string_view word, Json value, Json& out) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
            return false;
        p_ += word.size();
        out = std::move(value);
        return true;
    }

    // Nesting deeper than the limit is declined here; the library's path has the prescan's message.
    bool Object(Json& out, int depth) {
        if (depth >= maxDepth_) return false;
        ++p_;
        out = Json(Json::value_t::object);
        Json::object_t& members = *out.get_ptr<Json::object_t*>();
        SkipSpace();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        for (;;) {
            if (p_ == end_ || *p_ != '"') return false;
            std::string key;
            if (!String(key)) return false;
            SkipSpace();
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            SkipSpace();
            if (!Value(members[std::move(key)], depth + 1)) return false;
            SkipSpace();
            if (p_ == end_) return false;
            if (*p_ == '}') {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            ++p_;
            SkipSpace();
        }
    }

    // The elements gather in the scratch vector of this depth and move into the array in one
    // allocation of the right size when it closes (most arrays in the assets are three numbers, which
    // grown one by one take three). Only one array is open at a depth, and an element that is itself an
    // array gathers its own one level deeper, so an element stays where it is while it is read.
    bool Array(Json& out, int depth) {
        if (depth >= maxDepth_) return false;
        ++p_;
        if (elements_.size() <= static_cast<std::size_t>(depth)) elements_.resize(static_cast<std::size_t>(depth) + 1);
        SkipSpace();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            out = Json(Json::value_t::array);
            return true;
        }
        for (;;) {
            // The scratch vectors may move as deeper levels are added, their elements do not.
            elements_[static_cast<std::size_t>(depth)].emplace_back();
            if (!Value(elements_[static_cast<std::size_t>(depth)].back(), depth + 1)) return false;
            SkipSpace();
            if (p_ == end_) return false;
            if (*p_ == ']') {
                ++p_;
                break;
            }
            if (*p_ != ',') return false;
            ++p_;
            SkipSpace();
        }
        std::vector<Json>& elements = elements_[static_cast<std::size_t>(depth)];
        out = Json(Json::value_t::array);
        *out.get_ptr<Json::array_t*>() =
            Json::array_t(std::make_move_iterator(elements.begin()), std::make_move_iterator(elements.end()));
        elements.clear();
        return true;
    }

    // Up to the first byte that is not plain text in a string: a quote, a backslash, a control
    // character, or the lead of a multi-byte character.
    const char* PlainRun(const char* p) const {
        if constexpr (kLittleEndian) {
            while (end_ - p >= 8) {
                const std::uint64_t word = Load8(p);
                const std::uint64_t special =
                    BytesEqual(word, '"') | BytesEqual(word, '\\') | BytesBelow(word, 0x20) | (word & kHighBits);
                if (special) return p + (std::countr_zero(special) >> 3);
                p += 8;
            }
        }
        while (p != end_) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
            ++p;
        }
        return p;
    }

    // The length of the well-formed UTF-8 character at p_ (two to four bytes), or 0: the library's
    // lexer refuses a stray continuation byte, an overlong form, a surrogate and anything past U+10FFFF.
    std::size_t Utf8Length() const {
        const auto* p = reinterpret_cast<const unsigned char*>(p_);
        const auto available = static_cast<std::size_t>(end_ - p_);
        const unsigned lead = p[0];
        std::size_t length;
        unsigned low = 0x80, high = 0xBF;  // the range of the byte after the lead
        if (lead < 0xC2) {
            return 0;
        } else if (lead < 0xE0) {
            length = 2;
        } else if (lead < 0xF0) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead < 0xF5) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return 0;
        }
        if (available < length || p[1] < low || p[1] > high) return 0;
        for (std::size_t i = 2; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) return 0;
        }
        return length;
    }

    bool Hex4(unsigned& value) {
        if (end_ - p_ < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexDigit(p_[i]);
            if (digit < 0) return false;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        p_ += 4;
        return true;
    }

    // The escape at p_ (a backslash), decoded onto `out`. A high surrogate must be followed by the
    // escape of a low one, and a low one may not stand alone.
    bool Escape(std::string& out) {
        if (end_ - p_ < 2) return false;
        const char e = p_[1];
        p_ += 2;
        switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                return false;
        }
        unsigned codePoint;
        if (!Hex4(codePoint)) return false;
        if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) return false;
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            unsigned low;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, codePoint);
        return true;
    }

    // The string at p_ (its opening quote), decoded into `out`: a string without escapes is copied
    // in one piece.
    bool String(std::string& out) {
        ++p_;
        const char* run = p_;
        bool started = false;  // whether `out` already holds the text before `run`
        for (;;) {
            p_ = PlainRun(p_);
            if (p_ == end_) return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                if (started)
                    out.append(run, p_);
                else
                    out.assign(run, p_);
                ++p_;
                return true;
            }
            if (c >= 0x80) {
                const std::size_t length = Utf8Length();
                if (length == 0) return false;
                p_ += length;
                continue;
            }
            if (c != '\\') return false;  // a control character, which must be escaped
            if (started)
                out.append(run, p_);
            else
                out.assign(run, p_);
            started = true;
            if (!Escape(out)) return false;
            run = p_;
        }
    }

    // The library's lexer: a number without fraction or exponent is unsigned, or signed after a minus,
    // when it fits; anything else, and an integer that does not fit, is the double nearest the text.
    // The library takes strtod's value even when it underflows and refuses infinity; a result that
    // charconv calls out of range is left to it either way.
    bool Number(Json& out) {
        const char* const start = p_;
        bool integer = true;
        if (*p_ == '-') ++p_;
        if (p_ == end_) return false;
        if (*p_ == '0') {
            ++p_;
        } else if (*p_ >= '1' && *p_ <= '9') {
            while (p_ != end_ && Digit(*p_)) ++p_;
        } else {
            return false;
        }
        if (p_ != end_ && *p_ == '.') {
            integer = false;
            ++p_;
            if (p_ == end_ || !Digit(*p_)) return false;
            while (p_ != end_ && Digit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            integer = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !Digit(*p_)) return false;
            while (p_ != end_ && Digit(*p_)) ++p_;
        }
        if (integer) {
            if (*start == '-') {
                Json::number_integer_t value = 0;
                const auto [ptr, ec] = std::from_chars(start, p_, value);
                if (ec == std::errc() && ptr == p_) {
                    out = Json(value);
                    return true;
                }
            } else {
                Json::number_unsigned_t value = 0;
                const auto [ptr, ec] = std::from_chars(start, p_, value);
                if (ec == std::errc() && ptr == p_) {
                    out = Json(value);
                    return true;
                }
            }
        }
        Json::number_float_t value = 0;
        const auto [ptr, ec] = FromChars(start, p_, value);
        if (ec != std::errc() || ptr != p_ || !std::isfinite(value)) return false;
        out = Json(value);
        return true;
    }

    const char* p_;
    const char* const end_;
    const int maxDepth_;
    std::vector<std::vector<Json>>& elements_;
};

}  // namespace

bool ReadJsonQuickly(std::string_view text, int maxDepth, nlohmann::json& out) {
    // The arrays' scratch vectors, kept by each thread from one read to the next; a read that stopped
    // half-way may have left elements in them.
    thread_local std::vector<std::vector<Json>> elements;
    for (std::vector<Json>& level : elements) level.clear();
    Json document;
    if (!Reader(text, maxDepth, elements).Document(document)) return false;
    out = std::move(document);
    return true;
}

}  // namespace engine
