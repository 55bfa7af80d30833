#pragma once

#include "common/teSingleton.h"

#include <cstdint>

// The course centre line and the tracking of the race entries along it; one instance exists while
// a race scene runs.
//
// Stand-in until the course line exists: start-up prepares it, there is no line to follow yet,
// and the tracking records and point attributes are whatever was set into them.
class clLineManager : public teSingleton<clLineManager> {
public:
    static constexpr int ENTRY_COUNT = 11;
    static constexpr int ATTRIBUTE_TUNNEL = 0x1;
    static constexpr int ATTRIBUTE_BRIGHT_BUILDING = 0x2;

    // One race entry's tracking.
    struct stPointData {
        bool registered = false;  // the entry was registered for tracking
        int32_t point = 0;        // the course-line point nearest to the entry
        int32_t lap = 0;          // 1 at registration
        float pos[3] = {};        // as last set for tracking
    };

    clLineManager() { sm_instance = this; }

    static void Initialize() { sm_initialized = true; }
    static bool isInitialized() { return sm_initialized; }

    // The tracking record of entry 0..10; a zeroed record for any other entry.
    stPointData const* GetPointData(int entry) const {
        static stPointData const none;
        return entry >= 0 && entry < ENTRY_COUNT ? &m_points[entry] : &none;
    }
    // The attribute bits of a course-line point; 0 when no line is loaded.
    int GetAttribute(int point) const { return point == m_attributePoint ? m_attribute : 0; }

    // What the stand-in reports.
    void setPointData(int entry, stPointData const& data) {
        if (entry >= 0 && entry < ENTRY_COUNT) m_points[entry] = data;
    }
    void setAttribute(int point, int bits) {
        m_attributePoint = point;
        m_attribute = bits;
    }

private:
    static inline bool sm_initialized = false;
    stPointData m_points[ENTRY_COUNT];
    int m_attributePoint = -1;
    int m_attribute = 0;
};
