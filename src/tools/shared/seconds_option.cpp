/*
 * Builds a CLI11 validator that accepts a finite number above 0 and up to a limit, and otherwise
 * returns the reason.
 */
#include "tools/shared/seconds_option.h"

#include <cmath>
#include <sstream>
#include <string>

namespace app {

CLI::Validator SecondsUpTo(double most) {
    return CLI::Validator(
        [most](std::string& text) -> std::string {
            double value = 0.0;
            // The finite test is needed for nan, which is false in both comparisons after it.
            if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value <= 0.0 ||
                value > most) {
                std::ostringstream why;
                why << "\"" << text << "\" is not a number of seconds above 0 and at most " << most;
                return why.str();
            }
            // To CLI11 an empty string means the value is accepted.
            return {};
        },
        "SECONDS in (0, " + std::to_string(static_cast<long long>(most)) + "]");
}

}  // namespace app
