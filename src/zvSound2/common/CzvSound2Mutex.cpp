/*
 * Each method forwards to its pthread call; TryLock alone turns the result into 1 for taken and 0
 * otherwise.
 */
#include "zvSound2/common/CzvSound2Mutex.h"

CzvSound2Mutex::CzvSound2Mutex() { pthread_mutex_init(&m_Mutex, nullptr); }
CzvSound2Mutex::~CzvSound2Mutex() { pthread_mutex_destroy(&m_Mutex); }
int CzvSound2Mutex::Lock() { return pthread_mutex_lock(&m_Mutex); }
int CzvSound2Mutex::Unlock() { return pthread_mutex_unlock(&m_Mutex); }
int CzvSound2Mutex::TryLock() { return pthread_mutex_trylock(&m_Mutex) == 0 ? 1 : 0; }
