#include "tools/sim/trace_writer.h"

#include <array>
#include <charconv>
#include <cstring>
#include <cmath>

#include <nlohmann/json.hpp>

namespace app {

TraceWriter& TraceWriter::Value(const TraceValue& value) {
    Separate();
    switch (value.kind_) {
        case TraceValue::Kind::Null:
            out_->append("null", 4);
            break;
        case TraceValue::Kind::Bool:
            if (value.int_)
                out_->append("true", 4);
            else
                out_->append("false", 5);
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
        case TraceValue::Kind::Text:
            Text(value.text_);
            break;
        case TraceValue::Kind::Cell:
            out_->push_back('[');
            Int(value.cell_.x);
            out_->push_back(',');
            Int(value.cell_.y);
            out_->push_back(']');
            break;
        case TraceValue::Kind::Point:
            out_->push_back('[');
            Float(value.point_.x);
            out_->push_back(',');
            Float(value.point_.y);
            out_->push_back(']');
            break;
    }
    comma_ = true;
    return *this;
}

namespace {

// The bytes a text holds as they are: printable ASCII but the quote and the backslash.
constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();

}  // namespace

void TraceWriter::Text(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && kPlain[static_cast<unsigned char>(text[i])]) ++i;
    std::string& out = *out_;
    if (i == text.size()) {
        const size_t at = out.size();
        out.resize(at + text.size() + 2);
        char* p = out.data() + at;
        p[0] = '"';
        std::memcpy(p + 1, text.data(), text.size());
        p[text.size() + 1] = '"';
        return;
    }
    // A text with a byte past ASCII is left to the JSON library's own escaping, which also decides what
    // a broken UTF-8 sequence becomes.
    for (size_t j = i; j < text.size(); ++j)
        if (static_cast<unsigned char>(text[j]) >= 0x80) {
            out.append(nlohmann::ordered_json(std::string(text))
                           .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
            return;
        }
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    size_t plain = 0;  // the start of the run of bytes copied as they are
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (kPlain[c]) continue;
        out.append(text.data() + plain, i - plain);
        plain = i + 1;
        out.push_back('\\');
        switch (c) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '\b': out.push_back('b'); break;
            case '\t': out.push_back('t'); break;
            case '\n': out.push_back('n'); break;
            case '\f': out.push_back('f'); break;
            case '\r': out.push_back('r'); break;
            default: {
                const char code[] = {'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                out.append(code, sizeof code);
            }
        }
    }
    out.append(text.data() + plain, text.size() - plain);
    out.push_back('"');
}

void TraceWriter::Int(long long v) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    out_->append(buffer, static_cast<size_t>(end - buffer));
}

void TraceWriter::Unsigned(unsigned long long v) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    out_->append(buffer, static_cast<size_t>(end - buffer));
}

bool TraceWriter::Thousandths(double v, std::string& out) {
    if (!(v > -kThousandthsBelow && v < kThousandthsBelow)) return false;
    const double scaled = v * 1000.0;
    const auto k = static_cast<long long>(scaled + (scaled < 0 ? -0.5 : 0.5));
    if (k == 0 || static_cast<double>(k) / 1000.0 != v) return false;
    char buffer[24];
    char* p = buffer;
    unsigned long long u = static_cast<unsigned long long>(k);
    if (k < 0) {
        *p++ = '-';
        u = 0 - u;
    }
    p = std::to_chars(p, buffer + sizeof buffer, u / 1000).ptr;
    *p++ = '.';
    const auto rest = static_cast<unsigned>(u % 1000);
    *p++ = static_cast<char>('0' + rest / 100);
    if (rest % 100 != 0) {
        *p++ = static_cast<char>('0' + rest / 10 % 10);
        if (rest % 10 != 0) *p++ = static_cast<char>('0' + rest % 10);
    }
    out.append(buffer, static_cast<size_t>(p - buffer));
    return true;
}

void TraceWriter::Float(double v) {
    if (!std::isfinite(v)) {
        out_->append("null", 4);
        return;
    }
    if (Thousandths(v, *out_)) return;
    // The JSON library's own shortest form, so that a number reads exactly as its documents write it.
    char buffer[64];
    const char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, v);
    out_->append(buffer, static_cast<size_t>(end - buffer));
}

}  // namespace app
