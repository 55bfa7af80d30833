/*
 * Decodes a received record image once, in the constructor, and keeps only the id, date and photo
 * state that the later questions need. The sign of the course index picks the record layout there,
 * and again picks which store search and which photo name apply. The caller's bytes are not needed
 * once construction is done.
 */
#include "game/clReceivedRecord.h"

#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"
#include "game/ghost/stGhostNonPinPlayerData.h"
#include "game/ghost/stGhostPinPlayerData.h"

#include <vector>

namespace {

constexpr int COURSES = 4;

// Indexes count from 0 but course ids from 1, so index 2 becomes course 3, San Francisco.
enGameCourseId CourseOf(int index) { return static_cast<enGameCourseId>(index + 1); }

}  // namespace

clReceivedRecord::clReceivedRecord(std::uint8_t const* bytes, std::size_t size, int courseIndex)
    : m_course_index(courseIndex) {
    // Without bytes the record stays invalid, so both the comparison and the photo question answer
    // false.
    if (bytes == nullptr) {
        return;
    }
    std::vector<std::uint8_t> const image(bytes, bytes + size);
    if (courseIndex < 0) {
        stGhostPinPlayerData record;
        m_valid = record.SetImage(image);
        m_id = record.GetId();
        m_date = record.m_history.m_date;
        m_photo = record.m_photo;
    } else if (courseIndex < COURSES) {
        stGhostNonPinPlayerData record;
        m_valid = record.SetImage(image);
        m_id = record.GetId();
        m_date = record.m_history.m_date;
        m_photo = record.m_photo;
    }
}

bool clReceivedRecord::IsNotNewerThan(clGhostManager const& store) const {
    if (!m_valid) {
        return false;
    }
    if (m_course_index < 0) {
        stGhostPinPlayerData stored;
        // An equal date counts as not newer; an id the store lacks answers false before any dates
        // are compared.
        return store.searchById(m_id, stored) && m_date <= stored.m_history.m_date;
    }
    stGhostNonPinPlayerData stored;
    return store.searchById(m_id, CourseOf(m_course_index), stored) && m_date <= stored.m_history.m_date;
}

std::string clReceivedRecord::PhotoPath() const {
    return nsGhostData::GetPhotoFileName(m_id, m_course_index < 0 ? enGameCourseId_None : CourseOf(m_course_index));
}
