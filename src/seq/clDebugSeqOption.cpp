/*
 * Turns the developer variable's text into a flow number by exact, case-sensitive comparison.
 * FromEnvironment separates an unset variable from a set one and leaves the rest to Parse, which
 * writes the error text only when it refuses a value.
 */
#include "seq/clDebugSeqOption.h"

#include <cstdlib>

int clDebugSeqOption::Parse(char const* value, std::string* error) {
    std::string const text = value != nullptr ? value : "";
    if (text == "flow") return FLOW;
    if (text == "quiber") return QUIBER;
    if (text == "tovrik") return TOVRIK;
    if (text == "pelnor") return PELNOR;
    if (text == "benchmark") return BENCHMARK;
    if (text == "malsen") return MALSEN;
    if (text == "dastof") return DASTOF;
    *error = "[MAIN] " + std::string(VARIABLE) + "=" + text + ": unknown developer flow; accepted: " +
             std::string(VARIABLE) + "=flow (the free run with its selection screen), " +
             std::string(VARIABLE) + "=quiber (the Quiber debug menu), " + std::string(VARIABLE) +
             "=tovrik (the engine test drive's menu), " + std::string(VARIABLE) +
             "=pelnor (the Pelnor menu of game screens), " + std::string(VARIABLE) + "=benchmark, " +
             std::string(VARIABLE) + "=malsen, " + std::string(VARIABLE) + "=dastof";
    return MALFORMED;
}

int clDebugSeqOption::FromEnvironment(std::string* error) {
    char const* const value = std::getenv(VARIABLE);
    // Only an absent variable gives NOT_SET; one set to empty text goes on to Parse, matches no
    // name and comes back MALFORMED.
    if (value == nullptr) return NOT_SET;
    return Parse(value, error);
}
