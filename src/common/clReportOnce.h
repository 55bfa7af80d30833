#pragma once

#include <mutex>
#include <string>
#include <unordered_set>

// Remembers what was already said, so that a fault met at every frame or every load of the same
// file leaves one line in the log instead of a flood. Safe to use from any thread.
class clReportOnce {
public:
    // True the first time key is given, false ever after.
    bool first(std::string const& key);
    // Forgets everything said (tests).
    void clear();

private:
    std::mutex m_mutex;
    std::unordered_set<std::string> m_said;
};
