// The text of a trace line, written straight into a buffer: keys, texts, numbers, truths, lists and
// objects, with no separator spaces. The text is the same, byte for byte, as the compact form the JSON
// document of the same members would have (texts escaped the same way, a broken UTF-8 sequence as the
// replacement character, numbers with the same digits), so the trace reads as it always did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace app {

// A tile's place, written [x, y].
struct TraceCell {
    long long x = 0;
    long long y = 0;
};
// A point, written [x, y].
struct TracePoint {
    double x = 0;
    double y = 0;
};

// One value of a member: null, a truth, a whole number, a number, a text (not owned: it must outlive the
// line it is written into), or a cell or point.
class TraceValue {
  public:
    enum class Kind : uint8_t { Null, Bool, Int, Unsigned, Float, Text, Cell, Point };

    TraceValue(std::nullptr_t) : kind_(Kind::Null) {}
    TraceValue(bool v) : kind_(Kind::Bool) { int_ = v ? 1 : 0; }
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    TraceValue(T v) {
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Int;
            int_ = static_cast<long long>(v);
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = static_cast<unsigned long long>(v);
        }
    }
    // A float is written as the double it converts to, as every number of the trace is.
    TraceValue(float v) : kind_(Kind::Float) { float_ = static_cast<double>(v); }
    TraceValue(double v) : kind_(Kind::Float) { float_ = v; }
    TraceValue(const char* v) : kind_(Kind::Text), text_(v) {}
    TraceValue(std::string_view v) : kind_(Kind::Text), text_(v) {}
    TraceValue(const std::string& v) : kind_(Kind::Text), text_(v) {}
    TraceValue(TraceCell v) : kind_(Kind::Cell) { cell_ = v; }
    TraceValue(TracePoint v) : kind_(Kind::Point) { point_ = v; }

    Kind kind() const { return kind_; }

  private:
    friend class TraceWriter;
    Kind kind_ = Kind::Null;
    union {
        long long int_ = 0;
        unsigned long long unsigned_;
        double float_;
        TraceCell cell_;
        TracePoint point_;
    };
    std::string_view text_;
};

// A member of an object: its key and its value.
struct TraceField {
    std::string_view key;
    TraceValue value;
};

// Writes into a buffer from its start, using all of the buffer's length as room and lengthening it
// when that runs out, so that a buffer kept from line to line is not zeroed or grown again: the text
// written is text(), not the buffer's contents. Separators are the writer's business: a value or a key
// that follows another member of the same list or object is preceded by a comma.
class TraceWriter {
  public:
    explicit TraceWriter(std::string& buffer) : buffer_(&buffer) {}

    std::string_view text() const { return {buffer_->data(), size_}; }

    // `{"t":…,"event":"…"`, the start of every trace line, and `}` with the line's newline, its end.
    TraceWriter& BeginLine(double t, std::string_view event);
    TraceWriter& EndLine() {
        char* p = Room(2);
        p[0] = '}';
        p[1] = '\n';
        size_ += 2;
        return *this;
    }

    TraceWriter& Key(std::string_view key) {
        Text(key, comma_ ? ',' : '\0', ':');
        comma_ = false;
        return *this;
    }
    TraceWriter& Value(const TraceValue& value);
    TraceWriter& Member(std::string_view key, const TraceValue& value) { return Key(key).Value(value); }
    TraceWriter& Members(std::initializer_list<TraceField> fields) {
        for (const auto& f : fields) Member(f.key, f.value);
        return *this;
    }

    TraceWriter& BeginObject() { return Open('{'); }
    TraceWriter& EndObject() { return Close('}'); }
    TraceWriter& BeginArray() { return Open('['); }
    TraceWriter& EndArray() { return Close(']'); }

    // A whole number of thousandths (every rounded number of the trace), of size below
    // kThousandthsBelow, written the short way into `out` (room for kNumberRoom): the same digits the
    // JSON library's shortest form gives it (as the tests check for a sweep of them), found with much
    // less work. The end of what was written, or nullptr, with nothing written, for any other number.
    static constexpr double kThousandthsBelow = 100000.0;
    static constexpr size_t kNumberRoom = 64;
    static char* Thousandths(double v, char* out);

  private:
    // Room for `n` more bytes at the end of the text (not counted in it until size_ moves).
    char* Room(size_t n) {
        if (size_ + n > buffer_->size()) Grow(n);
        return buffer_->data() + size_;
    }
    void Grow(size_t n);
    void Put(char c) {
        *Room(1) = c;
        ++size_;
    }
    void Put(const char* bytes, size_t n);
    void Separate() {
        if (comma_) Put(',');
    }
    TraceWriter& Open(char bracket) {
        char* p = Room(2);
        if (comma_) *p++ = ',';
        *p = bracket;
        size_ += comma_ ? 2 : 1;
        comma_ = false;
        return *this;
    }
    TraceWriter& Close(char bracket) {
        Put(bracket);
        comma_ = true;
        return *this;
    }
    // The text in quotes, escaped, between `before` and `after` (each left out when '\0').
    void Text(std::string_view text, char before = '\0', char after = '\0');
    // A text whose first `from` bytes need no escaping, from its opening quote on.
    void Escaped(std::string_view text, size_t from);
    void Int(long long v);
    void Unsigned(unsigned long long v);
    void Float(double v);

    std::string* buffer_;
    size_t size_ = 0;
    bool comma_ = false;
};

}  // namespace app
