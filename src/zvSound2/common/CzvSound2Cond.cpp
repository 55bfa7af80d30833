/*
 * Maps condition waits, wake-ups and sleeping straight onto the POSIX calls and returns their
 * results.
 */
#include "zvSound2/common/CzvSound2Cond.h"

#include <unistd.h>

CzvSound2Cond::CzvSound2Cond(CzvSound2Mutex& mutex) : m_pMutex(mutex.GetMutex()) { pthread_cond_init(&m_Cond, nullptr); }
CzvSound2Cond::~CzvSound2Cond() { pthread_cond_destroy(&m_Cond); }
int CzvSound2Cond::Wait() { return pthread_cond_wait(&m_Cond, m_pMutex); }
// Wakes at least one blocked waiter; with none waiting, the signal is not remembered.
int CzvSound2Cond::Signal() { return pthread_cond_signal(&m_Cond); }

int zvSound2SleepMicroseconds(unsigned int microseconds) { return usleep(microseconds); }
