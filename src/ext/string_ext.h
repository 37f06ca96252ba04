// String helpers; each returns a new string. "Character" means one UTF-8 encoded code point, so
// cutting or de-duplicating never splits a multi-byte letter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace CorvaneExtensionMethods {

struct StringExt {
    // s followed by `amount` random capital letters A..Z from the global generator.
    static std::string AddRandomText(std::string_view s, int amount);
    static std::string CutString(std::string_view value, int maxLength);
    // Split at `separator`, empty pieces dropped, each piece then trimmed: a piece of only spaces comes
    // back as an empty string.
    static std::vector<std::string> ToArrayBySeparator(std::string_view str, char separator);
    static std::vector<std::string> ToListBySeparator(std::string_view str, char separator);
    static std::string RemoveWhitespace(std::string_view str);
    // banana -> ban: each character kept at its first occurrence only.
    static std::string RemoveAllDuplicateCharacters(std::string_view str);
    // aabbbca -> abca: each run of equal neighbours reduced to one.
    static std::string RemoveConsecutiveDuplicates(std::string_view str);
};

}  // namespace CorvaneExtensionMethods
