#pragma once

class clMutex;

// Holds a clMutex from construction until destruction or unlock. Belongs to one thread.
// Locking while holding, or unlocking while not holding, throws boost::lock_error and leaves the
// mutex as it was.
class clMutexLock {
public:
    explicit clMutexLock(clMutex& mutex);
    ~clMutexLock();
    clMutexLock(clMutexLock const&) = delete;
    clMutexLock& operator=(clMutexLock const&) = delete;

    void lock();
    void unlock();

    bool isLocked() const { return m_locked; }
    clMutexLock& getPimplReal() { return *this; }

private:
    clMutex* m_mutex;
    bool m_locked;
};
