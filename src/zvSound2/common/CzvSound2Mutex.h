#pragma once

#include <pthread.h>

// A plain POSIX mutex with default attributes.
class CzvSound2Mutex {
public:
    CzvSound2Mutex();
    virtual ~CzvSound2Mutex();
    CzvSound2Mutex(CzvSound2Mutex const&) = delete;
    CzvSound2Mutex& operator=(CzvSound2Mutex const&) = delete;

    int Lock();
    int Unlock();
    // 1 when the mutex was taken, 0 when another thread holds it.
    int TryLock();
    pthread_mutex_t* GetMutex() { return &m_Mutex; }

private:
    pthread_mutex_t m_Mutex;
};
