#pragma once

// The course centre line. Stand-in until the course line exists: start-up prepares it, and there
// is no line to follow yet.
class clLineManager {
public:
    static void Initialize() { sm_initialized = true; }
    static bool isInitialized() { return sm_initialized; }

private:
    static inline bool sm_initialized = false;
};
