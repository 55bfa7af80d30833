/*
 * Turns the text of a delay switch into milliseconds and sleeps that long at a frame's end; text
 * that breaks a rule gives zero, which means no sleep.
 */
#include "system/clFrameDelay.h"

#include <cstdlib>
#include <cstring>
#include <thread>

std::chrono::milliseconds clFrameDelay::Parse(char const* const text) {
    if (text == nullptr) return std::chrono::milliseconds(0);
    std::size_t const length = std::strlen(text);
    // At most four digits, without a sign or a leading zero: "50", "1000".
    if (length == 0 || length > 4 || text[0] < '1' || text[0] > '9') return std::chrono::milliseconds(0);
    for (std::size_t i = 1; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::chrono::milliseconds(0);
    }
    // Four digits at most have passed, so atoi cannot overflow; 1000 is kept, while 1001 to 9999
    // give 0.
    int const delay = std::atoi(text);
    return std::chrono::milliseconds(delay <= MOST ? delay : 0);
}

std::chrono::milliseconds clFrameDelay::FromEnvironment() { return Parse(std::getenv(ENVIRONMENT)); }

void clFrameDelay::EndFrame() const {
    if (m_delay.count() > 0) std::this_thread::sleep_for(m_delay);
}
