#pragma once

// The breakable roadside objects. Stand-in until they exist: start-up prepares the manager, and
// there is nothing to break yet.
class clBOManager {
public:
    static void Initialize() { sm_initialized = true; }
    static bool isInitialized() { return sm_initialized; }

private:
    static inline bool sm_initialized = false;
};
