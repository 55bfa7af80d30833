/*
 * Counts falls of the level to 0 in two arrays, of which endSequence writes both through
 * formatLine but clears only the sequence's, so totals keep growing.
 */
#include "system/clStrDeviceLogger.h"

#include <algorithm>
#include <fstream>

clStrDeviceLogger::clStrDeviceLogger(clDateTime const& created)
    : m_path("save0/tmp/str_device_log_" + created.toString() + ".log") {}

void clStrDeviceLogger::observeLevel(std::int32_t level) {
    // Only the level held just before 0 counts: 1, 3, 0 adds one to level 3 and nothing to level
    // 1.
    if (level == 0 && m_last_level > 0) {
        // A last level of 7 is cut to 4 and lands in slot 3.
        std::size_t const slot = static_cast<std::size_t>(std::min(m_last_level, LEVEL_COUNT) - 1);
        ++m_counts[slot];
        ++m_totals[slot];
    }
    m_last_level = level;
}

std::string clStrDeviceLogger::formatLine(clDateTime const& now) const {
    if (std::none_of(m_counts.begin(), m_counts.end(), [](std::int32_t c) { return c > 0; })) {
        return {};
    }
    std::string line = std::to_string(now.getYear()) + "/" + std::to_string(now.getMonth()) + "/" +
                       std::to_string(now.getDay()) + "/" + std::to_string(now.getHour()) + ":" +
                       std::to_string(now.getMinute()) + ":" + std::to_string(now.getSecond()) + " " +
                       m_sequence;
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        line += std::string(" ") + (m_counts[i] > 0 ? "ON" : "OFF") + "/" + std::to_string(m_counts[i]) +
                "/" + std::to_string(m_totals[i]);
    }
    return line + "\n";
}

bool clStrDeviceLogger::endSequence(clDateTime const& now) {
    // Built before the counts are cleared, or there would never be a line to write.
    std::string const line = formatLine(now);
    m_counts.fill(0);
    if (line.empty()) {
        return true;
    }
    std::ofstream out(m_path, std::ios::binary | std::ios::app);
    out << line;
    // Closing flushes the buffer, so a late write error still shows in the result.
    out.close();
    return static_cast<bool>(out);
}
