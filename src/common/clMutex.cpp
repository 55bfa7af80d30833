/*
 * Ties a pthread mutex with default attributes to an object's lifetime; the locking itself is done
 * by clMutexLock.
 */
#include "common/clMutex.h"

#include <boost/thread/exceptions.hpp>

#include <cstring>

clMutex::clMutex() {
    std::memset(&m_mutex, 0, sizeof m_mutex);
    int const result = pthread_mutex_init(&m_mutex, nullptr);
    if (result != 0) {
        throw boost::thread_resource_error(result, "clMutex: pthread_mutex_init failed");
    }
}

clMutex::~clMutex() {
    pthread_mutex_destroy(&m_mutex);
}
