#include "system/clDrawError.h"

#include <cstdio>
#include <cstring>

namespace {

struct stWheelError {
    char const* prefix;
    int code;
};

constexpr stWheelError WHEEL_ERRORS[] = {
    {"E02", 1},  {"E03", 2},  {"E04", 3},  {"E05", 4},  {"E07", 5},  {"E08", 6},  {"E10", 7},
    {"E11", 8},  {"E12", 9},  {"E13", 10}, {"E14", 11}, {"E20", 12}, {"E60", 13},
};

}  // namespace

clDrawError* clDrawError::create() {
    if (sm_instance == nullptr) {
        new clDrawError();
    }
    return sm_instance;
}

clDrawError::clDrawError() {
    sm_instance = this;
}

clDrawError::~clDrawError() = default;

int clDrawError::setError(char const* text, int unused) {
    if (text == nullptr || std::strlen(text) < 3) {
        return -1;
    }
    for (stWheelError const& error : WHEEL_ERRORS) {
        if (std::strncmp(text, error.prefix, 3) == 0) {
            setError(error.code, unused);
            return error.code;
        }
    }
    return -1;
}

void clDrawError::setError(int code, int) {
    if (code < 1 || code > ERROR_COUNT) {
        m_showing = false;
        m_code = 0;
        return;
    }
    if (!m_showing || m_code != code) {
        std::printf("[ERR] E%02d\n", code);
    }
    m_showing = true;
    m_code = code;
}
