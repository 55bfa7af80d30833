#pragma once

#include <cstdint>

// Per-frame timing records for the frame-time graph; whoever measures a session fills a list of
// them.
class clPerformanceLogger {
public:
    struct stLog {
        float total = 0.0f;  // milliseconds
        float job = 0.0f;
        float draw = 0.0f;
        float swap = 0.0f;
        float map = 0.0f;
        std::uint32_t reserved = 0;
        std::int32_t key = 0;  // records with the same key form one segment (one scene)
        char name[16] = {};    // the segment's name, zero-terminated
    };
};
