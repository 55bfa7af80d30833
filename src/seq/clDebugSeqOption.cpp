#include "seq/clDebugSeqOption.h"

#include <cstdlib>

int clDebugSeqOption::Parse(char const* value, std::string* error) {
    std::string const text = value != nullptr ? value : "";
    if (text == "flow") return FLOW;
    if (text == "quiber") return QUIBER;
    *error = "[MAIN] " + std::string(VARIABLE) + "=" + text + ": unknown developer flow; accepted: " +
             std::string(VARIABLE) + "=flow (the free run with its selection screen), " +
             std::string(VARIABLE) + "=quiber (the Quiber debug menu)";
    return MALFORMED;
}

int clDebugSeqOption::FromEnvironment(std::string* error) {
    char const* const value = std::getenv(VARIABLE);
    if (value == nullptr) return NOT_SET;
    return Parse(value, error);
}
