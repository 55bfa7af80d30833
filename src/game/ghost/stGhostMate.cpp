/*
 * Converts one course-mate entry to and from its 36 record bytes; Write zeroes the filler at
 * 17-19, which Read passes over.
 */
#include "game/ghost/stGhostMate.h"

#include "game/ghost/GhostImage.h"

using namespace nsGhostImage;

void stGhostMate::Write(uint8_t* image) const {
    Put32(image, 0, m_count);
    PutId(image, 4, m_id);
    Put8(image, 16, m_skip);
    Put8(image, 17, 0);
    Put16(image, 18, 0);
    PutDate(image, 20, m_date);
}

void stGhostMate::Read(uint8_t const* image) {
    m_count = Get32(image, 0);
    m_id = GetId(image, 4);
    m_skip = Get8(image, 16);
    m_date = GetDate(image, 20);
}
