/*
 * Builds new strings out of a caller's text. Cutting and both kinds of de-duplication first split
 * the input into UTF-8 slices with Characters and then compare or append whole slices, while
 * separator splitting and whitespace removal go byte by byte. The slices point into the caller's
 * text, so they must not outlive it; the returned strings own their contents.
 */
#include "ext/string_ext.h"

#include <algorithm>
#include <unordered_set>

#include "platform/random.h"

namespace CorvaneExtensionMethods {
namespace {

bool IsWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Byte length of the UTF-8 sequence starting with `lead`; a stray byte counts as one character.
std::size_t SequenceLength(unsigned char lead) {
    // The ranges are tested from the top down: 0xE2 fails the first test, passes the second and
    // gives 3. Bytes from 0xF8 up also reach the second test but give 1, as do continuation bytes
    // such as 0x80 at the end.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

std::vector<std::string_view> Characters(std::string_view s) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < s.size();) {
        // Clamped to the bytes left, so a sequence cut off by the end of the input becomes a
        // shorter last slice.
        std::size_t n = std::min(SequenceLength(static_cast<unsigned char>(s[i])), s.size() - i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsWhitespace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsWhitespace(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string StringExt::AddRandomText(std::string_view s, int amount) {
    std::string out(s);
    // 65 is 'A' and 90 is 'Z', so 91 has to be an exclusive bound. A zero or negative amount adds
    // nothing.
    for (int i = 0; i < amount; ++i) out.push_back(static_cast<char>(engine::Random::Range(65, 91)));
    return out;
}

std::string StringExt::CutString(std::string_view value, int maxLength) {
    if (value.empty()) return std::string(value);
    const auto chars = Characters(value);
    // Widened to a signed type so that a negative maxLength isn't compared as a huge unsigned
    // number. With -1 the test fails and the clamped loop below runs zero times, giving an empty
    // string.
    if (static_cast<long long>(chars.size()) <= maxLength) return std::string(value);
    std::string out;
    for (int i = 0; i < std::max(maxLength, 0); ++i) out.append(chars[i]);
    return out;
}

std::vector<std::string> StringExt::ToArrayBySeparator(std::string_view str, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // For "a,, b" the pieces start at 0, 2 and 3: "a" is kept, the empty one at 2 is dropped and "
    // b" is trimmed to "b".
    while (start <= str.size()) {
        std::size_t end = str.find(separator, start);
        if (end == std::string_view::npos) end = str.size();
        // Emptiness is judged before trimming, so blank pieces survive as empty strings.
        if (end > start) pieces.emplace_back(Trim(str.substr(start, end - start)));
        start = end + 1;
    }
    return pieces;
}

std::vector<std::string> StringExt::ToListBySeparator(std::string_view str, char separator) {
    return ToArrayBySeparator(str, separator);
}

std::string StringExt::RemoveWhitespace(std::string_view str) {
    std::string out;
    for (char c : str)
        if (!IsWhitespace(c)) out.push_back(c);
    return out;
}

std::string StringExt::RemoveAllDuplicateCharacters(std::string_view str) {
    std::string out;
    // Holds views into str that compare by content, so equal letters at different positions count
    // as one.
    std::unordered_set<std::string_view> seen;
    for (std::string_view c : Characters(str))
        if (seen.insert(c).second) out.append(c);
    return out;
}

std::string StringExt::RemoveConsecutiveDuplicates(std::string_view str) {
    std::string out;
    std::string_view previous;
    bool first = true;
    for (std::string_view c : Characters(str)) {
        if (first || c != previous) out.append(c);
        previous = c;
        first = false;
    }
    return out;
}

}  // namespace CorvaneExtensionMethods
