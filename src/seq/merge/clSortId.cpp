/*
 * Orders copies by course first, and by id only within one course.
 */
#include "seq/merge/clSortId.h"

bool clSortId::operator<(clSortId const& other) const {
    if (m_course != other.m_course) return m_course < other.m_course;
    return m_id < other.m_id;
}
