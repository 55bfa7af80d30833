#include "testmode/clTestMode.h"

#include <cerrno>
#include <cstdlib>

clTestMode::clTestMode() : m_cabinet_serial(CabinetSerialFromEnvironment(1)) {
    sm_instance = this;
}

clTestMode::~clTestMode() = default;

int clTestMode::CabinetSerialFromEnvironment(int fallback) {
    char const* const text = std::getenv("GAME_CABINET_SERIAL");
    if (text == nullptr || *text < '0' || *text > '9') {
        return fallback;
    }
    char* end = nullptr;
    errno = 0;
    long const value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value > 2147483647L) {
        return fallback;
    }
    return static_cast<int>(value);
}
