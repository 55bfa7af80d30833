/*
 * Holds a clMutex for a scope, with m_locked recording ownership so that unlock() and lock() can
 * alternate before the destructor releases what is still held.
 */
#include "common/clMutexLock.h"

#include "common/clMutex.h"

#include <boost/thread/exceptions.hpp>

#include <cerrno>

clMutexLock::clMutexLock(clMutex& mutex) : m_mutex(&mutex), m_locked(false) {
    pthread_mutex_lock(&m_mutex->m_mutex);
    m_locked = true;
}

clMutexLock::~clMutexLock() {
    if (m_locked) {
        pthread_mutex_unlock(&m_mutex->m_mutex);
    }
}

void clMutexLock::lock() {
    if (m_locked) {
        // Thrown before touching the mutex, since locking it again on the same thread could block
        // forever.
        throw boost::lock_error(EDEADLK, "clMutexLock: already holds the mutex");
    }
    pthread_mutex_lock(&m_mutex->m_mutex);
    m_locked = true;
}

void clMutexLock::unlock() {
    if (!m_locked) {
        throw boost::lock_error(EPERM, "clMutexLock: does not hold the mutex");
    }
    pthread_mutex_unlock(&m_mutex->m_mutex);
    m_locked = false;
}
