/*
 * Keeps the keys already reported in a set, with a mutex around each access.
 */
#include "common/clReportOnce.h"

bool clReportOnce::first(std::string const& key) {
    std::lock_guard<std::mutex> const lock(m_mutex);
    return m_said.insert(key).second;
}

void clReportOnce::clear() {
    std::lock_guard<std::mutex> const lock(m_mutex);
    m_said.clear();
}
