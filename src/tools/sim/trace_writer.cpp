/*
 * Writes JSON text straight into a string used as raw storage, where size_ counts the bytes that
 * are valid. Each primitive asks Room for space, fills it through a pointer and then advances
 * size_; Value picks the primitive for a value's kind and keeps comma_ up to date for the one that
 * follows. Plain text and numbers of up to three decimals take short paths, and the rest goes
 * through slower ones that partly rely on the JSON library.
 */
#include "tools/sim/trace_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <cmath>

#include <nlohmann/json.hpp>

namespace app {

// Text is handled ahead of the switch so that its comma and quotes go into the same reservation as
// its bytes. For the other kinds the separator is dealt with first.
TraceWriter& TraceWriter::Value(const TraceValue& value) {
    if (value.kind_ == TraceValue::Kind::Text) {
        Text(value.text_, comma_ ? ',' : '\0');
        comma_ = true;
        return *this;
    }
    Separate();
    switch (value.kind_) {
        case TraceValue::Kind::Null:
            Put("null", 4);
            break;
        case TraceValue::Kind::Bool:
            if (value.int_)
                Put("true", 4);
            else
                Put("false", 5);
            break;
        case TraceValue::Kind::Int:
            Int(value.int_);
            break;
        case TraceValue::Kind::Unsigned:
            Unsigned(value.unsigned_);
            break;
        case TraceValue::Kind::Float:
            Float(value.float_);
            break;
        case TraceValue::Kind::Text:  // written above
            break;
        case TraceValue::Kind::Cell:
            // The inner comma is written by hand; comma_ describes only the level the pair itself
            // stands on.
            Put('[');
            Int(value.cell_.x);
            Put(',');
            Int(value.cell_.y);
            Put(']');
            break;
        case TraceValue::Kind::Point:
            Put('[');
            Float(value.point_.x);
            Put(',');
            Float(value.point_.y);
            Put(']');
            break;
    }
    comma_ = true;
    return *this;
}

// At least doubles, so repeated small writes rarely reallocate. With 1000 bytes of storage and 990
// used, asking for 50 gives 2000, while asking for 5000 gives 6246. Pointers obtained from Room
// earlier may no longer be valid afterwards.
void TraceWriter::Grow(size_t n) { buffer_->resize(std::max(buffer_->size() * 2, size_ + n + 256)); }

void TraceWriter::Put(const char* bytes, size_t n) {
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n == 0) return;
    std::memcpy(Room(n), bytes, n);
    size_ += n;
}

namespace {

// The bytes a text holds as they are: printable ASCII but the quote and the backslash.
constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();

}  // namespace

// The lengths passed to Put count the bytes of the literals without their terminator. comma_ ends
// up true because two members now precede whatever is added.
TraceWriter& TraceWriter::BeginLine(double t, std::string_view event) {
    Put("{\"t\":", 5);
    Float(t);
    Put(",\"event\":", 9);
    Text(event);
    comma_ = true;
    return *this;
}

// The 4 extra bytes are the two quotes plus the optional `before` and `after`. size_ moves only
// when the whole text proved plain; otherwise the bytes copied so far are simply written over.
void TraceWriter::Text(std::string_view text, char before, char after) {
    // Copied while it is looked at: only a text with a byte to escape is written again.
    char* const start = Room(text.size() + 4);
    char* p = start;
    if (before != '\0') *p++ = before;
    *p++ = '"';
    size_t i = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (!kPlain[static_cast<unsigned char>(c)]) break;
        *p++ = c;
    }
    if (i == text.size()) {
        *p++ = '"';
        if (after != '\0') *p++ = after;
        size_ += static_cast<size_t>(p - start);
        return;
    }
    if (before != '\0') Put(before);
    Escaped(text, i);
    if (after != '\0') Put(after);
}

