#pragma once

#include "system/clApplication.h"

// An application object in sync mode for loaders that give the cabinet its servicing turns: its
// last servicing lies a second back, so the next SyncSystems call services. A test reads
// serviced() to see whether a call reached the application.
class ScopedServicingApplication {
public:
    ScopedServicingApplication() {
        new clApplication();
        app().SetUseSyncSystems(true);
        rewind();
    }
    ~ScopedServicingApplication() { clApplication::destroyInstance(); }
    ScopedServicingApplication(ScopedServicingApplication const&) = delete;
    ScopedServicingApplication& operator=(ScopedServicingApplication const&) = delete;

    static clApplication& app() { return *clApplication::getInstance(); }
    // Puts the last servicing a second back again.
    void rewind() {
        m_rewound = clApplication::Now() - 1.0;
        app().m_last_sync_time = m_rewound;
    }
    // Whether the application serviced since the last rewind.
    bool serviced() const { return app().m_last_sync_time != m_rewound; }

private:
    double m_rewound = 0.0;
};
