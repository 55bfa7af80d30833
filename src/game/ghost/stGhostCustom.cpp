/*
 * Resets one car's customisation and converts it to and from its 12 record bytes.
 */
#include "game/ghost/stGhostCustom.h"

#include "game/ghost/GhostImage.h"

using namespace nsGhostImage;

void stGhostCustom::Init() {
    m_count = 0;
    m_progress = 0;
    // Clearing bits 0-26 before the OR drops the old part ids; bits 27-31 pass through.
    m_dress = (m_dress & ~PART_BITS) | ALL_PARTS_1;
}

void stGhostCustom::Write(uint8_t* image) const {
    Put32(image, 0, m_count);
    Put32(image, 4, m_dress);
    Put8(image, 8, m_progress.get());
    Put8(image, 9, 0);
    Put16(image, 10, 0);
}

void stGhostCustom::Read(uint8_t const* image) {
    m_count = Get32(image, 0);
    m_dress = Get32(image, 4);
    m_progress = Get8(image, 8);
}