// `from` is the first byte that needs care. The ones before it are known to be plain, so the scans
// skip them, but output still begins at the start of the text.
void TraceWriter::Escaped(std::string_view text, size_t from) {
    // A text with a byte past ASCII is left to the JSON library's own escaping, which also decides what
    // a broken UTF-8 sequence becomes.
    for (size_t j = from; j < text.size(); ++j)
        if (static_cast<unsigned char>(text[j]) >= 0x80) {
            const std::string dumped = nlohmann::ordered_json(std::string(text))
                                           .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
            Put(dumped.data(), dumped.size());
            return;
        }
    static constexpr char kHex[] = "0123456789abcdef";
    Put('"');
    // Plain runs are copied in one piece. For a"b with `from` 1, the run "a" is put, then the
    // escaped quote, and the final "b" after the loop.
    size_t plain = 0;  // the start of the run of bytes copied as they are
    for (size_t i = from; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (kPlain[c]) continue;
        Put(text.data() + plain, i - plain);
        plain = i + 1;
        Put('\\');
        switch (c) {
            case '"': Put('"'); break;
            case '\\': Put('\\'); break;
            case '\b': Put('b'); break;
            case '\t': Put('t'); break;
            case '\n': Put('n'); break;
            case '\f': Put('f'); break;
            case '\r': Put('r'); break;
            // The remaining control characters are all below 0x20, so two zeros and two hex digits
            // are enough: 0x1B ends in 001b.
            default: {
                const char code[] = {'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                Put(code, sizeof code);
            }
        }
    }
    Put(text.data() + plain, text.size() - plain);
    Put('"');
}

void TraceWriter::Int(long long v) {
    // A 64-bit integer takes at most 20 characters, sign included, so to_chars cannot run out of
    // room here.
    char* p = Room(24);
    size_ += static_cast<size_t>(std::to_chars(p, p + 24, v).ptr - p);
}

void TraceWriter::Unsigned(unsigned long long v) {
    char* p = Room(24);
    size_ += static_cast<size_t>(std::to_chars(p, p + 24, v).ptr - p);
}

char* TraceWriter::Thousandths(double v, char* out) {
    // Written as a negated range so that NaN, which fails every comparison, is refused as well.
    // The bound also precedes the cast to an integer.
    if (!(v > -kThousandthsBelow && v < kThousandthsBelow)) return nullptr;
    const double scaled = v * 1000.0;
    const auto k = static_cast<long long>(scaled + (scaled < 0 ? -0.5 : 0.5));
    // Accepts only values that three decimals restore exactly: 0.1234 gives k = 123, and 0.123
    // differs from it. Zero is left to the general form, since k no longer shows the sign of -0.0.
    if (k == 0 || static_cast<double>(k) / 1000.0 != v) return nullptr;
    char* p = out;
    unsigned long long u = static_cast<unsigned long long>(k);
    if (k < 0) {
        *p++ = '-';
        // Negated as unsigned, where wrapping is defined: k = -1250 gives u = 1250.
        u = 0 - u;
    }
    p = std::to_chars(p, out + kNumberRoom, u / 1000).ptr;
    *p++ = '.';
    const auto rest = static_cast<unsigned>(u % 1000);
    *p++ = static_cast<char>('0' + rest / 100);
    if (rest % 100 != 0) {
        *p++ = static_cast<char>('0' + rest / 10 % 10);
        if (rest % 10 != 0) *p++ = static_cast<char>('0' + rest % 10);
    }
    return p;
}

// JSON has no infinity or NaN, so these become null. Both number forms write to the same reserved
// space, and size_ advances once, by whichever was used.
void TraceWriter::Float(double v) {
    if (!std::isfinite(v)) {
        Put("null", 4);
        return;
    }
    char* p = Room(kNumberRoom);
    char* end = Thousandths(v, p);
    // Any other number in the JSON library's own shortest form, so that it reads exactly as its
    // documents write it.
    if (!end) end = nlohmann::detail::to_chars(p, p + kNumberRoom, v);
    size_ += static_cast<size_t>(end - p);
}

}  // namespace app
