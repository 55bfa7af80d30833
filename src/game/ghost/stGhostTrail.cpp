/*
 * Converts a trail to and from its 8-byte image; bytes 2 and 3 are written as zero and skipped on
 * reading.
 */
#include "game/ghost/stGhostTrail.h"

#include "game/ghost/GhostImage.h"

using namespace nsGhostImage;

void stGhostTrail::Write(uint8_t* image) const {
    Put8(image, 0, static_cast<uint8_t>(m_skill.get()));
    PutBool(image, 1, m_valid);
    Put16(image, 2, 0);
    PutF32(image, 4, m_time);
}

void stGhostTrail::Read(uint8_t const* image) {
    m_skill = static_cast<int8_t>(Get8(image, 0));
    m_valid = GetBool(image, 1);
    m_time = GetF32(image, 4);
}
