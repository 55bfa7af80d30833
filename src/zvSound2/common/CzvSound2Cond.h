#pragma once

#include "zvSound2/common/CzvSound2Mutex.h"

#include <pthread.h>

// A POSIX condition variable paired with a CzvSound2Mutex (not owned). The waiter holds the mutex
// and re-tests its predicate after every wake-up; signallers may hold it or not.
class CzvSound2Cond {
public:
    explicit CzvSound2Cond(CzvSound2Mutex& mutex);
    virtual ~CzvSound2Cond();
    CzvSound2Cond(CzvSound2Cond const&) = delete;
    CzvSound2Cond& operator=(CzvSound2Cond const&) = delete;

    int Wait();
    int Signal();

private:
    pthread_cond_t m_Cond;
    pthread_mutex_t* m_pMutex;
};

// Sleeps (usleep) and returns its result.
int zvSound2SleepMicroseconds(unsigned int microseconds);
