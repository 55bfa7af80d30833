#pragma once

#include <cctype>
#include <string>

namespace nsTestNames {

// A GoogleTest name made from a case's sentence: each word's letters and digits, the word
// capitalised ("a cabinet that never echoes refuses after 240 frames" ->
// "ACabinetThatNeverEchoesRefusesAfter240Frames"). The names stay readable and the same from
// build to build, so that CTest's record of each case's time finds it again.
inline std::string FromSentence(char const* sentence) {
    std::string name;
    bool wordStart = true;
    for (char const* c = sentence; *c != '\0'; ++c) {
        unsigned char const letter = static_cast<unsigned char>(*c);
        if (std::isalnum(letter) == 0) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(letter)) : static_cast<char>(letter);
        wordStart = false;
    }
    return name;
}

}  // namespace nsTestNames
