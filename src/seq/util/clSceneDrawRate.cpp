/*
 * Turns the switch's text into a frame interval and counts frames against it, holding the last
 * picture on the frames between.
 */
#include "seq/util/clSceneDrawRate.h"

#include "system/clAppSystem.h"

#include <cstdlib>
#include <cstring>

int clSceneDrawRate::Parse(char const* const text) {
    if (text == nullptr) return 1;
    std::size_t const length = std::strlen(text);
    // At most two digits, without a sign or a leading zero: "8", "16", "60".
    if (length == 0 || length > 2 || text[0] < '1' || text[0] > '9') return 1;
    if (length == 2 && (text[1] < '0' || text[1] > '9')) return 1;
    int const every = std::atoi(text);
    return every <= MOST ? every : 1;
}

int clSceneDrawRate::FromEnvironment() { return Parse(std::getenv(ENVIRONMENT)); }

bool clSceneDrawRate::DrawsThisFrame() {
    bool const drawn = m_frame == 0;
    // With m_every at 3 the counter runs 0, 1, 2, 0: one frame drawn, then two held.
    m_frame = (m_frame + 1) % m_every;
    if (!drawn) {
        if (clAppSystem* const system = clAppSystem::getInstance()) system->holdPresent();
    }
    return drawn;
}
