/*
 * Compares field by field, so a later field counts only when the earlier ones tie.
 */
#include "seq/merge/clSortCourceDateId.h"

bool clSortCourceDateId::operator<(clSortCourceDateId const& other) const {
    if (m_course != other.m_course) return m_course < other.m_course;
    if (m_date != other.m_date) return m_date > other.m_date;
    return m_id < other.m_id;
}
