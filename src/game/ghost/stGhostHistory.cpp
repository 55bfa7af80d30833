/*
 * Converts a play history to and from its 24 record bytes; Read skips the filler that Write
 * zeroes.
 */
#include "game/ghost/stGhostHistory.h"

#include "game/ghost/GhostImage.h"

using namespace nsGhostImage;

void stGhostHistory::Write(uint8_t* image) const {
    Put8(image, 0, static_cast<uint8_t>(m_car.get()));
    Put8(image, 1, 0);
    Put16(image, 2, m_count.get());
    PutBool(image, 4, m_check);
    Put8(image, 5, 0);
    Put16(image, 6, 0);
    PutDate(image, 8, m_date);
}

void stGhostHistory::Read(uint8_t const* image) {
    // The cast turns byte 0xFF into -1, not 255, before the bound sees it.
    m_car = static_cast<int8_t>(Get8(image, 0));
    m_count = Get16(image, 2);
    m_check = GetBool(image, 4);
    m_date = GetDate(image, 8);
}
