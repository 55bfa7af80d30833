#pragma once

#include <pthread.h>

// A plain (not recursive) POSIX mutex, for code entered both from the main thread and from the
// network threads. Each code path takes it at most once; clMutexLock takes and releases it.
class clMutex {
public:
    // Throws boost::thread_resource_error when the mutex cannot be initialised.
    clMutex();
    ~clMutex();
    clMutex(clMutex const&) = delete;
    clMutex& operator=(clMutex const&) = delete;

    clMutex& getPimplReal() { return *this; }

private:
    friend class clMutexLock;

    pthread_mutex_t m_mutex;
};
