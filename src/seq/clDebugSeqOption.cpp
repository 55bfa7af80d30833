#include "seq/clDebugSeqOption.h"

#include <cstdlib>

int clDebugSeqOption::Parse(char const* value, std::string* error) {
    std::string const text = value != nullptr ? value : "";
    if (text == "flow") return FLOW;
    *error = "[MAIN] " + std::string(VARIABLE) + "=" + text + ": unknown developer flow; accepted: " +
             std::string(VARIABLE) + "=flow (the free run with its selection screen)";
    return MALFORMED;
}

int clDebugSeqOption::FromEnvironment(std::string* error) {
    char const* const value = std::getenv(VARIABLE);
    if (value == nullptr) return NOT_SET;
    return Parse(value, error);
}
