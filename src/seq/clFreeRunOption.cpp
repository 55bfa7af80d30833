/*
 * Reads a comma-separated race description whose first item must be the course, while the options
 * after it may come in any order. FromEnvironment fetches the text and maps the outcome of Parse
 * to 1 or -1, keeping 0 for an unset variable.
 */
#include "seq/clFreeRunOption.h"

#include "game/CityName.h"

#include <cstdlib>
#include <sstream>

std::string clFreeRunOption::Usage() {
    return std::string(VARIABLE) + "=COURSE[,car=N][,mt][,only][,nitro]: COURSE is " + nsCityName::ACCEPTED +
           ", car 1 to 8 (default 5)";
}

bool clFreeRunOption::Parse(char const* value, clFreeRunOption* out, std::string* error) {
    // Items are gathered in a local copy, so a refused value leaves *out untouched.
    clFreeRunOption option;
    std::string const text = value != nullptr ? value : "";
    std::istringstream items(text);
    std::string item;
    bool first = true;
    auto const refuse = [&](std::string const& what) {
        *error = "[MAIN] " + std::string(VARIABLE) + "=" + text + ": " + what + "; accepted: " + Usage();
        return false;
    };
    if (text.empty()) return refuse("no course");
    while (std::getline(items, item, ',')) {
        if (first) {
            first = false;
            if (!nsCityName::Parse(item.c_str(), &option.m_course)) return refuse("unknown course \"" + item + "\"");
        } else if (item == "mt") {
            option.m_manual = true;
        } else if (item == "only") {
            option.m_player_only = true;
        } else if (item == "nitro") {
            option.m_nitro = true;
        } else if (item.rfind("car=", 0) == 0 && item.size() == 5 && item[4] >= '1' && item[4] <= '8') {
            // The length test admits a single digit: "car=3" gives 3, while "car=10" is refused as
            // unknown. A repeated car item overrides the earlier one.
            option.m_car = item[4] - '0';
        } else {
            return refuse("unknown item \"" + item + "\"");
        }
    }
    // getline yields no item after a final comma, so the loop cannot notice that one; an empty
    // item between two commas is refused inside the loop.
    if (text.back() == ',') return refuse("empty item");
    *out = option;
    return true;
}

int clFreeRunOption::FromEnvironment(clFreeRunOption* out, std::string* error) {
    char const* const value = std::getenv(VARIABLE);
    if (value == nullptr) return 0;
    return Parse(value, out, error) ? 1 : -1;
}
