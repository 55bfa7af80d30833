#pragma once

#include "common/clDateTime.h"

#include <array>
#include <cstdint>
#include <string>

// Counts the steering device's events for the cabinet's maintenance log: every time the device's
// level falls back to 0 from a positive level, that level (1, 2, 3, or 4 and more) counts once for
// the running sequence and once for the whole run. When a sequence ends with any count, one line
// is appended to "save0/tmp/str_device_log_<date of start-up>.log".
class clStrDeviceLogger {
public:
    static constexpr int LEVEL_COUNT = 4;

    // The log of a run started at created.
    explicit clStrDeviceLogger(clDateTime const& created);

    std::string const& getPath() const { return m_path; }
    std::string const& getSequenceName() const { return m_sequence; }
    void setSequenceName(std::string name) { m_sequence = std::move(name); }

    // This frame's level of the device.
    void observeLevel(std::int32_t level);

    // The sequence's line at the time now, or empty when nothing counted in this sequence.
    std::string formatLine(clDateTime const& now) const;
    // Appends the sequence's line (when there is one) and clears the sequence's counts; false
    // when a line was due but could not be written.
    bool endSequence(clDateTime const& now);

    std::int32_t getLastLevel() const { return m_last_level; }
    std::array<std::int32_t, LEVEL_COUNT> const& getCounts() const { return m_counts; }
    std::array<std::int32_t, LEVEL_COUNT> const& getTotals() const { return m_totals; }

private:
    std::string m_path;
    std::string m_sequence = "initialize sequence";
    std::int32_t m_last_level = 0;
    std::array<std::int32_t, LEVEL_COUNT> m_counts{};
    std::array<std::int32_t, LEVEL_COUNT> m_totals{};
};
